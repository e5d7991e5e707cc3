// The status report sent at start-up, its notices and the balloon that shows them.
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"

#include "network/Http.h"
#include "widgets/BalloonHint.h"
#include "windows/online/StatusReport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <map>

namespace qm::test {
namespace {

// Starts the whole program against a local server that answers the start-up status report. SetUp
// writes a default database. answer installs the script handler, and balloonShown checks whether
// the notice balloon is up.
class StatusReportTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeDatabase(programDir + "baza.db", sampleDatabaseIni(5));
    }
    void answer(const std::string& text)
    {
        // text is captured by value, so the handler keeps its own copy after answer returns;
        // received holds the decoded parameters of the last report.
        server.get("/script_log.php", [this, text](const httplib::Request& request, httplib::Response& r) {
            received.clear();
            for (const auto& [key, value] : request.params)
                received[key] = value;
            r.set_content(text, "text/plain");
        });
    }
    bool balloonShown() const
    {
        // findChild comes first, so a balloon that was never created counts as not shown before
        // control is asked for it.
        return form->findChild<BalloonHint*>(QStringLiteral("BalloonHint1"))
            && control<BalloonHint>(*form, "BalloonHint1").isVisible();
    }

    std::map<std::string, std::string> received;
};

TEST_F(StatusReportTest, SendsTheBareWordTheKeysInOrderAndTheFolderAsTyped)
{
    // A folder with a space, a backslash (a legal letter in a Linux file name) and
    // Polish letters.
    setProgramDir(dir.filePath(QString::fromUtf8("Mój program\\zażółć")) + "/");
    writeDatabase(programDir + "baza.db", sampleDatabaseIni(5));
    answer("OK");
    useLocalServer();

    ASSERT_TRUE(startProgram());

    ASSERT_EQ(server.requestCount(), 1);
    // Guards the literal address below: a name with only these characters goes into the query
    // without percent-encoding.
    ASSERT_TRUE(QRegularExpression("^[A-Za-z0-9._-]*$").match(form->facts().UserName).hasMatch())
        << "the expected address below assumes a plain login name";
    // The expected folder is the temporary path, percent-encoded with its slashes kept, followed
    // by the encoded program folder, whose backslash has become a plain slash.
    const QString folder =
        QString::fromUtf8(QUrl::toPercentEncoding(dir.path(), "/")) + "/M%C3%B3j%20program/za%C5%BC%C3%B3%C5%82%C4%87/";
    EXPECT_EQ(QString::fromStdString(server.lastTarget()),
              "/script_log.php?online&s=" + form->facts().InstallationId + "&u=" + form->facts().UserName
                  + "&sv=2046&dv=7&d=" + folder);
    // "online" is sent as a bare word with no "=", and it still arrives as a key.
    EXPECT_EQ(received.count("online"), 1u);
    // The backslash arrives as "/".
    EXPECT_EQ(received["d"], (dir.path() + QString::fromUtf8("/Mój program/zażółć/")).toStdString());
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(StatusReportTest, ValuesWithQueryCharactersArriveAsTyped)
{
    answer("OK");
    useLocalServer();
    ASSERT_TRUE(startProgram());
    StartupFacts odd = startup();
    // Each value holds characters that have a meaning in a query (&, =, #, +, %), and each must
    // arrive unchanged.
    odd.InstallationId = QStringLiteral("A&B=C");
    odd.UserName = QString::fromUtf8("Jan Kowalski #2 + 50%");
    odd.DatabaseVersion = 0;

    StatusReport(context, odd).send(form, [](Notice) {});
    settle();

    EXPECT_EQ(received["s"], "A&B=C");
    EXPECT_EQ(received["u"], "Jan Kowalski #2 + 50%");
    EXPECT_EQ(received["sv"], "2046");
    EXPECT_EQ(received["dv"], "0");
    // Six keys in all: online, s, u, sv, dv and d.
    EXPECT_EQ(received.size(), 6u);
}

TEST_F(StatusReportTest, SentEvenWhenTheDatabaseIsThenRejected)
{
    // With db_ver removed the database is refused at start-up and shows one dialog, yet the report
    // has already gone out with dv "0".
    writeDatabase(programDir + "baza.db", sampleDatabaseIni(5).replace("db_ver=7\n", ""));
    answer("OK");
    useLocalServer();

    EXPECT_FALSE(startProgram());

    EXPECT_EQ(received["dv"], "0");
    EXPECT_EQ(dialogs.count(), 1);
}

// fromRight is how many pixels left of the desktop's right edge the balloon's tip must point; the
// tip's height is always 70 pixels above the bottom.
struct NoticeCase {
    const char* name;
    std::string answer;
    bool shown;
    const char* description;
    int fromRight;
};

class NoticeTest : public StatusReportTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, ExactKeywordsShowTheirBalloon)
{
    const NoticeCase& c = GetParam();
    answer(c.answer);
    useLocalServer();

    ASSERT_TRUE(startProgram());

