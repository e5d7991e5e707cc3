// The update image: the server's answer, the download, the replacement of baza.db
// and the window's waiting state.
#include "support/FindControl.h"
#include "support/LayoutChecks.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "support/WindowThreadCall.h"

#include "base/DatabaseSignature.h"
#include "network/Http.h"
#include "support/ReferenceServer.h"
#include "widgets/BalloonHint.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/LinkLabel.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <unistd.h>

namespace qm::test {
namespace {

const QString kFailure = QString::fromUtf8(
    "Aktualizacja zakończona niepowodzeniem.\n\nSprawdź czy masz sprawne połączenie z internetem oraz czy "
    "zapora systemowa (firewall) nie blokuje aktualizacji programu.\n\nJeśli problem będzie się powtarzać "
    "zapoznaj się z pomocą techniczną na stronie internetowej programu lub skontaktuj się z producentem "
    "oprogramowania.");
const QString kCopyFailure = QString::fromUtf8(
    "Aktualizacja zakończona błędem.\n\nSprawdź czy masz odpowiednie uprawnienia w systemie oraz czy katalog "
    "zawierający program umożliwia zapis danych.");

// What the window looks like at one moment of the update.
struct WindowState {
    bool menuHidden = false;
    bool menuShown = false;
    bool label5Shown = false;
    bool enabled = false;
};

WindowState stateOf(TForm1& f)
{
    WindowState s;
    const ImageButton* menu[] = {&control<ImageButton>(f, "Image2"), &control<ImageButton>(f, "Image3"),
                                 &control<ImageButton>(f, "Image6"), &control<ImageButton>(f, "Image7"),
                                 &control<ImageButton>(f, "Image8"), &control<ImageButton>(f, "Image9")};
    s.menuHidden = s.menuShown = true;
    for (const ImageButton* image : menu) {
        s.menuHidden = s.menuHidden && image->isHidden();
        s.menuShown = s.menuShown && !image->isHidden();
    }
    s.label5Shown = !control<QLabel>(f, "Label5").isHidden();
    s.enabled = f.isEnabled();
    return s;
}

class UpdateTest : public ProgramTest {
protected:
    // A program with the old database (db_ver 6), started against the server.
    void start(const std::optional<QString>& argument = std::nullopt)
    {
        useLocalServer();
        writeFile(programDir + "baza.db", oldBytes);
        ASSERT_TRUE(startProgram(argument));
        form->show();
        dialogs.clear();
        requestsAtStart = server.requestCount();
    }
    // Lets a server's handler look at the window while the update waits for it.
    WindowThreadCall onWindowThread;
    // Requests made by the update (the start-up has sent its status report).
    int updateRequests() const { return server.requestCount() - requestsAtStart; }
    // Serves the update answer (with "{server}" replaced by the server's address).
    void answer(const std::string& text, int status = 200)
    {
        server.get("/script_update.php", [this, text, status](const httplib::Request&, httplib::Response& r) {
            std::string body = text;
            const std::string mark = "{server}";
            if (const auto at = body.find(mark); at != std::string::npos)
                body.replace(at, mark.size(), server.url().toStdString());
            r.status = status;
            r.set_content(body, "text/plain; charset=utf-8");
        });
    }
    void expectNormalState()
    {
        const WindowState s = stateOf(*form);
        EXPECT_TRUE(s.menuShown);
        EXPECT_FALSE(s.label5Shown);
        EXPECT_TRUE(s.enabled);
        EXPECT_FALSE(system.exited());
    }
    void expectOneBox(const QString& text, DialogIcon icon)
    {
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, text);
        EXPECT_EQ(dialogs.last().icon, icon);
        EXPECT_EQ(dialogs.last().title, QStringLiteral("Quizmaro 2012"));
        EXPECT_EQ(dialogs.last().buttons, DialogButtons::Ok);
    }
    QString downloaded() const { return form->facts().tempDir() + "baza_new.db"; }

