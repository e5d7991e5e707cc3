/*
 * Checks the editor's file helpers: check findings that name a question and field, replacing a
 * file while keeping the old one beside it, writing source text in either encoding, and copying
 * pictures under a name rule with content checks.
 */
#include "tools/editor/EditorFiles.h"

#include "support/TestFiles.h"
#include "tools/DatabaseTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::editor {
namespace {

Database sample()
{
    return readDatabase(test::sampleDatabaseIni(5).toUtf8()).database;
}

TEST(EditorCheck, FindingsPointAtTheirQuestionAndField)
{
    Database db = sample();
    EXPECT_TRUE(checkDatabase(db, QString()).packable);
    // With five questions per group, place {2, 3} is number 9 and {4, 0} is number 16.
    db.at({2, 3}).aa = QStringLiteral("AB");  // question 9
    db.at({4, 0}).aa = QStringLiteral("a");  // question 16, whose answer A is gone
    db.at({4, 0}).a.clear();
    const CheckOutcome outcome = checkDatabase(db, QString());
    EXPECT_FALSE(outcome.packable);
    bool keyFound = false;
    bool answerFound = false;
    for (const Finding& f : outcome.findings) {
        // The key finding must be blocking, on the Key field, with text that begins with the
        // question's number.
        keyFound |=
            f.question == 9 && f.field == Field::Key && f.blocking && f.text.startsWith(QStringLiteral("pytanie 9: "));
        answerFound |= f.question == 16;
    }
    EXPECT_TRUE(keyFound);
    EXPECT_TRUE(answerFound);
}

TEST(EditorFiles, SavingKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("baza.db"));
    test::writeFile(path, "stara");
    const PackOutcome pack = packDatabase(sample(), false);
    ASSERT_TRUE(pack.errors.isEmpty());
    EXPECT_EQ(replaceFile(path, pack.packed), QString());
    // The previous content is kept under the same path with a trailing '~'.
    EXPECT_EQ(test::readFile(path + u'~'), QByteArray("stara"));
    EXPECT_EQ(readDatabase(test::readFile(path)).database, sample());
}

TEST(EditorFiles, SourceInEitherEncoding)
{
    const Database db = sample();
    const QByteArray utf8 = sourceText(db, true);
    const QByteArray ansi = sourceText(db, false);
    EXPECT_TRUE(utf8.contains("która"));
    // The ANSI form uses CRLF line ends and reads back to the same database.
    EXPECT_TRUE(ansi.contains("\r\n"));
    EXPECT_EQ(readDatabase(ansi).database, db);
    Database other = db;
    other.at({1, 0}).q = QStringLiteral("Emoji \U0001F600");
    QString error;
    // A character that Windows-1250 cannot hold gives an empty result and an error text.
    EXPECT_TRUE(sourceText(other, false, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(EditorFiles, PicturesAreCopiedUnderTheRule)
{
    QTemporaryDir source;
    QTemporaryDir database;
    // The PNG signature followed by 32 filler bytes.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, 'x');
    const QString file = test::writeFile(source.filePath(QStringLiteral("znak:1.png")), png);
    const PictureCopy first = copyPicture(file, database.path());
    EXPECT_EQ(first.error, QString());
    // The ':' in the source name becomes '_'.
    EXPECT_EQ(first.name, QStringLiteral("znak_1.png"));
    // The same file again is reused; another under that name gets a number.
    EXPECT_EQ(copyPicture(file, database.path()).name, QStringLiteral("znak_1.png"));
    const QString other = test::writeFile(source.filePath(QStringLiteral("x/znak_1.PNG")), png + "y");
    // Different content under the same name, with an uppercase extension, gets the suffix _2 and a
    // lowercase extension.
    EXPECT_EQ(copyPicture(other, database.path()).name, QStringLiteral("znak_1_2.png"));
    // A JPEG named .png is refused, as the server would refuse it.
    const QString wrong =
        test::writeFile(source.filePath(QStringLiteral("zly.png")), QByteArray("\xFF\xD8\xFF\xE0", 4));
    EXPECT_FALSE(copyPicture(wrong, database.path()).error.isEmpty());
    EXPECT_FALSE(QFile::exists(database.filePath(QStringLiteral("zly.png"))));
}

}  // namespace
}  // namespace qm::editor
