/*
 * Tests of the error report window, driven through the ErrorReport controller that owns it. A
 * local ReportServer stands in for the report script: it records the decoded parameters and the
 * key order of the last query, and answers with whatever text the test sets. The sandbox records
 * message boxes in dialogs, and its modal hook lets a test act inside the window while
 * openForQuestion runs it. Most tests fill the type list, the number and the memo, call
 * Button1Click and then settle, so the request and the dialog for its answer have finished before
 * anything is checked.
 */
#include "windows/online/TForm5.h"

#include "model/ReportRules.h"
#include "support/FindControl.h"
#include "support/LayoutChecks.h"
#include "support/LocalServer.h"
#include "support/ProgramSandbox.h"
#include "support/ReportWindows.h"
#include "widgets/ReadOnlyMemo.h"
#include "windows/main/TForm1.h"
#include "windows/online/ErrorReport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

using namespace qm;
using namespace qm::test;

namespace {

// The note for an accepted report; the EachServerAnswer case for "OK" expects exactly this text.
const QString kSentNote =
    QStringLiteral("Twoje zgłoszenie zostało przesłane.\n\nJeśli będzie to konieczne, skontaktujemy się z Tobą.");
// Shared by every answer the window does not recognise, including "OK" followed by a line break.
const QString kUnknownNote = QStringLiteral(
    "Wystąpił nieznany błąd. Zalecamy spróbować później. Jeśli problem będzie nadal występował, powiadom "
    "producenta oprogramowania.");

// Builds a text of count copies of c, so repeated(501) is 501 letters, one past the 500 limit.
QString repeated(int count, char c = 'x')
{
    return QString(count, QLatin1Char(c));
}

// A report server whose answer each test sets, and which keeps the decoded query
// of the last report.
class ReportServer {
public:
    // The handler runs on the server's own thread while the test reads through param and keyOrder,
    // so every access to the shared fields takes the mutex.
    ReportServer()
    {
        server.get("/script_bug.php", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            lastParams.clear();
            // request.params is already decoded, so a value arrives as the program meant it; the
            // map keeps one value per key.
            for (const auto& [key, value] : request.params)
                lastParams[key] = value;
            order.clear();
            // The query as it came, split at the separators, to check the key order.
            const std::string query = request.target.substr(request.target.find('?') + 1);
            size_t start = 0;
            // The loop runs while start equals the size, so a query ending in '&' records one
            // more, empty, key.
            while (start <= query.size()) {
                const size_t amp = query.find('&', start);
                const std::string pair =
                    query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
                order.push_back(pair.substr(0, pair.find('=')));
                if (amp == std::string::npos)
                    break;
                start = amp + 1;
            }
            // answer is read under the lock, so an answer set by setAnswer is used from the next
            // request on.
            response.set_content(answer, "text/plain");
        });
        server.start();
    }
    void setAnswer(const std::string& text)
    {
        std::lock_guard lock(mutex);
        answer = text;
    }
    // A key that was never sent reads as an empty string, because operator[] inserts an empty
    // value for it.
    QString param(const std::string& key)
    {
        std::lock_guard lock(mutex);
        return QString::fromStdString(lastParams[key]);
    }
    std::vector<std::string> keyOrder()
    {
        std::lock_guard lock(mutex);
        return order;
    }

    // Public so the tests can read its url and requestCount directly.
    LocalServer server;

private:
    std::mutex mutex;
    // Every test that does not call setAnswer gets "OK", the answer the window takes as success.
    std::string answer = "OK";
    std::map<std::string, std::string> lastParams;
    std::vector<std::string> order;
};

