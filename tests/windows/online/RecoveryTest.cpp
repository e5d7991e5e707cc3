// The recovery download of a missing baza.db at start-up.
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"

#include "support/ReferenceServer.h"

#include "base/DatabaseSignature.h"

#include <QFile>
#include <QFileInfo>

namespace qm::test {
namespace {

// The whole text of the first box shown by every start without baza.db; it is compared exactly, so
// any change to the program's wording must be made here too.
const QString kWarning = QString::fromUtf8(
    "Brak pliku bazy danych (plik: baza.db)!\n\nUruchomienie programu jest w takiej sytuacji niemożliwe.\n"
    "Sprawdź czy masz połączenie z internetem i kliknij OK, program spróbuje samodzielnie pobrać podstawową "
    "bazę danych i naprawić problem. Jeśli operacja się nie powiedzie, zainstaluj program ponownie lub "
    "powiadom pomoc techniczną.\n\nWięcej info: http://strona.example");
// The second box's text whenever the recovery gets nothing usable: no server, a refused signature,
// or a bad reply.
const QString kFailure = QString::fromUtf8(
    "Aktualizacja zakończona niepowodzeniem.\n\nSprawdź czy masz sprawne połączenie z internetem oraz czy "
    "zapora systemowa (firewall) nie blokuje aktualizacji programu.\n\nJeśli problem będzie się powtarzać "
    "zapoznaj się z pomocą techniczną na stronie internetowej programu lub skontaktuj się z producentem "
    "oprogramowania.");

// Every test starts the program with no baza.db in programDir. startWithoutDatabase checks the
// part every case shares, and expectSecondBox checks how the case ended.
class RecoveryTest : public ProgramTest {
protected:
    // Starts without baza.db; the program must end in every case.
    void startWithoutDatabase()
    {
        // startProgram returns false and the exit code is 0 in every recovery outcome, success
        // included, so only the second box tells success from failure.
        EXPECT_FALSE(startProgram());
        EXPECT_EQ(system.exitCode, 0);
        // A failed ASSERT here returns only from this helper. The calling test still goes on to
        // check the second box.
        ASSERT_GE(dialogs.count(), 1);
        EXPECT_EQ(dialogs.shown().first().text, kWarning);
        EXPECT_EQ(dialogs.shown().first().icon, DialogIcon::Warning);
    }
    void expectSecondBox(const QString& text, DialogIcon icon)
    {
        // Exactly two boxes: the warning, then the result. Anything more is an extra message.
        ASSERT_EQ(dialogs.count(), 2);
        EXPECT_EQ(dialogs.last().text, text);
        EXPECT_EQ(dialogs.last().icon, icon);
        EXPECT_EQ(dialogs.last().title, QStringLiteral("Quizmaro 2012"));
    }
    // The downloaded file is kept here in the temporary folder before it is copied to baza.db. The
    // unwritable case relies on it still being there after the copy fails.
    QString downloaded() const { return form->facts().tempDir() + "baza_new.db"; }

