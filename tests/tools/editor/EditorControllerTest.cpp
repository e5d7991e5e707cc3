/*
 * Drives the question editor's controller end to end against a scratch copy of the demo database
 * source, with dialogs replaced by a fake and file prompts answered from a queue. The fixture
 * copies and opens the source, then clears the dialog log, so a test's checks on dialogs see only
 * what the test body caused. The tests add and import questions and fetch maker reports through a
 * swappable source or a reference server. They also refuse a save that fails the check and
 * exercise the window's list, findings, layout and undo key. The first test also loads the saved
 * database in a sandboxed copy of the program and opens its learning window at a new question.
 */
#include "tools/editor/EditorController.h"
#include "tools/editor/EditorWindow.h"

#include "base/ReportCheck.h"
#include "network/Http.h"
#include "support/FakeDialogs.h"
#include "support/ProgramSandbox.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"
#include "tools/DatabaseTool.h"
#include "widgets/PicturePanel.h"
#include "widgets/QuestionView.h"
#include "widgets/ReadOnlyMemo.h"
#include "windows/learning/LearningSession.h"
#include "windows/learning/TForm4.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

namespace qm::editor {
namespace {

// Answers the file dialogs from a script.
class ScriptedFiles final : public FilePrompts {
public:
    // Paths handed out in order by both prompt kinds, so a test pushes one answer before each call
    // that will raise a prompt.
    std::deque<QString> answers;
    QString openFile(const QString&, const QString&) override { return next(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return next(); }

private:
    // Pops the front answer; on an empty queue it returns an empty QString instead of failing, so
    // an unplanned extra prompt still gets a value.
    QString next()
    {
        if (answers.empty())
            return QString();
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// A controller over a copy of the demo database's source in a scratch folder.
struct EditorFixture : ::testing::Test {
    QTemporaryDir dir;
    test::FakeDialogs dialogs;
    ScriptedFiles files;
    // Members initialize in declaration order, so dir, dialogs and files exist before the
    // controller is built from them; its settings file sits in the scratch folder, and the key
    // test checks that file's permissions.
    EditorController controller {dialogs, files, dir.filePath(QStringLiteral("edytor.ini"))};
    QString demo = dir.filePath(QStringLiteral("baza.ini"));

    void SetUp() override
    {
        // The scratch folder is new for each test, so the copy has no existing target to collide
        // with; a failed ASSERT here stops the test before its body runs.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUIZMARO_DEMO_SOURCE), demo));
        ASSERT_TRUE(controller.open(demo));
        // Dropping the dialogs raised while opening makes last() and count() in the tests refer
        // only to the test's own steps.
        dialogs.clear();
    }
    // Writes a 40x30 solid PNG into the zrodla subfolder and returns its path; keeping sources out
    // of the database folder lets the first test tell a copied picture from its source.
    QString picture(const QString& name)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(20, 90, 160));
        QDir().mkpath(dir.filePath(QStringLiteral("zrodla")));
        const QString path = dir.filePath(QStringLiteral("zrodla/") + name);
        image.save(path, "PNG");
        return path;
    }
};

TEST_F(EditorFixture, TheMakersDayEndsInADatabaseTheProgramTakes)
{
    const int before = controller.database().questionCount();
    const GroupStartArray startsBefore = controller.database().groupStarts();
    // Five questions into "Ruch drogowy", two of them with pictures.
    controller.selectNumber(startsBefore[4] + 3);
    for (int i = 0; i < 5; ++i) {
        controller.addQuestion(5);
        controller.setField(Field::Question, QStringLiteral("Nowe pytanie o ruchu drogowym nr %1?").arg(i));
        controller.setField(Field::AnswerA, QStringLiteral("tak"));
        controller.setField(Field::AnswerB, QStringLiteral("nie"));
        controller.setField(Field::AnswerC, QStringLiteral("zależy"));
        // i % 3 cycles the ticked box through indexes 0, 1, 2, 0, 1 over the five questions.
        controller.setAnswerBox(i % 3, true);
        if (i < 2) {
            // Only questions 0 and 1 get pictures, named with a space as in "skrzyzowanie 0.png".
            ASSERT_TRUE(controller.setPictureFile(picture(QStringLiteral("skrzyzowanie %1.png").arg(i))));
        }
    }
    // Index 5 is the first number of the group after group 5; its rise by exactly 5 shows the five
    // questions went into group 5.
    EXPECT_EQ(controller.database().groupStarts()[5], startsBefore[5] + 5);
    // Ten more from a spreadsheet.
    QByteArray csv = "grupa;pytanie;a;b;c;klucz\n";
    for (int i = 0; i < 10; ++i)
        csv += QStringLiteral("Znaki drogowe;Znak numer %1 oznacza?;zakaz;nakaz;ostrzeżenie;C\n").arg(i).toUtf8();
    // writeFile returns the path, which is queued as the answer to the open prompt that importCsv
    // raises.
    files.answers.push_back(test::writeFile(dir.filePath(QStringLiteral("nowe.csv")), csv));
    ASSERT_TRUE(controller.importCsv(false));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Dodane: 10")));
    // 5 typed plus 10 imported gives 15.
    EXPECT_EQ(controller.database().questionCount(), before + 15);

    // A report about one question, beside it.
    controller.reportsSettings().store(QStringLiteral("http://127.0.0.1:8046"), QStringLiteral("sekret"));
    // The source stands in for the network call: it receives the address and headers and returns
    // this fixed reply, so the test needs no server; the body holds one report, about question 7.
    controller.setReportSource([](const QString&, const QList<QByteArray>&) {
        return ReportsReply {200,
                             QStringLiteral(R"({"reports":[{"question":7,"time":1700000000,"dv":"12",)"
                                            R"("text":"Odpowiedź B też jest dobra"}]})"),
                             QString()};
    });
    ASSERT_TRUE(controller.fetchReports());
    ASSERT_EQ(controller.reportsFor(7).size(), 1u);
    EXPECT_TRUE(controller.hasReports(7));
    EXPECT_FALSE(controller.hasReports(8));

    // Queued before saveAs, which takes its target from the save prompt.
    files.answers.push_back(dir.filePath(QStringLiteral("baza.db")));
    ASSERT_TRUE(controller.saveAs());
    EXPECT_FALSE(controller.history().modified());
    // The demo's own pictures are not in the scratch folder: the names are judged,
    // and the two new pictures must decode where the database is.
    const tool::CheckReport report =
        tool::checkDatabase(test::readFile(dir.filePath(QStringLiteral("baza.db"))), QString());
    // The picture decodes next to baza.db, not only in zrodla, so saving copied it beside the
    // database.
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("skrzyzowanie 0.png"))).isNull());
    EXPECT_TRUE(report.ok()) << report.problems.join(u'\n').toStdString();
    EXPECT_TRUE(report.installable);
    EXPECT_EQ(report.questionCount, before + 15);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("skrzyzowanie 1.png"))));

    // The learner's side: the program started on what was saved shows a new
    // question with its picture in the learning window.
    test::ProgramSandbox program;
    // Only the database and the first picture go to the program folder; question "nr 0" is the one
    // that carries that picture. programDir is joined by plain concatenation.
    for (const QString& name : {QStringLiteral("baza.db"), QStringLiteral("skrzyzowanie 0.png")})
        ASSERT_TRUE(QFile::copy(dir.filePath(name), program.programDir + name));
    ASSERT_TRUE(program.startWholeProgram());
    const QString asked = QStringLiteral("Nowe pytanie o ruchu drogowym nr 0?");
    int number = 0;
    // Numbers run from 1 to questionCount; each is mapped to its place to compare the question
    // text, and the loop stops once number is set.
    for (int n = 1; n <= controller.database().questionCount() && number == 0; ++n) {
        if (controller.database().at(*controller.database().placeOf(n)).field(Field::Question) == asked)
            number = n;
    }
    ASSERT_GT(number, 0);
    bool shown = false;
    // Handler for the modal window named Form4: it records that the window appeared, checks that
    // the question text and a picture are shown, and returns 0 as the dialog's result.
    program.modal.on(QStringLiteral("Form4"), [&](QDialog& window) {
        shown = true;
        const auto* question = window.findChild<ReadOnlyMemo*>(QStringLiteral("Question"));
        const auto* image = window.findChild<PicturePanel*>(QStringLiteral("FotoPanel"));
        EXPECT_TRUE(question && question->toPlainText().contains(asked));
        EXPECT_TRUE(image && image->hasPicture());
        return 0;
    });
    program.program->learning()->runAt(*program.form, number);
    EXPECT_TRUE(shown);
    // Apart from the learning window, the program raised no dialog while showing the question.
    EXPECT_EQ(program.dialogs.count(), 0);
}