// Fixture for the window tests: SetUp fixes the facts and settings that end up in the request, and
// points the server address at the local ReportServer. errorReport and reportWindow are set up
// when the fixture is built; reportWindow refers to the window errorReport owns, so it has to be
// declared after it.
class ReportWindow : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override
    {
        facts.InstallationId = "ABC123";
        facts.UserName = "jan";
        facts.SoftwareVersion = 2046;
        facts.DatabaseVersion = 7;
        context.settings.serverUrl = reports.server.url();
        context.settings.websiteUrl = "http://strona.example";
        context.settings.reportKey = "Qz2012k";
    }

    // Sets the text directly, with no key events, so the counter in Label1 stays unchanged until a
    // key release or a direct Memo1KeyUp call.
    void typeText(const QString& text) { control<QPlainTextEdit>(reportWindow, "Memo1").setPlainText(text); }

    // The fields a closed window must come back with.
    void expectReset()
    {
        // These are the defaults a new window starts with: the general report type, the number "0"
        // with its field and label hidden, an empty memo, the counter at "0" and the normal send
        // caption.
        EXPECT_EQ(control<QComboBox>(reportWindow, "ComboBox1").currentIndex(), 0);
        EXPECT_TRUE(control<QComboBox>(reportWindow, "ComboBox1").isEnabled());
        EXPECT_EQ(control<QLineEdit>(reportWindow, "Edit1").text(), QStringLiteral("0"));
        EXPECT_TRUE(control<QLineEdit>(reportWindow, "Edit1").isEnabled());
        EXPECT_TRUE(control<QLineEdit>(reportWindow, "Edit1").isHidden());
        EXPECT_TRUE(control<QLabel>(reportWindow, "Label4").isHidden());
        EXPECT_TRUE(control<QPlainTextEdit>(reportWindow, "Memo1").toPlainText().isEmpty());
        EXPECT_EQ(control<QLabel>(reportWindow, "Label1").text(), QStringLiteral("0"));
        EXPECT_EQ(control<QPushButton>(reportWindow, "Button1").text(), QStringLiteral("Wyślij zgłoszenie"));
    }

    ReportServer reports;
    ErrorReport errorReport {context, facts};
    TForm5& reportWindow = windowOf(errorReport);
};

// With the question field on show (a question report), every text fits its place
// and no control hides another; the type list grows to show its longer entry.
TEST_F(ReportWindow, LongestTextsFitAndControlsDoNotOverlap)
{
    // Showing the number field puts Label4 and Edit1 into the layout check; "9999" is the longest
    // number that fits the four-character limit.
    reportWindow.presetQuestion(QStringLiteral("9999"));
    expectTextsFit({
        {&control<QLabel>(reportWindow, "Label3"), QStringLiteral("Typ zgłoszenia:")},
        {&control<QLabel>(reportWindow, "Label4"), QStringLiteral("Pytanie:")},
        {&control<QLabel>(reportWindow, "Label5"), QStringLiteral("Treść zgłoszenia:")},
        {&control<QLabel>(reportWindow, "Label1"), QStringLiteral("500")},
        {&control<QLabel>(reportWindow, "Label2"), QStringLiteral("/500")},
        {&control<QPushButton>(reportWindow, "Button1"), QStringLiteral("Wyślij zgłoszenie")},
        {&control<QPushButton>(reportWindow, "Button2"), QStringLiteral("Anuluj")},
    });
    // The list must be at least as wide as its size hint, which here means the longer of the two
    // report types fits.
    EXPECT_GE(control<QComboBox>(reportWindow, "ComboBox1").width(),
              control<QComboBox>(reportWindow, "ComboBox1").sizeHint().width());
    expectNoOverlaps(&reportWindow, nullptr);
    // Closes the window so the preset question does not stay behind.
    reportWindow.FormClose();
}

TEST_F(ReportWindow, StartsAsAGeneralReport)
{
    EXPECT_EQ(reportWindow.windowTitle(), QStringLiteral("Quizmaro 2012 - Raportowanie błędów"));
    // The window has a fixed size, so the texts and controls checked in the layout test have to
    // fit inside these numbers.
    EXPECT_EQ(reportWindow.size(), QSize(504, 258));
    ASSERT_EQ(control<QComboBox>(reportWindow, "ComboBox1").count(), 2);
    EXPECT_EQ(control<QComboBox>(reportWindow, "ComboBox1").itemText(0),
              QStringLiteral("Zgłoszenie błędu programu / Propozycja zmian"));
    EXPECT_EQ(control<QComboBox>(reportWindow, "ComboBox1").itemText(1), QStringLiteral("Zgłoszenie błędu w pytaniu"));
    EXPECT_EQ(control<QLabel>(reportWindow, "Label3").text(), QStringLiteral("Typ zgłoszenia:"));
    EXPECT_EQ(control<QLabel>(reportWindow, "Label4").text(), QStringLiteral("Pytanie:"));
    EXPECT_EQ(control<QLabel>(reportWindow, "Label5").text(), QStringLiteral("Treść zgłoszenia:"));
    EXPECT_EQ(control<QLabel>(reportWindow, "Label2").text(), QStringLiteral("/500"));
    EXPECT_EQ(control<QPushButton>(reportWindow, "Button2").text(), QStringLiteral("Anuluj"));
    EXPECT_TRUE(control<QPushButton>(reportWindow, "Button1").isDefault());
    // Four characters cap the question number at 9999.
    EXPECT_EQ(control<QLineEdit>(reportWindow, "Edit1").maxLength(), 4);
    EXPECT_FALSE(control<ReadOnlyMemo>(reportWindow, "Memo2").isEnabled());
    EXPECT_EQ(control<ReadOnlyMemo>(reportWindow, "Memo2").text(),
              QStringLiteral("Przy wykorzystaniu tego narzędzia mogą Państwo przekazać nam swoje pomysły, uwagi i "
                             "propozycje dotyczące pracy z programem. Zanim zgłoszą Państwo błąd w pytaniu - prosimy "
                             "o zaktualizowanie bazy pytań i upewnienie się czy problem nie został już przez nas "
                             "usunięty. Cenimy sobie Państwa uwagi."));
    // The streamed name shows which control is missing when the lookup fails.
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "ComboBox1", "Edit1", "Memo1", "Memo2",
                             "Button1", "Button2"})
        EXPECT_NE(reportWindow.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    expectReset();
}

