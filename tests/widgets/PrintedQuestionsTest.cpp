/*
 * Saves a two-question document as a PDF with savePdf and reads it back with the poppler tools to
 * check its contents. It checks the text, the metadata title, the embedded pictures, a study list
 * without given answers, and the problem returned for a path that cannot be written. SetUp gives
 * the first question every field: a real picture, a two-line remark, Polish letters and text that
 * looks like markup. The second question has no given answer and a picture path that does not
 * exist. Each test saves through saved(); printedLetters is checked on its own.
 */
#include "widgets/PrintedQuestions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// A poppler tool's output for `pdf`; fails the test when the tool is missing.
QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    // findExecutable searches the PATH. An empty result records a non-fatal failure and returns an
    // empty string, so the caller's text checks fail instead of the test stopping.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing (scripts/deps.sh installs poppler-utils)";
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // The tool may take up to a minute. A non-zero exit code fails the test and shows the tool's
    // error output.
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintedQuestionsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PrintedDocument document;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A real PNG is written so that the first question's picture path exists and can be
        // embedded.
        QImage picture(200, 120, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("znak.png"))));

        document.title = QStringLiteral("Test z 12.12.2026 18:05 – NIE ZALICZONY");
        document.subtitle = QStringLiteral("Błędy: 4 (dozwolone: 3)");
        PrintedQuestion first;
        first.heading = QStringLiteral("Pytanie 1 (nr 117)");
        first.question = QStringLiteral("Zażółć gęślą jaźń: czy <b> to znacznik?");
        first.answers = {QStringLiteral("Tak"), QStringLiteral("Nie"), QStringLiteral("Żółw")};
        first.correct = QStringLiteral("AC");
        first.given = QStringLiteral("B");
        first.remark = QStringLiteral("Pierwsza linia uwag.\nDruga linia uwag.");
        first.picturePath = dir.filePath(QStringLiteral("znak.png"));
        PrintedQuestion second;
        second.heading = QStringLiteral("Pytanie 2 (nr 5)");
        second.question = QStringLiteral("Pytanie bez odpowiedzi?");
        second.answers = {QStringLiteral("Jeden"), QStringLiteral("Dwa"), QStringLiteral("Trzy")};
        second.correct = QStringLiteral("B");
        second.given = QString();
        second.picturePath = dir.filePath(QStringLiteral("nie-ma.png"));  // missing: printed without
        document.questions = {first, second};
    }

    QString saved(const QString& name)
    {
        const QString path = dir.filePath(name);
        const auto problem = savePdf(document, path);
        // savePdf reports failure by returning the problem text. An engaged optional fails the
        // test and prints that text, and the path is returned either way.
        EXPECT_FALSE(problem.has_value()) << problem.value_or(QString()).toStdString();
        return path;
    }
};

}  // namespace

TEST(PrintedLetters, SpellsTheLettersOut)
{
    // No letters print as "brak odpowiedzi", and several letters are joined with ", ".
    const std::pair<const char*, const char*> cases[] = {
        {"", "brak odpowiedzi"}, {"A", "A"}, {"AC", "A, C"}, {"ABC", "A, B, C"}};
    for (const auto& [letters, text] : cases)
        EXPECT_EQ(printedLetters(QString::fromLatin1(letters)), QString::fromUtf8(text)) << letters;
}

// The PDF read back as text: Polish letters, the texts as written (markup of the
// database printed, not obeyed), the right and the given answers in words.
TEST_F(PrintedQuestionsTest, PdfHoldsEveryTextInPolish)
{
    const QString path = saved(QStringLiteral("przeglad.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first five bytes must be the PDF header, so a real PDF was written and not some other
    // format.
    EXPECT_TRUE(file.read(5) == "%PDF-");

    const QString text = popplerOutput(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
                             .simplified();
    for (const char* expected :
         {"Test z 12.12.2026 18:05 – NIE ZALICZONY", "Błędy: 4 (dozwolone: 3)",
          "Zażółć gęślą jaźń: czy <b> to znacznik?", "C. Żółw", "Poprawna odpowiedź: A, C", "Twoja odpowiedź: B – błąd",
          "Pierwsza linia uwag. Druga linia uwag.", "Poprawna odpowiedź: B", "Twoja odpowiedź: brak odpowiedzi – błąd"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\nin: " << text.toStdString();

    // The document title must also appear in pdfinfo's metadata listing, not only in the printed
    // text.
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("Test z 12.12.2026"))) << info.toStdString();
}

// The picture that exists is in the PDF; the missing one leaves no hole or error.
TEST_F(PrintedQuestionsTest, PdfCarriesTheQuestionsPictures)
{
    const QString path = saved(QStringLiteral("obrazki.pdf"));
    const QStringList images =
        popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n', Qt::SkipEmptyParts);
    // pdfimages -list prints two header lines and then one line per image. The second question's
    // missing picture must add no line.
    EXPECT_EQ(images.size(), 2 + 1) << images.join(u'\n').toStdString();  // header, rule, one picture
}

// A list to study has no answers given: no "Twoja odpowiedź" line.
TEST_F(PrintedQuestionsTest, AListToStudyHasNoGivenAnswers)
{
    // Clearing the optional given answer of every question turns the document into a list to
    // study.
    for (PrintedQuestion& q : document.questions)
        q.given.reset();
    const QString text = popplerOutput(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), saved(QStringLiteral("lista.pdf")), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Poprawna odpowiedź")));
    EXPECT_FALSE(text.contains(QStringLiteral("Twoja odpowiedź")));
    // With nothing given, no letter may be described as marked either.
    EXPECT_FALSE(text.contains(QStringLiteral("zaznaczona")));
}

// A file that cannot be written is reported, and nothing is left behind.
TEST_F(PrintedQuestionsTest, AnUnwritablePlaceIsReported)
{
    const QString path = dir.filePath(QStringLiteral("nie-ma-folderu/przeglad.pdf"));
    // The parent folder does not exist, so savePdf must return a problem and must leave no file at
    // the path.
    EXPECT_TRUE(savePdf(document, path).has_value());
    EXPECT_FALSE(QFile::exists(path));
}