    // The bytes served as the basic database. A start that later uses them reports 24 questions,
    // which is what sampleDatabaseIni(4) yields in these tests.
    const QByteArray demo = packedDatabase(sampleDatabaseIni(4));
};

TEST_F(RecoveryTest, DownloadsTheBasicDatabaseAndAsksForARestart)
{
    // This is the only endpoint registered, so the exact targets list below proves the recovery
    // asked for nothing else.
    server.get("/baza_demo.db", [this](const httplib::Request&, httplib::Response& r) {
        r.set_content(demo.toStdString(), "application/octet-stream");
    });
    useLocalServer();

    startWithoutDatabase();

    expectSecondBox(QString::fromUtf8("Aktualizacja bazy pytań została zakończona sukcesem.\n\n"
                                      "Konieczne jest ponowne uruchomienie programu!"),
                    DialogIcon::Information);
    EXPECT_EQ(server.targets(), std::vector<std::string> {"/baza_demo.db"});
    EXPECT_EQ(readFile(programDir + "baza.db"), demo);
    // The download is found both in baza.db and in the temporary folder.
    EXPECT_EQ(readFile(downloaded()), demo);

    // The next start uses it.
    dialogs.clear();
    // The ended start left an exit code, so it is cleared before the program is started again.
    system.exitCode.reset();
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(form->facts().QuestionCount, 24);
}

TEST_F(RecoveryTest, ReferenceServerDemoDatabaseMakesTheNextStartWork)
{
    // The reference server serves the demo bytes in place of the local stub. This test checks only
    // the box's icon and the following start.
    ReferenceServer reference;
    reference.setDemoDatabaseBytes(demo);
    context.settings.serverUrl = reference.url();

    startWithoutDatabase();

    EXPECT_EQ(dialogs.last().icon, DialogIcon::Information);
    system.exitCode.reset();
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(form->facts().QuestionCount, 24);
}

// With the maker's key shipped, the recovery download is taken only when the maker
// signed it: a basic database put on the server by someone else is refused.
TEST_F(RecoveryTest, ShippedKeyTakesOnlyTheSignedBasicDatabase)
{
    ReferenceServer reference;
    reference.setDemoDatabaseBytes(demo);
    context.settings.serverUrl = reference.url();
    // Three rounds against the same server. First there is no signature file. Then there is a
    // valid maker's signature, but of a different database (sampleDatabaseIni(5)). Last comes the
    // maker's signature of the served bytes, and only that round produces baza.db.
    const SigningKeys maker = makeSigningKeys();
    writeFile(programDir + kMakerKeyFileName, maker.publicKeyFile);
    // The signature path is the served demo file's name plus kSignatureSuffix, inside the
    // reference server's data folder.
    const QString signature = reference.dataDir() + "/baza_demo.db" + kSignatureSuffix;

    startWithoutDatabase();
    expectSecondBox(kFailure, DialogIcon::Error);
    EXPECT_FALSE(QFileInfo::exists(programDir + "baza.db")) << "unsigned";

    writeFile(signature, signDatabase(packedDatabase(sampleDatabaseIni(5)), maker.secretKeyFile).signatureFile);
    dialogs.clear();
    system.exitCode.reset();
    startWithoutDatabase();
    expectSecondBox(kFailure, DialogIcon::Error);
    EXPECT_FALSE(QFileInfo::exists(programDir + "baza.db")) << "signed, but another database";

    writeFile(signature, signDatabase(demo, maker.secretKeyFile).signatureFile);
    dialogs.clear();
    system.exitCode.reset();
    startWithoutDatabase();
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Information);
    EXPECT_EQ(readFile(programDir + "baza.db"), demo);
}

// No endpoint is registered and useLocalServer is not called, so the download cannot succeed.
TEST_F(RecoveryTest, NoServerShowsTheFailure)
{
    startWithoutDatabase();
    expectSecondBox(kFailure, DialogIcon::Error);
    EXPECT_FALSE(QFile::exists(programDir + "baza.db"));
}

// Nothing usable arrives: the failure text, and still no baza.db, so that the next
// start tries the recovery again instead of reporting a damaged database.
struct BadDemoCase {
    // This becomes the instance's test name through the lambda given to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    int status;
    QByteArray body;
};

class RecoveryBadDownloadTest : public RecoveryTest, public ::testing::WithParamInterface<BadDemoCase> {};

TEST_P(RecoveryBadDownloadTest, ShowsTheFailureAndWritesNoDatabase)
{
    // Each case answers with a fixed status and body, in place of a handler.
    server.reply("/baza_demo.db", GetParam().status, GetParam().body.toStdString(), "application/octet-stream");
    useLocalServer();

    startWithoutDatabase();

    expectSecondBox(kFailure, DialogIcon::Error);
    EXPECT_FALSE(QFile::exists(programDir + "baza.db"));
    // The program folder must stay wholly empty, hidden entries included, so a bad download leaves
    // no file behind beside the program.
    EXPECT_EQ(QDir(programDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The four cases are a 404, an empty 200, an HTML page sent with 200, and the first 50 bytes of a
// valid packed database. Each must end in kFailure.
INSTANTIATE_TEST_SUITE_P(
    Online, RecoveryBadDownloadTest,
    ::testing::Values(BadDemoCase {"notFound", 404, "Not found"}, BadDemoCase {"empty", 200, QByteArray()},
                      BadDemoCase {"errorPage", 200, "<html><body>Przerwa techniczna</body></html>"},
                      BadDemoCase {"cutShort", 200, packedDatabase(sampleDatabaseIni(4)).left(50)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, UnwritableBazaDbShowsTheCopyFailure)
{
    server.get("/baza_demo.db", [this](const httplib::Request&, httplib::Response& r) {
        r.set_content(demo.toStdString(), "application/octet-stream");
    });
    useLocalServer();
    // A directory named baza.db counts as a missing database and cannot be replaced.
    QDir().mkpath(programDir + "baza.db");

    startWithoutDatabase();

    expectSecondBox(QString::fromUtf8("Aktualizacja zakończona błędem.\n\nSprawdź czy masz odpowiednie uprawnienia w "
                                      "systemie oraz czy katalog zawierający program umożliwia zapis danych."),
                    DialogIcon::Error);
    // The directory is left in place, so the next start again finds no database file.
    EXPECT_TRUE(QFileInfo(programDir + "baza.db").isDir());
    // The download itself worked. Only the copy failed, which is why this case shows its own error
    // text rather than kFailure.
    EXPECT_EQ(readFile(downloaded()), demo);
}

}  // namespace
}  // namespace qm::test