    EXPECT_EQ(dialogs.count(), 0);
    if (!c.shown) {
        EXPECT_FALSE(balloonShown());
        return;
    }
    ASSERT_TRUE(balloonShown());
    const BalloonHint& b = *form->findChild<BalloonHint*>(QStringLiteral("BalloonHint1"));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QPoint tip(desktop.width() - c.fromRight, desktop.height() - 70);
    EXPECT_EQ(b.title(), QStringLiteral("Quizmaro 2012"));
    EXPECT_EQ(b.description(), QString::fromUtf8(c.description));
    EXPECT_EQ(b.tipPoint(), tip);
    // The balloon has to be placed so that its tip lands exactly on the point, not just be told
    // the point.
    EXPECT_EQ(b.pos() + b.tipInWindow(), tip);
    EXPECT_EQ(b.hideAfter(), 15000);
    EXPECT_TRUE(b.isHidePending());
    // The notice shows while the main window is still hidden behind the splash.
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Online, NoticeTest,
    ::testing::Values(
        NoticeCase {"newProgram", "UPSV", true,
                    "Dostępna jest nowa wersja programu Quizmaro 2012. \nOdwiedź stronę http://strona.example i "
                    "pobierz aktualną wersję. \n",
                    200},
        NoticeCase {"newDatabase", "UPDB", true,
                    "Dostępna jest na serwerze nowa wersja bazy danych. \nDokonaj aktualizacji bazy pytań i bądź na "
                    "bieżąco! \n",
                    160},
        NoticeCase {"lineBreakAfter", "UPSV\r\n", false, "", 0}, NoticeCase {"lowerCase", "upsv", false, "", 0},
        NoticeCase {"empty", "", false, "", 0}, NoticeCase {"other", "OK", false, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusReportTest, FailedReportIsSilent)
{
    // No server at all, an error status, a redirect, a server that never answers.
    server.reply("/script_log.php", 500, "UPDB");
    useLocalServer();
    const QString error = context.settings.serverUrl;
    LocalServer redirecting;
    redirecting.redirect("/script_log.php", "http://127.0.0.1:1/", "UPDB");
    redirecting.start();
    LocalServer silent;
    silent.hang("/script_log.php");
    silent.start();
    const HttpTimeouts saved = httpTimeouts();
    // One-unit timeouts let the server that never answers fail quickly; the saved values are put
    // back after the loop.
    setHttpTimeouts({1, 1});

    for (const QString& url : {QStringLiteral("http://127.0.0.1:%1").arg(LocalServer::closedPort()), error,
                               redirecting.url(), silent.url()}) {
        SCOPED_TRACE(url.toStdString());
        context.settings.serverUrl = url;
        // Reset on every pass, so exited() reflects only the start being checked.
        system.exitCode.reset();
        EXPECT_TRUE(startProgram());
        EXPECT_EQ(dialogs.count(), 0);
        EXPECT_FALSE(balloonShown());
        EXPECT_FALSE(system.exited());
        // Every failure is silent: no dialog, no balloon, no exit, and the program goes on to load
        // its questions.
        EXPECT_EQ(form->facts().QuestionCount, 30);
    }
    setHttpTimeouts(saved);
}

// ---------------------------------------------------------------- the balloon itself

TEST(BalloonHintTest, TipStaysOnItsPointWhereverItIs)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    BalloonHint b;
    b.setTitle("Quizmaro 2012");
    b.setDescription(
        QString::fromUtf8("Dostępna jest na serwerze nowa wersja bazy danych. \nDokonaj aktualizacji! \n"));
    struct Place {
        QPoint tip;
        bool down;
    };
    // The corner near the bottom right leaves no room below, so the balloon points down; the
    // top-left corner leaves no room above, so it points up.
    const Place places[] = {
        {{desktop.width() - 160, desktop.height() - 70}, true},
        {{desktop.right() - 2, desktop.bottom() - 2}, true},
        {{desktop.left() + 5, desktop.top() + 5}, false},
        {desktop.center(), true},
    };
    for (const Place& p : places) {
        b.showAt(p.tip);
        EXPECT_EQ(b.pos() + b.tipInWindow(), p.tip);
        EXPECT_EQ(b.pointsDown(), p.down);
        // Wherever the tip is, the whole balloon stays on the desktop.
        EXPECT_TRUE(desktop.contains(b.geometry())) << b.geometry().x() << "," << b.geometry().y();
    }
    // Trailing line breaks leave no empty line at the bottom.
    const auto* text = b.findChild<QLabel*>("BalloonDescription");
    ASSERT_NE(text, nullptr);
    // The label drops the trailing line break for display, while description() keeps the text as
    // it was set.
    EXPECT_FALSE(text->text().endsWith('\n'));
    EXPECT_TRUE(b.description().endsWith(" \n"));
}

TEST(BalloonHintTest, HidesByItselfOrWhenClickedWithoutTakingTheFocus)
{
    QWidget owner;
    owner.show();
    owner.activateWindow();
    auto* b = new BalloonHint(&owner);
    b->setTitle("T");
    b->setDescription("D");
    EXPECT_EQ(b->hideAfter(), 15000);

    b->setHideAfter(1);
    b->showAt({300, 300});
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->isWindow());
    // Shown without activating, so the owner window keeps the focus.
    EXPECT_TRUE(b->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b->isVisible(); }, 5000));

    b->setHideAfter(15000);
    b->showAt({300, 300});
    // A click hides the balloon and also cancels its pending hide.
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->isHidePending());
}

}  // namespace
}  // namespace qm::test