TEST_F(ReportWindow, ValidationNotesStopTheReport)
{
    struct Case {
        int type;
        QString number;
        QString text;
        QString note;
    };
    // A text under 10 or over 500 characters gets the length note. A question report whose number
    // is "0" or empty gets the number note, and in the third case it gets that note even though
    // its 3-character text is also too short, so the number is checked before the length.
    const Case cases[] = {
        {0, "0", repeated(9), kReportLengthNote},
        {0, "0", repeated(501), kReportLengthNote},
        {1, "0", repeated(3), kMissingNumberNote},
        {1, "", repeated(30), kMissingNumberNote},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        control<QComboBox>(reportWindow, "ComboBox1").setCurrentIndex(c.type);
        control<QLineEdit>(reportWindow, "Edit1").setText(c.number);
        typeText(c.text);
        QString captionWhileOpen;
        // The callback runs while the note dialog is open, so it catches the "Czekaj..." caption
        // that the button shows during the check and that is gone again afterwards.
        dialogs.setWhileOpen(
            [&](const DialogRequest&) { captionWhileOpen = control<QPushButton>(reportWindow, "Button1").text(); });

        reportWindow.Button1Click();
        settle();

        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, c.note);
        EXPECT_EQ(dialogs.last().icon, DialogIcon::None);
        EXPECT_EQ(dialogs.last().title, QStringLiteral("Quizmaro 2012"));
        EXPECT_EQ(captionWhileOpen, QStringLiteral("Czekaj..."));
        EXPECT_EQ(control<QPushButton>(reportWindow, "Button1").text(), QStringLiteral("Wyślij zgłoszenie"));
        // Nothing was sent and nothing was lost.
        EXPECT_EQ(reports.server.requestCount(), 0);
        EXPECT_EQ(control<QPlainTextEdit>(reportWindow, "Memo1").toPlainText(), c.text);
        EXPECT_EQ(control<QComboBox>(reportWindow, "ComboBox1").currentIndex(), c.type);
        EXPECT_EQ(control<QLineEdit>(reportWindow, "Edit1").text(), c.number);
    }
}

TEST_F(ReportWindow, BoundaryLengthsAreSent)
{
    // 8 letters and a line break make 10 once the break travels as CR LF.
    for (const QString& text : {repeated(10), repeated(500), repeated(8) + "\n", repeated(497) + "\nx"}) {
        dialogs.clear();
        typeText(text);
        reportWindow.Button1Click();
        settle();

        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, kSentNote) << text.size();
        // The expected parameter goes through the same line-break replacement as the sent text.
        QString sent = text;
        sent.replace("\n", "\r\n");
        EXPECT_EQ(reports.param("d"), sent);
    }
    // One request per boundary text, so each of the four was sent and none was refused.
    EXPECT_EQ(reports.server.requestCount(), 4);
}