    const QByteArray oldBytes = packedDatabase(sampleDatabaseIni(5).replace("db_ver=7", "db_ver=6"));
    const QByteArray newBytes = packedDatabase(sampleDatabaseIni(6));
    int requestsAtStart = 0;
};

TEST_F(UpdateTest, AsksWithTheInstallationAndBothVersions)
{
    answer("Posiadasz aktualną bazę danych.");
    start();
    // The main window made alone starts up into the sandbox's facts.
    facts.InstallationId = QStringLiteral("ID&x=1");

    form->Image7Click();
    settle();

    ASSERT_EQ(updateRequests(), 1);
    EXPECT_EQ(server.lastTarget(), "/script_update.php?s=ID%26x%3D1&sv=2046&dv=6");
}

// Answers that end in a message box with the information icon and change nothing.
struct MessageCase {
    const char* name;
    std::string body;
    int status;
    bool failure;  // the box shows the failure text instead of the body
};

class UpdateMessageTest : public UpdateTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(UpdateMessageTest, ShowsTheMessageAndRestoresTheWindow)
{
    const MessageCase& c = GetParam();
    answer(c.body, c.status);
    start();

    form->Image7Click();
    settle();

    expectOneBox(c.failure ? kFailure : QString::fromStdString(c.body), DialogIcon::Information);
    expectNormalState();
    EXPECT_EQ(readFile(programDir + "baza.db"), oldBytes);
    EXPECT_FALSE(QFile::exists(downloaded()));
    EXPECT_EQ(updateRequests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Online, UpdateMessageTest,
    ::testing::Values(MessageCase {"message", "Posiadasz aktualną bazę danych.\nBrak nowych pytań.", 200, false},
                      MessageCase {"emptyAnswer", "", 200, false},
                      MessageCase {"hashWithoutBar", "12#Nowe", 200, false},
                      MessageCase {"serverError", "http://x/b.db|note", 500, true},
                      MessageCase {"redirect", "http://x/b.db|note", 302, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, NoServerShowsTheFailureWithTheInformationIcon)
{
    start();
    context.settings.serverUrl = QStringLiteral("http://127.0.0.1:%1").arg(LocalServer::closedPort());

    form->Image7Click();
    settle();

    expectOneBox(kFailure, DialogIcon::Information);
    expectNormalState();
}

struct SuccessCase {
    const char* name;
    std::string note;  // after the "|"
    const char* shownNote;
};

class UpdateSuccessTest : public UpdateTest, public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(UpdateSuccessTest, InstallsTheNewDatabaseShowsTheNoteAndEnds)
{
    server.get("/nowa baza.db", [this](const httplib::Request&, httplib::Response& r) {
        r.set_content(newBytes.toStdString(), "application/octet-stream");
    });
    answer("{server}/nowa%20baza.db|" + GetParam().note);
    start();

    form->Image7Click();
    settle();

    expectOneBox(QString::fromUtf8("Aktualizacja bazy pytań została zakończona sukcesem.\n")
                     + QString::fromUtf8(GetParam().shownNote)
                     + QString::fromUtf8("\n\nKonieczne jest ponowne uruchomienie programu!"),
                 DialogIcon::Information);
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(readFile(programDir + "baza.db"), newBytes);
    EXPECT_EQ(readFile(downloaded()), newBytes);
    // The program has ended: the menu does not come back.
    EXPECT_TRUE(stateOf(*form).menuHidden);
    // The address from the answer is used as it came, already encoded.
    EXPECT_EQ(server.lastTarget(), "/nowa%20baza.db");
}

INSTANTIATE_TEST_SUITE_P(Online, UpdateSuccessTest,
                         ::testing::Values(SuccessCase {"noteWithoutHash", "Nowe pytania z działu znaki",
                                                        "Nowe pytania z działu znaki"},
                                           SuccessCase {"fieldBeforeHashDropped", "12#Nowe#pytania", "Nowe#pytania"},
                                           SuccessCase {"emptyNote", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Downloads that must leave baza.db as it was, byte for byte.
struct BadDownloadCase {
    const char* name;
    std::function<void(LocalServer&, const QByteArray& good)> serve;  // serves /b.db
};

class UpdateBadDownloadTest : public UpdateTest, public ::testing::WithParamInterface<BadDownloadCase> {};

TEST_P(UpdateBadDownloadTest, ShowsTheFailureWithTheErrorIconAndKeepsTheDatabase)
{
    GetParam().serve(server, newBytes);
    answer("{server}/b.db|12#Nowe pytania");
    start();

    form->Image7Click();
    settle();

    expectOneBox(kFailure, DialogIcon::Error);
    expectNormalState();
    EXPECT_EQ(readFile(programDir + "baza.db"), oldBytes);
    EXPECT_EQ(QDir(programDir).entryList(QDir::Files | QDir::Hidden), QStringList {"baza.db"});
}

INSTANTIATE_TEST_SUITE_P(
    Online, UpdateBadDownloadTest,
    ::testing::Values(
        BadDownloadCase {"notFound", [](LocalServer& s, const QByteArray&) { s.reply("/b.db", 404, "brak"); }},
        BadDownloadCase {"brokenOff",
                         [](LocalServer& s, const QByteArray& good) {
                             s.brokenOff("/b.db", good.left(100).toStdString(), good.size());
                         }},
        BadDownloadCase {"emptyFile", [](LocalServer& s, const QByteArray&) { s.reply("/b.db", 200, ""); }},
        BadDownloadCase {"errorPageWithStatus200",
                         [](LocalServer& s, const QByteArray&) {
                             s.reply("/b.db", 200, "<html><body>Przerwa techniczna</body></html>", "text/html");
                         }},
        BadDownloadCase {"cutShort",
                         [](LocalServer& s, const QByteArray& good) {
                             s.reply("/b.db", 200, good.left(good.size() / 2).toStdString(),
                                     "application/octet-stream");
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, AnswerStartingWithABarFailsTheDownload)
{
    answer("|12#Nowe pytania");
    start();

    form->Image7Click();
    settle();

    expectOneBox(kFailure, DialogIcon::Error);
    expectNormalState();
    EXPECT_EQ(readFile(programDir + "baza.db"), oldBytes);
}

class UpdateWriteTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        server.get("/b.db", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(newBytes.toStdString(), "application/octet-stream");
        });
        answer("{server}/b.db|Nowe");
    }
};

TEST_F(UpdateWriteTest, ReadOnlyProgramDirectoryShowsTheCopyFailure)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser (see BazaDbIsADirectory)";
    start();
    ASSERT_TRUE(QFile::setPermissions(programDir, QFile::ReadOwner | QFile::ExeOwner));

    form->Image7Click();
    settle();

    QFile::setPermissions(programDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    expectOneBox(kCopyFailure, DialogIcon::Error);
    expectNormalState();
    EXPECT_EQ(readFile(programDir + "baza.db"), oldBytes);
    EXPECT_EQ(readFile(downloaded()), newBytes);
}

TEST_F(UpdateWriteTest, BazaDbIsADirectoryShowsTheCopyFailure)
{
    // Started with another database, so that baza.db can be something unwritable
    // even for the superuser.
    writeFile(programDir + "inna.db", oldBytes);
    useLocalServer();
    ASSERT_TRUE(startProgram(QStringLiteral("inna.db")));
    QDir().mkpath(programDir + "baza.db");
    dialogs.clear();

    form->Image7Click();
    settle();

    expectOneBox(kCopyFailure, DialogIcon::Error);
    expectNormalState();
    EXPECT_TRUE(QFileInfo(programDir + "baza.db").isDir());
    EXPECT_EQ(readFile(downloaded()), newBytes);
}

TEST_F(UpdateWriteTest, NamedDatabaseIsLeftAndBazaDbIsWritten)
{
    writeFile(programDir + "bazy/inna.db", oldBytes);
    useLocalServer();
    ASSERT_TRUE(startProgram(QStringLiteral("bazy/inna.db")));

    form->Image7Click();
    settle();

    EXPECT_EQ(dialogs.last().icon, DialogIcon::Information);
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(readFile(programDir + "baza.db"), newBytes);
    EXPECT_EQ(readFile(programDir + "bazy/inna.db"), oldBytes);
}

// The update runs while the event loop turns; one more click meanwhile (the window
// is disabled, but a shortcut or a script could still call the handler) starts no
// second update, and the end is reported once.
TEST_F(UpdateTest, OneUpdateAtATimeReportedOnce)
{
    answer("Posiadasz aktualną bazę danych.");
    start();

    form->Image7Click();
    form->Image7Click();
    settle();

    EXPECT_EQ(updateRequests(), 1);
    expectOneBox(QString::fromUtf8("Posiadasz aktualną bazę danych."), DialogIcon::Information);
    expectNormalState();
}

TEST_F(UpdateTest, WaitingStateHoldsDuringTheRequestsAndTheBox)
{
    // The server looks at the window while it is handling each request; the window
    // answers because it keeps processing its events while it waits.
    std::vector<WindowState> seen;
    auto look = [this, &seen] { onWindowThread([this, &seen] { seen.push_back(stateOf(*form)); }); };
    server.get("/script_update.php", [this, look](const httplib::Request&, httplib::Response& r) {
        look();
        r.set_content(server.url().toStdString() + "/b.db|Nowe", "text/plain");
    });
    server.get("/b.db", [look](const httplib::Request&, httplib::Response& r) {
        look();
        r.status = 404;
    });
    dialogs.setWhileOpen([this, &seen](const DialogRequest&) { seen.push_back(stateOf(*form)); });
    start();

    form->Image7Click();
    settle();

    ASSERT_EQ(seen.size(), 3u);
    for (const WindowState& s : seen) {
        EXPECT_TRUE(s.menuHidden);
        EXPECT_TRUE(s.label5Shown);
        EXPECT_FALSE(s.enabled);
    }
    expectNormalState();
}

// The pictures a new database names come after it is installed: the user may stop
// waiting for them, and the whole phase has a deadline. The database stays either way.
class UpdatePicturesTest : public UpdateTest {
protected:
    void TearDown() override { setHttpTimeouts(savedTimeouts); }

    // A newer database naming `count` pictures that are not on disk.
    void publish(int count)
    {
        QStringList pictures;
        for (int n = 1; n <= count; ++n)
            pictures << QStringLiteral("obrazy/%1.png").arg(n);
        withPictures = packedDatabase(databaseWithPictures(7, pictures));
        server.get("/b.db", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(withPictures.toStdString(), "application/octet-stream");
        });
        answer("{server}/b.db|Nowe ilustracje");
    }
    int pictureRequests() const
    {
        const std::vector<std::string> targets = server.targets();
        return static_cast<int>(std::count_if(targets.begin(), targets.end(),
                                              [](const std::string& t) { return t.starts_with("/obrazy/"); }));
    }
    void expectInstalled()
    {
        expectOneBox(QString::fromUtf8("Aktualizacja bazy pytań została zakończona sukcesem.\nNowe ilustracje\n\n"
                                       "Konieczne jest ponowne uruchomienie programu!"),
                     DialogIcon::Information);
        EXPECT_EQ(system.exitCode, 0);
        EXPECT_EQ(readFile(programDir + "baza.db"), withPictures);
    }

    const HttpTimeouts savedTimeouts = httpTimeouts();
    QByteArray withPictures;
};

TEST_F(UpdatePicturesTest, TheUserStopsWaitingForThePictures)
{
    publish(10);
    std::optional<WindowState> seen;
    bool stopOffered = false;
    bool endDisabled = false;
    server.get("/obrazy/.*", [&](const httplib::Request&, httplib::Response& r) {
        // The user, seeing the window wait for the first picture, presses "Przerwij".
        onWindowThread([&] {
            seen = stateOf(*form);
            stopOffered = control<QPushButton>(*form, "BPrzerwij").isVisible()
                && control<QPushButton>(*form, "BPrzerwij").isEnabled();
            endDisabled = !control<ImageButton>(*form, "Image5").isEnabled();
            // "Przerwij" stands where the menu was, clear of the waiting text.
            expectNoOverlaps(form, &control<DragBackground>(*form, "Image1"),
                             {{&control<QLabel>(*form, "InfoBox"), &control<LinkLabel>(*form, "AuthLabel1")}});
            QTest::mouseClick(&control<QPushButton>(*form, "BPrzerwij"), Qt::LeftButton);
        });
        // A picture that would take a minute to come.
        r.set_content_provider(1000, "image/png", [](size_t, size_t, httplib::DataSink& sink) {
            if (!sink.write("x", 1))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            return true;
        });
    });
    start();

    form->Image7Click();
    settle();

    expectInstalled();
    EXPECT_EQ(pictureRequests(), 1);
    EXPECT_FALSE(QFileInfo::exists(programDir + "obrazy/1.png"));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->menuHidden);
    EXPECT_TRUE(seen->label5Shown);
    EXPECT_TRUE(stopOffered);
    EXPECT_TRUE(endDisabled);
    EXPECT_EQ(control<QPushButton>(*form, "BPrzerwij").accessibleName(),
              control<QPushButton>(*form, "BPrzerwij").text());
}

TEST_F(UpdatePicturesTest, ThePicturePhaseEndsAtItsDeadline)
{
    // A fiftieth of every limit: 0.6 s for one picture, 2.4 s for all of them.
    setHttpTimeouts({savedTimeouts.connectSeconds, savedTimeouts.stallSeconds, 0.02});
    publish(30);
    // Each picture (the 8 bytes that start a PNG file) comes whole well within its
    // own limit (40 ms apart, about 0.3 s), but all of them would take 9 s.
    server.trickle("/obrazy/.*", std::string("\x89PNG\r\n\x1A\n", 8), std::chrono::milliseconds(40));
    start();

    form->Image7Click();
    settle();

    expectInstalled();
    const qsizetype fetched = QDir(programDir + "obrazy").entryList(QDir::Files).size();
    EXPECT_GE(fetched, 1);
    EXPECT_LT(pictureRequests(), 30);
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// The whole road against the real reference server: a newer database published on
// the server is announced at the next start, the update image installs it, and the
// start after that reads it.
TEST_F(ProgramTest, PublishedDatabaseIsAnnouncedInstalledAndReadByTheNextStart)
{
    ReferenceServer reference;
    context.settings.serverUrl = reference.url();
    writeDatabase(programDir + "baza.db", sampleDatabaseIni(5));  // db_ver 7, 30 questions

    ASSERT_TRUE(startProgram());
    EXPECT_TRUE(!form->findChild<BalloonHint*>(QStringLiteral("BalloonHint1"))
                || control<BalloonHint>(*form, "BalloonHint1").isHidden());
    ASSERT_TRUE(reference.lastStart().has_value());
    EXPECT_EQ(reference.lastStart()->d, programDir);

    const QString newer =
        writeDatabase(dir.filePath("baza_9.db"), sampleDatabaseIni(6).replace("db_ver=7", "db_ver=9"));
    reference.publishFile(newer, QString::fromUtf8("Nowe pytania z działu znaki."));
    ASSERT_TRUE(startProgram());
    ASSERT_NE(form->findChild<BalloonHint*>(QStringLiteral("BalloonHint1")), nullptr);
    EXPECT_TRUE(control<BalloonHint>(*form, "BalloonHint1").isVisible());
    EXPECT_TRUE(control<BalloonHint>(*form, "BalloonHint1")
                    .description()
                    .startsWith(QString::fromUtf8("Dostępna jest na serwerze nowa wersja bazy")));

    form->Image7Click();
    settle();

    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text,
              QString::fromUtf8("Aktualizacja bazy pytań została zakończona sukcesem.\n"
                                "Nowe pytania z działu znaki.\n\n"
                                "Konieczne jest ponowne uruchomienie programu!"));
    EXPECT_EQ(system.exitCode, 0);

    system.exitCode.reset();
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(form->facts().QuestionCount, 36);
    EXPECT_EQ(form->facts().DatabaseVersion, 9);
    EXPECT_TRUE(!form->findChild<BalloonHint*>(QStringLiteral("BalloonHint1"))
                || control<BalloonHint>(*form, "BalloonHint1").isHidden());
}

// A program that ships the maker's key takes from the reference server only the
// database the maker signed; a forged one of a perfect structure is refused with the
// failed-update message and the old database stays.
struct SignatureCase {
    const char* name;
    bool keyShipped;
    enum {
        Signed,
        Unsigned,
        Forged
    } published;
    bool installed;
};

class UpdateSignatureTest : public ProgramTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(UpdateSignatureTest, OnlyWhatTheShippedKeySignedIsInstalled)
{
    const SignatureCase& c = GetParam();
    ReferenceServer reference;
    context.settings.serverUrl = reference.url();
    const QByteArray oldBytes = readFile(writeDatabase(programDir + "baza.db", sampleDatabaseIni(5)));
    const SigningKeys maker = makeSigningKeys();
    if (c.keyShipped)
        writeFile(programDir + kMakerKeyFileName, maker.publicKeyFile);

    const QString name = reference.publishFile(
        writeDatabase(dir.filePath("baza_9.db"), sampleDatabaseIni(6).replace("db_ver=7", "db_ver=9")));
    const QString published = reference.dataDir() + "/published/" + name;
    const QByteArray publishedBytes = readFile(published);
    if (c.published != SignatureCase::Unsigned)
        writeFile(published + kSignatureSuffix, signDatabase(publishedBytes, maker.secretKeyFile).signatureFile);
    if (c.published == SignatureCase::Forged) {
        // Another whole database under the same name, beside the real one's signature.
        writeFile(published,
                  readFile(writeDatabase(dir.filePath("podrobiona.db"),
                                         sampleDatabaseIni(4).replace("db_ver=7", "db_ver=9"))));
    }

    ASSERT_TRUE(startProgram());
    dialogs.clear();
    form->Image7Click();
    settle();

    ASSERT_EQ(dialogs.count(), 1);
    if (c.installed) {
        EXPECT_TRUE(
            dialogs.last().text.startsWith(QString::fromUtf8("Aktualizacja bazy pytań została zakończona sukcesem.")));
        EXPECT_EQ(readFile(programDir + "baza.db"), publishedBytes);
        EXPECT_EQ(system.exitCode, 0);
    } else {
        EXPECT_EQ(dialogs.last().text, kFailure);
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Error);
        EXPECT_EQ(readFile(programDir + "baza.db"), oldBytes);
        EXPECT_FALSE(system.exited());
    }
    // Only a program with a key asks for a signature: servers that have none see
    // the requests they always saw.
    const std::vector<std::string> targets = reference.targets();
    const bool askedForSignature = std::any_of(targets.begin(), targets.end(), [](const std::string& t) {
        return t.size() > 4 && t.compare(t.size() - 4, 4, ".sig") == 0;
    });
    EXPECT_EQ(askedForSignature, c.keyShipped);
}

INSTANTIATE_TEST_SUITE_P(Online, UpdateSignatureTest,
                         ::testing::Values(SignatureCase {"signed", true, SignatureCase::Signed, true},
                                           SignatureCase {"forged", true, SignatureCase::Forged, false},
                                           SignatureCase {"unsigned", true, SignatureCase::Unsigned, false},
                                           SignatureCase {"noKeyShipped", false, SignatureCase::Unsigned, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::test