// Question 3 loses answer A while its key still points at A, so the save check objects; answering
// No leaves no file and keeps the unsaved state.
TEST_F(EditorFixture, SavingWhatThePackerRefusesAsksFirst)
{
    controller.selectNumber(3);
    controller.setField(Field::AnswerA, QString());
    controller.setField(Field::Key, QStringLiteral("a"));
    // The scripted No answers the question dialog that saveAs raises about the refused database.
    dialogs.scriptAnswer(DialogAnswer::No);
    files.answers.push_back(dir.filePath(QStringLiteral("zla.db")));
    EXPECT_FALSE(controller.saveAs());
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Question);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("zla.db"))));
    EXPECT_TRUE(controller.history().modified());
    // The finding names the question it is about.
    const auto& findings = controller.check().findings;
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.question == 3; }));
}

TEST_F(EditorFixture, TheKeyGoesOnlyToTheServersOriginInAHeader)
{
    struct Case {
        const char* name;
        QString server;
        QString key;
        ReportsReply reply;
        QString expectedAddress;  // empty: no request at all
        QString errorPart;  // empty: success
    };
    // The first case keeps scheme, host and port but drops the user, path, query and fragment,
    // then appends /maker/reports. The fifth case's status 0 with an error text stands for a
    // failed connection.
    const std::vector<Case> cases = {
        {"path, query and user of the address dropped",
         QStringLiteral("https://user@reports.example.org:8443/x?k=1#f"),
         QStringLiteral("tajny-klucz-1"),
         {200, QStringLiteral(R"({"reports":[]})"), QString()},
         QStringLiteral("https://reports.example.org:8443/maker/reports"),
         QString()},
        {"a wrong key",
         QStringLiteral("http://127.0.0.1:8046"),
         QStringLiteral("zly-klucz"),
         {403, QString(), QString()},
         QStringLiteral("http://127.0.0.1:8046/maker/reports"),
         QStringLiteral("nie przyjął klucza")},
        {"no key set", QStringLiteral("http://127.0.0.1:8046"), QString(), {}, QString(), QStringLiteral("klucz")},
        {"not an http address",
         QStringLiteral("file:///etc/passwd"),
         QStringLiteral("tajny-klucz-2"),
         {},
         QString(),
         QStringLiteral("nie jest adresem")},
        {"no server there",
         QStringLiteral("http://127.0.0.1:1"),
         QStringLiteral("tajny-klucz-3"),
         {0, QString(), QStringLiteral("odmowa połączenia")},
         QStringLiteral("http://127.0.0.1:1/maker/reports"),
         QStringLiteral("Nie udało się połączyć")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // store accepts even the empty key and the file address; those cases fail later, in
        // fetchReports, without calling the source.
        ASSERT_TRUE(controller.reportsSettings().store(c.server, c.key));
        QStringList addresses;
        QList<QByteArray> sentHeaders;
        // The lambda holds c and the two lists by reference, which stay alive for this iteration,
        // where the source is replaced again.
        controller.setReportSource([&](const QString& address, const QList<QByteArray>& headers) {
            addresses << address;
            sentHeaders = headers;
            return c.reply;
        });
        // Cleared per case so that a count of 1 means this fetch raised exactly one dialog.
        dialogs.clear();
        // fetchReports succeeds exactly in the cases with no expected error text.
        EXPECT_EQ(controller.fetchReports(), c.errorPart.isEmpty());
        if (c.expectedAddress.isEmpty()) {
            EXPECT_TRUE(addresses.isEmpty());
        } else {
            ASSERT_EQ(addresses, QStringList {c.expectedAddress});
            EXPECT_FALSE(addresses.front().contains(c.key));
            // The key travels in a single header and never in the address checked just above.
            EXPECT_EQ(sentHeaders, QList<QByteArray> {"X-Quizmaro-Maker-Key: " + c.key.toUtf8()});
        }
        if (!c.errorPart.isEmpty()) {
            ASSERT_EQ(dialogs.count(), 1);
            EXPECT_TRUE(dialogs.last().text.contains(c.errorPart)) << dialogs.last().text.toStdString();
        }
    }
    // The settings file holding the key is the owner's alone.
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("edytor.ini")))
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(EditorFixture, ReportsComeFromTheReferenceServer)
{
    test::ReferenceServer ref;
    ref.setMakerKey(QStringLiteral("klucz-tworcy-7Qx"));
    const QString s = QStringLiteral("inst");
    // Files a report about question 7 the way the learner's program would: k carries a check value
    // built from the install id s and the server's report key, and d is the escaped text. The
    // server answers "OK" when it accepts the report.
    ASSERT_EQ(FetchText(ref.url(QStringLiteral("/script_bug.php?n=7&s=inst&u=Jan&sv=2046&dv=12&k=%1&d=%2")
                                    .arg(reportCheckValue(s, ref.reportKey()),
                                         EscapeQueryValue(QStringLiteral("Zła odpowiedź w kluczu"))))),
              QStringLiteral("OK"));
    ASSERT_TRUE(controller.reportsSettings().store(ref.url(), QStringLiteral("klucz-tworcy-7Qx")));
    // On failure the last dialog's text explains why the fetch was refused.
    ASSERT_TRUE(controller.fetchReports()) << dialogs.last().text.toStdString();
    ASSERT_EQ(controller.reportsFor(7).size(), 1u);
    EXPECT_EQ(controller.reportsFor(7).front().text, QStringLiteral("Zła odpowiedź w kluczu"));

    // Storing another key replaces the one that worked, so the same fetch is now turned away.
    ASSERT_TRUE(controller.reportsSettings().store(ref.url(), QStringLiteral("inny-klucz")));
    EXPECT_FALSE(controller.fetchReports());
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("nie przyjął klucza")));
    // A key that would not reach the server as typed is refused before it is kept.
    QString error;
    EXPECT_FALSE(controller.reportsSettings().store(ref.url(), QStringLiteral("klucz twórcy"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(EditorFixture, WindowListsGroupsAndLeadsFromAFindingToItsQuestion)
{
    EditorWindow window(controller, files, dialogs);
    QTreeWidget* list = window.questionList();
    // One top-level item per group; item 4 is group 5, the one the first test fills.
    ASSERT_EQ(list->topLevelItemCount(), kGroupCount);
    EXPECT_TRUE(list->topLevelItem(4)->text(0).startsWith(QStringLiteral("Ruch drogowy")));
    controller.selectNumber(40);
    // The key "AB" on question 40 makes a finding; selecting question 1 afterwards means
    // activating the finding must move the selection back.
    controller.setField(Field::Key, QStringLiteral("AB"));
    controller.selectNumber(1);
    controller.checkNow();
    QListWidget* findings = window.findingList();
    QListWidgetItem* finding = nullptr;
    // Each finding item carries its question number in Qt::UserRole.
    for (int i = 0; i < findings->count(); ++i)
        if (findings->item(i)->data(Qt::UserRole).toInt() == 40)
            finding = findings->item(i);
    ASSERT_NE(finding, nullptr);
    // Emitting the signal directly does what a double click or Enter on the item would.
    emit findings->itemActivated(finding);
    EXPECT_EQ(controller.database().numberOf(*controller.current()), 40);
    EXPECT_EQ(list->currentItem()->data(0, Qt::UserRole).toInt(), 40);
    // The preview at the test window's layout shows the same question.
    window.setTestLayout(true);
    const auto* question = window.findChild<QWidget*>(QStringLiteral("Question"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->geometry().top(), testQuestionLayout().question.top());
    // The list's text follows what is typed.
    controller.setField(Field::Question, QStringLiteral("Przepisane pytanie"));
    // The list item shows the number, a dot and the current question text.
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("40. Przepisane pytanie"));
    // Ctrl+Z in a field is the editor's undo, not the field's own.
    window.show();
    // The window must be active for the key press to reach its shortcut instead of being lost.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* field = window.findChild<QPlainTextEdit*>(QStringLiteral("Pytanie"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // Both the stored text and the field differ from the rewritten text, so the controller's
    // history undid the setField rather than the editor widget reverting only itself.
    EXPECT_NE(controller.database().at(*controller.current()).q, QStringLiteral("Przepisane pytanie"));
    EXPECT_NE(field->toPlainText(), QStringLiteral("Przepisane pytanie"));
}

}  // namespace
}  // namespace qm::editor