TEST_F(ReportWindow, KeyReleaseCapsTheTextAndUpdatesTheCounter)
{
    // "abc\n" is four characters in the editor and counts as 5, because the line break is counted
    // as the CR LF it is sent as.
    typeText("abc\n");
    QTest::keyRelease(&control<QPlainTextEdit>(reportWindow, "Memo1"), Qt::Key_Shift);
    EXPECT_EQ(control<QLabel>(reportWindow, "Label1").text(), QStringLiteral("5"));

    typeText(repeated(500));
    control<QPlainTextEdit>(reportWindow, "Memo1").moveCursor(QTextCursor::End);
    // Typing one more letter at the end of a full text is cut back to 500, and the cursor stays at
    // the end (position 500) rather than jumping to the start.
    QTest::keyClick(&control<QPlainTextEdit>(reportWindow, "Memo1"), Qt::Key_Y);
    EXPECT_EQ(control<QPlainTextEdit>(reportWindow, "Memo1").toPlainText(), repeated(500));
    EXPECT_EQ(control<QLabel>(reportWindow, "Label1").text(), QStringLiteral("500"));
    EXPECT_EQ(control<QPlainTextEdit>(reportWindow, "Memo1").textCursor().position(), 500);

    // A pasted text is only counted at the next key release.
    typeText(repeated(20));
    EXPECT_EQ(control<QLabel>(reportWindow, "Label1").text(), QStringLiteral("500"));
    // Calling the key-up handler directly does the same counting as a real key release.
    reportWindow.Memo1KeyUp();
    EXPECT_EQ(control<QLabel>(reportWindow, "Label1").text(), QStringLiteral("20"));
}

TEST_F(ReportWindow, NegativeNumberIsRefused)
{
    control<QComboBox>(reportWindow, "ComboBox1").setCurrentIndex(1);
    // The check runs on the text change itself: "-5" is put back to "0" and the note appears
    // without any send.
    control<QLineEdit>(reportWindow, "Edit1").setText("-5");
    EXPECT_EQ(control<QLineEdit>(reportWindow, "Edit1").text(), QStringLiteral("0"));
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Numer zgłaszanego pytania musi być liczbą dodatnią."));
    EXPECT_EQ(dialogs.last().icon, DialogIcon::None);

    dialogs.clear();
    // A positive number is kept and shows no note.
    control<QLineEdit>(reportWindow, "Edit1").setText("15");
    EXPECT_EQ(control<QLineEdit>(reportWindow, "Edit1").text(), QStringLiteral("15"));
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(ReportWindow, TypeShowsTheNumberOnlyForAQuestion)
{
    // Only the question report type (index 1) shows the number and its label; going back to index
    // 0 hides them again.
    control<QComboBox>(reportWindow, "ComboBox1").setCurrentIndex(1);
    EXPECT_FALSE(control<QLabel>(reportWindow, "Label4").isHidden());
    EXPECT_FALSE(control<QLineEdit>(reportWindow, "Edit1").isHidden());
    control<QComboBox>(reportWindow, "ComboBox1").setCurrentIndex(0);
    EXPECT_TRUE(control<QLabel>(reportWindow, "Label4").isHidden());
    EXPECT_TRUE(control<QLineEdit>(reportWindow, "Edit1").isHidden());
}

TEST_F(ReportWindow, RequestCarriesEveryKeyInOrder)
{
    control<QComboBox>(reportWindow, "ComboBox1").setCurrentIndex(1);
    control<QLineEdit>(reportWindow, "Edit1").setText("0042");
    typeText("Odpowiedź B & C = 100% + \"#1\"?\nŹle!");
    reportWindow.Button1Click();
    settle();

    // The keys must arrive in this exact order, and "n" carries the number as typed, with its
    // leading zeros.
    EXPECT_EQ(reports.keyOrder(), (std::vector<std::string> {"n", "s", "u", "sv", "dv", "k", "d"}));
    EXPECT_EQ(reports.param("n"), QStringLiteral("0042"));
    EXPECT_EQ(reports.param("s"), QStringLiteral("ABC123"));
    EXPECT_EQ(reports.param("u"), QStringLiteral("jan"));
    EXPECT_EQ(reports.param("sv"), QStringLiteral("2046"));
    EXPECT_EQ(reports.param("dv"), QStringLiteral("7"));
    EXPECT_EQ(reports.param("k"), QStringLiteral("6F5636A868D7EF356438067AC4E325DB"));
    // The text reaches the server exactly as typed.
    EXPECT_EQ(reports.param("d"), QStringLiteral("Odpowiedź B & C = 100% + \"#1\"?\r\nŹle!"));
    // The sandbox records sleeps rather than waiting, and the send path has to account for 100 ms
    // of them.
    EXPECT_EQ(system.sleptMs, 100);
}

TEST_F(ReportWindow, EachServerAnswer)
{
    // Answers are matched as whole strings: "OK\r\n" and any other text count as unknown. Only
    // "OK" closes the window; the refusals keep the report so it can be sent again.
    const struct {
        std::string answer;
        DialogIcon icon;
        QString text;
        bool closes;
    } cases[] = {
        {"OK", DialogIcon::None, kSentNote, true},
        {"FLOOD", DialogIcon::Warning,
         "Serwer raportujący zwrócił błąd!\n\nTwoje zgłoszenie zostało odrzucone. Prawdopodobnie przekroczyłeś\n"
         "dobowy limit możliwych zgłoszeń.\n\nDziękujemy za korzystanie z programu Quizmaro 2012",
         false},
        {"ERROR", DialogIcon::Warning,
         "Serwer raportujący zwrócił błąd!\n\nWysłanie zgłoszenia jest w tej chwili niemożliwe.\nSpróbuj póżniej.",
         false},
        {"LEN", DialogIcon::None, "Zgłoszenie nie może być puste/dłuższe niż 500 znaków.", false},
        {"PARAM", DialogIcon::Warning,
         "Serwer raportujący zwrócił błąd!\n\nJeśli jesteś pewny że wszystko zrobiłeś poprawnie\n"
         "powiadom producenta oprogramowania o tym komunikacie.\n\nProsimy o kontakt mailowy lub online na stronie\n"
         "http://strona.example",
         false},
        {"OK\r\n", DialogIcon::None, kUnknownNote, false},
        {"Internal thing", DialogIcon::None, kUnknownNote, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        reports.setAnswer(c.answer);
        dialogs.clear();
        // Shown again on each pass, because the "OK" case closes the window and the end of each
        // pass hides it.
        reportWindow.show();
        control<QComboBox>(reportWindow, "ComboBox1").setCurrentIndex(1);
        control<QLineEdit>(reportWindow, "Edit1").setText("17");
        typeText("Zła odpowiedź w pytaniu.");
        bool enabledWhileOpen = false;
        // Records whether the window is enabled while the answer dialog is open; it must be
        // enabled then as well as afterwards.
        dialogs.setWhileOpen([&](const DialogRequest&) { enabledWhileOpen = reportWindow.isEnabled(); });

        reportWindow.Button1Click();
        settle();

        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().icon, c.icon);
        EXPECT_EQ(dialogs.last().text, c.text);
        EXPECT_EQ(dialogs.last().title, QStringLiteral("Quizmaro 2012"));
        EXPECT_TRUE(enabledWhileOpen);
        EXPECT_TRUE(reportWindow.isEnabled());
        EXPECT_EQ(control<QPushButton>(reportWindow, "Button1").text(), QStringLiteral("Wyślij zgłoszenie"));
        EXPECT_EQ(reportWindow.isVisible(), !c.closes);
        if (c.closes) {
            expectReset();
        } else {
            EXPECT_EQ(control<QPlainTextEdit>(reportWindow, "Memo1").toPlainText(),
                      QStringLiteral("Zła odpowiedź w pytaniu."));
            EXPECT_EQ(control<QComboBox>(reportWindow, "ComboBox1").currentIndex(), 1);
            EXPECT_EQ(control<QLineEdit>(reportWindow, "Edit1").text(), QStringLiteral("17"));
        }
        // Hidden so the next case starts from a hidden window, as in the closing case.
        reportWindow.hide();
    }
}

TEST_F(ReportWindow, ConnectionFailureKeepsTheReport)
{
    // closedPort gives a port with nothing listening, so the connection is refused rather than
    // left waiting.
    context.settings.serverUrl = QStringLiteral("http://127.0.0.1:%1").arg(LocalServer::closedPort());
    reportWindow.show();
    typeText("Program się zawiesza.");
    reportWindow.Button1Click();
    settle();

    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Warning);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Nie mogę połączyć się z serwerem raportującym.\nSprawdź połączenie "
                             "internetowe oraz ustawienia zapory sieciowej."));
    EXPECT_TRUE(reportWindow.isVisible());
    EXPECT_TRUE(reportWindow.isEnabled());
    EXPECT_EQ(control<QPlainTextEdit>(reportWindow, "Memo1").toPlainText(), QStringLiteral("Program się zawiesza."));
    EXPECT_EQ(control<QPushButton>(reportWindow, "Button1").text(), QStringLiteral("Wyślij zgłoszenie"));
}

TEST_F(ReportWindow, EveryCloseResetsTheWindow)
{
    // Four ways to close: Cancel, the title bar close, Escape, and a successful send, which needs
    // this for settle.
    const struct {
        const char* how;
        std::function<void(TForm5&)> close;
    } cases[] = {
        {"Anuluj", [](TForm5& f) { f.Button2Click(); }},
        {"title bar", [](TForm5& f) { f.close(); }},
        {"Esc", [](TForm5& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"sent",
         [this](TForm5& f) {
             f.Button1Click();
             settle();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        bool wasOpen = false;
        // The hook runs when the window named Form5 is shown modally, and what it returns becomes
        // the result of that run. It types a text and calls Memo1KeyUp so the counter is not "0",
        // closes the window the way the case says, and leaves expectReset to prove that everything
        // went back to its default.
        modal.on(QStringLiteral("Form5"), [&](QDialog& window) {
            auto& f = static_cast<TForm5&>(window);
            wasOpen = f.isVisible();
            control<QPlainTextEdit>(f, "Memo1").setPlainText("Treść do wysłania.");
            f.Memo1KeyUp();
            c.close(f);
            EXPECT_FALSE(f.isVisible());
            return f.result();
        });
        // Each pass opens a question report for number 12, so the reset also has to unlock the
        // type list and hide the number again.
        errorReport.openForQuestion(nullptr, 12);
        EXPECT_TRUE(wasOpen);
        expectReset();
    }
}

TEST_F(ReportWindow, QuestionReportLocksTypeAndNumber)
{
    QWidget opener;
    opener.show();
    bool checked = false;
    // A question report arrives with the type fixed at index 1, the number filled in as "123", and
    // both controls disabled so the user cannot change them.
    modal.on(QStringLiteral("Form5"), [&](QDialog& window) {
        auto& f = static_cast<TForm5&>(window);
        checked = true;
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 1);
        EXPECT_FALSE(control<QComboBox>(f, "ComboBox1").isEnabled());
        EXPECT_EQ(control<QLineEdit>(f, "Edit1").text(), QStringLiteral("123"));
        EXPECT_FALSE(control<QLineEdit>(f, "Edit1").isEnabled());
        EXPECT_FALSE(control<QLineEdit>(f, "Edit1").isHidden());
        EXPECT_FALSE(control<QLabel>(f, "Label4").isHidden());
        control<QPlainTextEdit>(f, "Memo1").setPlainText("Odpowiedź C też jest dobra.");
        f.Button1Click();
        settle();

        return f.result();
    });
    // The opener is shown so the report opens over a visible parent window.
    errorReport.openForQuestion(&opener, 123);

    EXPECT_TRUE(checked);
    EXPECT_EQ(reports.param("n"), QStringLiteral("123"));
    EXPECT_EQ(dialogs.last().text, kSentNote);
    expectReset();
}

TEST_F(ReportWindow, MainWindowOpensAGeneralReport)
{
    // The main window gets this errorReport as its report controller, so Image8Click opens the
    // same window the first report used.
    TForm1::Controllers controllers;
    controllers.reports = &errorReport;
    TForm1 main(context, bank, facts, controllers);
    // A question report before: its close unlocked the window again.
    modal.on(QStringLiteral("Form5"), [](QDialog& window) {
        auto& f = static_cast<TForm5&>(window);
        f.Button2Click();
        return f.result();
    });
    errorReport.openForQuestion(nullptr, 9);

    bool checked = false;
    modal.on(QStringLiteral("Form5"), [&](QDialog& window) {
        auto& f = static_cast<TForm5&>(window);
        checked = true;
        EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 0);
        EXPECT_TRUE(control<QComboBox>(f, "ComboBox1").isEnabled());
        EXPECT_TRUE(control<QLineEdit>(f, "Edit1").isHidden());
        control<QPlainTextEdit>(f, "Memo1").setPlainText("Propozycja: tryb nocny.");
        f.Button1Click();
        settle();

        return f.result();
    });
    main.Image8Click();

    EXPECT_TRUE(checked);
    // A general report sends the number "0".
    EXPECT_EQ(reports.param("n"), QStringLiteral("0"));
    EXPECT_EQ(reports.param("d"), QStringLiteral("Propozycja: tryb nocny."));
}

}  // namespace
