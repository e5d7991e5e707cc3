// The quizmaro-server command itself: serving until stopped, refusing a taken port,
// and the maker's listings.
#include "ServerCore.h"

#include "base/Ansi.h"
#include "base/ReportCheck.h"
#include "base/Settings.h"
#include "network/Http.h"
#include "support/MakersWalk.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

const QString kServer = QStringLiteral(QUIZMARO_SERVER_BINARY);
const QString kDatabaseTool = QStringLiteral(QUIZMARO_DB_BINARY);

using test::CommandRun;

// `prepare` may set up the process before it starts (the user it runs as, say).
CommandRun runProgram(const QString& program, const QStringList& args,
                      const std::function<void(QProcess&)>& prepare = {})
{
    return test::runCommand(program, args, prepare);
}

CommandRun run(const QStringList& args)
{
    return runProgram(kServer, args);
}

// The server's command with `args`, where the value of --data is `dataDir` followed
// by the byte 0xFF, which no QString can carry to the command line: a shell puts
// it there.
CommandRun runWithDataDirEndingInFF(const QStringList& args, const QString& dataDir)
{
    return runProgram("/bin/sh",
                      QStringList {"-c", R"sh(exec "$0" "$@" --data "$DIR$(printf '\377')")sh", kServer} + args,
                      [&](QProcess& process) {
                          QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                          environment.insert("DIR", dataDir);
                          process.setProcessEnvironment(environment);
                      });
}

TEST(ServerCommand, ServesUntilTerminated)
{
    QTemporaryDir data;
    QProcess process;
    process.setReadChannel(QProcess::StandardError);
    process.start(kServer, {"--port", "0", "--data", data.path()});
    ASSERT_TRUE(process.waitForStarted());

    QString output;
    const QRegularExpression announced(R"(adres http://127\.0\.0\.1:(\d+)/)");
    QRegularExpressionMatch match;
    while (!(match = announced.match(output)).hasMatch()) {
        ASSERT_TRUE(process.waitForReadyRead(10000)) << output.toStdString();
        output += QString::fromUtf8(process.readAllStandardError());
    }
    const QString base = "http://127.0.0.1:" + match.captured(1);
    EXPECT_EQ(FetchText(base + "/script_update.php?s=x&sv=2046&dv=7"), server::kUpToDateMessage);
    EXPECT_EQ(FetchText(base + "/script_bug.php?n=0&s=x&u=&sv=2046&dv=7&k=ZLA&d=0123456789"), "PARAM");

    process.terminate();  // SIGTERM
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    output += QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(output.contains("GET /script_update.php 200\n"));
    // The reason of a refused report goes on its line.
    EXPECT_TRUE(
        output.contains(QString::fromUtf8("GET /script_bug.php 200 — zgłoszenie odrzucone: zła wartość kontrolna\n")))
        << output.toStdString();
    EXPECT_FALSE(output.contains("sv=2046")) << "the query is not logged";
    EXPECT_FALSE(output.contains("ZLA")) << "the query is not logged";
    EXPECT_TRUE(output.contains("zatrzymany"));
}

// A second server on the port of a running one would share the requests with it,
// each answering from its own data directory.
TEST(ServerCommand, RefusesATakenPort)
{
    test::ReferenceServer first;
    QTemporaryDir otherData;
    const CommandRun second = run({"--port", QString::number(first.port()), "--data", otherData.path()});
    EXPECT_EQ(second.exitCode, 1) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QString::fromUtf8("jest już zajęty"))) << second.err.toStdString();
    EXPECT_EQ(FetchText(first.url("/script_update.php?s=x&sv=2046&dv=7")), server::kUpToDateMessage);
}

struct ListingCase {
    const char* name;
    QStringList command;
    std::function<void(test::ReferenceServer&)> prepare;  // data for the listing
    QStringList expected;  // in stdout, in this order
};

void PrintTo(const ListingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Listings : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listings, PrintWhatTheServerKeeps)
{
    const ListingCase& c = GetParam();
    QTemporaryDir data;
    {
        test::ReferenceServer ref(data.path());
        c.prepare(ref);
    }
    const CommandRun listing = run(c.command + QStringList {"--data", data.path()});
    EXPECT_EQ(listing.exitCode, 0) << listing.err.toStdString();
    qsizetype from = 0;
    for (const QString& text : c.expected) {
        const qsizetype at = listing.out.indexOf(text, from);
        EXPECT_GE(at, from) << text.toStdString() << " in\n" << listing.out.toStdString();
        from = std::max(from, at);
    }
    EXPECT_FALSE(listing.out.contains(QChar(0x1B))) << "no escape sequence reaches the terminal";
}

void sendReports(test::ReferenceServer& ref, const QStringList& texts)
{
    const QString k = reportCheckValue("inst", ref.reportKey());
    for (const QString& text : texts) {
        ASSERT_EQ(
            FetchText(ref.url("/script_bug.php?n=0&s=inst&u=&sv=2046&dv=7&k=") + k + "&d=" + EscapeQueryValue(text)),
            "OK");
    }
}

void sendStarts(test::ReferenceServer& ref, const QStringList& installations)
{
    for (const QString& s : installations)
        FetchText(ref.url("/script_log.php?online&s=") + EscapeQueryValue(s) + "&u=&sv=2046&dv=7&d=C:/");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Listings,
    ::testing::Values(
        ListingCase {"ReportsNewestFirst",
                     {"reports"},
                     [](test::ReferenceServer& ref) {
                         sendReports(ref,
                                     {QString::fromUtf8("Pierwsze zgłoszenie\x1B[31m"),
                                      QString::fromUtf8("Drugie zgłoszenie")});
                     },
                     {QString::fromUtf8("2 zgłoszenia, od najnowszego"), QString::fromUtf8("Drugie zgłoszenie"),
                      QString::fromUtf8("Pierwsze zgłoszenie?[31m")}},
        ListingCase {"NoReports", {"reports"}, [](test::ReferenceServer&) {}, {QString::fromUtf8("Brak zgłoszeń.")}},
        ListingCase {"Starts",
                     {"starts"},
                     [](test::ReferenceServer& ref) {
                         sendStarts(ref, {"a", "b", "a"});
                     },
                     {QString::fromUtf8("Razem: 3 uruchomienia, 2 instalacje"), QString::fromUtf8("Według dni:"),
                      QString::fromUtf8("Według wersji programu i bazy:"),
                      QString::fromUtf8("program 2046, baza 7: 3 uruchomienia, 2 instalacje")}},
        ListingCase {"Published",
                     {"published"},
                     [](test::ReferenceServer& ref) {
                         ref.publish(9);
                         ref.publish(12);
                     },
                     {QString::fromUtf8("baza_12.db  db_ver 12, bez podpisu  ← oferowana"),
                      "baza_9.db   db_ver 9, bez podpisu\n"}}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

// A listing stopped on the first damaged page of the store, printed what it had
// read so far (2,313 of 3,000 reports) and ended with status 0.
TEST(ServerCommand, ListingsOfADamagedStoreFail)
{
    QTemporaryDir data;
    {
        test::ReferenceServer ref(data.path());
    }
    const QString storePath = QDir(data.path()).filePath("server.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath.toUtf8().constData(), &db), SQLITE_OK);
    // Starts and reports one after the other, so that the pages of both tables
    // alternate through the file.
    std::string sql = "BEGIN;";
    for (int i = 0; i < 3000; ++i) {
        sql += "INSERT INTO starts (time, s, u, sv, dv, d) VALUES (1700000000, 'inst" + std::to_string(i % 50)
            + "', '', '2046', '7', 'C:/');";
        sql += "INSERT INTO reports (time, type, question, s, u, sv, dv, text) VALUES (1700000000, 0, 0, 'inst', '', "
               "'2046', '7', '"
            + std::string(200, 'r') + "');";
    }
    sql += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    int pageSize = 0;
    sqlite3_exec(
        db, "PRAGMA page_size",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &pageSize, nullptr);
    sqlite3_close(db);  // the last connection: the log goes into the file
    ASSERT_GT(pageSize, 0);

    for (const char* command : {"reports", "starts"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(run({command, "--data", data.path()}).exitCode, 0);
    }
    // Every third page from the fifth on gets a header no page has.
    QFile store(storePath);
    ASSERT_TRUE(store.open(QIODevice::ReadWrite));
    for (qint64 page = 4; (page + 1) * pageSize < store.size(); page += 3) {
        store.seek(page * pageSize);
        store.write(QByteArray(16, '\xFF'));
    }
    store.close();

    for (const char* command : {"reports", "starts"}) {
        SCOPED_TRACE(command);
        const CommandRun listing = run({command, "--data", data.path()});
        EXPECT_EQ(listing.exitCode, 1);
        EXPECT_TRUE(listing.out.isEmpty()) << "no listing that passes for complete";
        EXPECT_TRUE(listing.err.contains(QString::fromUtf8("Nie można odczytać"))) << listing.err.toStdString();
    }
}

void setPermissions(const QString& dir, mode_t dirMode, mode_t fileMode)
{
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        ::chmod(QFile::encodeName(entry.filePath()).constData(), entry.isDir() ? dirMode : fileMode);
    }
    ::chmod(QFile::encodeName(dir).constData(), dirMode);
}

// The maker reads the data of the service, which belongs to the service's user:
// "reports" failed with "attempt to write a readonly database". The listings open
// the store only to read it. As root, for whom no permission holds, the listing
// runs as the user nobody, from a copy of the server in a folder that user may
// enter (the build folder may lie under one only its owner can, as a clone made
// in a private temporary folder does).
TEST(ServerCommand, ListingsNeedOnlyReadAccess)
{
    QTemporaryDir programDir;
    ASSERT_TRUE(programDir.isValid());
    // Every folder above the temporary ones must let others through; a private
    // temporary folder (TMPDIR) leaves nobody nothing to test.
    for (QDir up = QFileInfo(programDir.path()).dir(); !up.isRoot(); up = QFileInfo(up.path()).dir()) {
        struct stat info {};
        if (::geteuid() == 0 && ::stat(QFile::encodeName(up.path()).constData(), &info) == 0
            && (info.st_mode & S_IXOTH) == 0)
            GTEST_SKIP() << up.path().toStdString() << " is closed to other users";
    }
    const QString server = QDir(programDir.path()).filePath(QStringLiteral("quizmaro-server"));
    ASSERT_TRUE(QFile::copy(kServer, server));
    ::chmod(QFile::encodeName(programDir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(server).constData(), 0755);
    QTemporaryDir data;
    {
        test::ReferenceServer ref(data.path());
        ref.publish(9);
        sendReports(ref, {QString::fromUtf8("Zgłoszenie do odczytu")});
        sendStarts(ref, {"a"});
    }
    setPermissions(data.path(), 0555, 0444);
    const auto asReader = [](QProcess& process) {
        process.setChildProcessModifier([] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(99);
        });
    };
    const struct {
        const char* command;
        const char* expected;
    } cases[] = {
        {"reports", "Zgłoszenie do odczytu"},
        {"starts", "Razem: 1 uruchomienie, 1 instalacja"},
        {"published", "baza_9.db  db_ver 9, bez podpisu  ← oferowana"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const CommandRun listing = runProgram(server, {c.command, "--data", data.path()}, asReader);
        EXPECT_EQ(listing.exitCode, 0) << listing.err.toStdString();
        EXPECT_TRUE(listing.out.contains(QString::fromUtf8(c.expected))) << listing.out.toStdString();
    }
    setPermissions(data.path(), 0755, 0644);

    // Whoever runs it, a listing changes nothing, not even a store it cannot use.
    QTemporaryDir other;
    const QString storePath = QDir(other.path()).filePath("server.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE other (x)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    QFile storeFile(storePath);
    ASSERT_TRUE(storeFile.open(QIODevice::ReadOnly));
    const QByteArray original = storeFile.readAll();
    storeFile.close();
    for (const char* command : {"reports", "starts"}) {
        SCOPED_TRACE(command);
        const CommandRun listing = run({command, "--data", other.path()});
        EXPECT_EQ(listing.exitCode, 1);
        EXPECT_TRUE(listing.err.contains("no such table")) << listing.err.toStdString();
    }
    ASSERT_TRUE(storeFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(storeFile.readAll(), original);
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList {"server.sqlite"});
}

// A data directory whose name is not UTF-8 (a byte 0xFF in it) named an existing
// folder, yet the listings said it was not there: Qt cannot carry such a name in a
// QString. The server goes into the folder by its bytes.
TEST(ServerCommand, DataDirectoryNamesAreBytes)
{
    QTemporaryDir parent;
    // QTemporaryDir cannot name what it would have to remove; std::filesystem takes
    // the bytes.
    const struct RemoveAll {
        std::filesystem::path path;
        ~RemoveAll()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } cleanUp {QFile::encodeName(parent.path()).toStdString()};
    const QString prepared = QDir(parent.path()).filePath("dane");
    {
        test::ReferenceServer ref(prepared);
        ref.publish(12);
        sendReports(ref, {QString::fromUtf8("Zgłoszenie spod nietypowej ścieżki")});
    }
    const QString base = QDir(parent.path()).filePath("dane");
    ASSERT_EQ(::rename(QFile::encodeName(prepared).constData(), (QFile::encodeName(base) + "\xFF").constData()), 0);

    const CommandRun published = runWithDataDirEndingInFF({"published"}, base);
    EXPECT_EQ(published.exitCode, 0) << published.err.toStdString();
    EXPECT_TRUE(published.out.contains("baza_12.db  db_ver 12")) << published.out.toStdString();
    const CommandRun reports = runWithDataDirEndingInFF({"reports"}, base);
    EXPECT_EQ(reports.exitCode, 0) << reports.err.toStdString();
    EXPECT_TRUE(reports.out.contains(QString::fromUtf8("Zgłoszenie spod nietypowej ścieżki")));

    // The server made a missing one of that name, not one with U+FFFD in its name.
    const QString fresh = QDir(parent.path()).filePath("nowe");
    QProcess server;
    server.setReadChannel(QProcess::StandardError);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DIR", fresh);
    server.setProcessEnvironment(environment);
    server.start("/bin/sh", {"-c", R"sh(exec "$0" --port 0 --data "$DIR$(printf '\377')")sh", kServer});
    ASSERT_TRUE(server.waitForStarted());
    QString output;
    while (!output.contains("adres http://")) {
        ASSERT_TRUE(server.waitForReadyRead(10000)) << output.toStdString();
        output += QString::fromUtf8(server.readAllStandardError());
    }
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(10000));
    struct stat made {};
    EXPECT_EQ(::stat((QFile::encodeName(fresh) + "\xFF/server.sqlite").constData(), &made), 0);
    EXPECT_FALSE(QFileInfo::exists(fresh + QChar(0xFFFD)));
}

// The maker's publication from the command line, while the server runs: publish
// places the database with its pictures, note and signature, published shows it,
// withdraw stops it; a refusal ends with status 1 and says why on stderr.
TEST(ServerCommand, PublishAndWithdraw)
{
    test::ReferenceServer ref;
    ref.publish(12);
    QTemporaryDir maker;
    QString ini = test::ReferenceServer::sampleIni(13);
    ASSERT_EQ(ini.count("[1]\n"), 1);
    ini.replace("[1]\n", "[1]\np=obrazy/znak.png\n");
    test::writeDatabase(maker.filePath("baza_13.db"), ini);
    test::writeFile(maker.filePath("obrazki/obrazy/znak.png"), QByteArray("\x89PNG\r\n\x1A\n", 8) + "png");
    test::writeFile(maker.filePath("baza_13.db.sig"), "podpis");
    test::writeFile(maker.filePath("notatka.txt"), encodeAnsi(QString::fromUtf8("Nowe pytania o znakach.")));

    const CommandRun missingPicture = run({"publish", maker.filePath("baza_13.db"), "--data", ref.dataDir()});
    EXPECT_EQ(missingPicture.exitCode, 1);
    EXPECT_TRUE(missingPicture.out.isEmpty());
    EXPECT_TRUE(missingPicture.err.contains(QString::fromUtf8(
        "pytanie 1: obrazek „obrazy/znak.png”: nie ma go w published/; podaj folder z obrazkami: --pictures KATALOG")))
        << missingPicture.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(ref.dataDir()).filePath("published/baza_13.db")));

    // Relative paths are the maker's, from where the command runs.
    QProcess process;
    process.setWorkingDirectory(maker.path());
    process.start(kServer,
                  {"publish", "baza_13.db", "--note", "notatka.txt", "--pictures", "obrazki", "--data", ref.dataDir()});
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString published = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(published.contains(QString::fromUtf8("Opublikowano „baza_13.db” (db_ver 13)")))
        << published.toStdString();
    EXPECT_EQ(FetchText(ref.url("/script_update.php?s=x&sv=2046&dv=12")),
              ref.publishedUrl("baza_13.db") + QString::fromUtf8("|13#Nowe pytania o znakach."));

    const CommandRun listing = run({"published", "--data", ref.dataDir()});
    EXPECT_EQ(listing.exitCode, 0);
    for (const char* text : {"baza_13.db  db_ver 13, z podpisem  ← oferowana", "    | Nowe pytania o znakach.\n"})
        EXPECT_TRUE(listing.out.contains(QString::fromUtf8(text))) << text << " in\n" << listing.out.toStdString();

    const CommandRun withdrawn = run({"withdraw", "13", "--data", ref.dataDir()});
    EXPECT_EQ(withdrawn.exitCode, 0) << withdrawn.err.toStdString();
    EXPECT_TRUE(withdrawn.out.contains(QString::fromUtf8("Teraz oferowana jest „baza_12.db” (db_ver 12).")))
        << withdrawn.out.toStdString();
    EXPECT_EQ(FetchText(ref.url("/script_update.php?s=x&sv=2046&dv=12")), server::kUpToDateMessage);
    const CommandRun again = run({"withdraw", "13", "--data", ref.dataDir()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QString::fromUtf8("nie ma db_ver 13"))) << again.err.toStdString();
}

// The maker's walk in server/README.md, run as written: every command of its block
// in a folder beside the server's data directory, the edits its comments ask for
// made in between, on a running server.
TEST(ServerCommand, MakersWalkInTheReadme)
{
    QTemporaryDir work;
    test::ReferenceServer ref(QDir(work.path()).filePath("dane"));
    ref.publish(12);
    const QString note = QString::fromUtf8("Nowe pytanie o znaku A-1.");
    const auto offered = [&](int dv) {
        return FetchText(ref.url("/script_update.php?s=x&sv=2046&dv=") + QString::number(dv));
    };

    test::runMakersWalk(
        {kServer, kDatabaseTool, QStringLiteral(QUIZMARO_SERVER_README)}, work.path(), ref,
        [&](const QStringList& words) {
            if (words[1] == "publish") {
                EXPECT_EQ(offered(7), ref.publishedUrl(words[2]) + "|" + words[2].mid(5, 2) + "#" + note);
                EXPECT_TRUE(QFileInfo::exists(ref.dataDir() + "/published/" + words[2] + ".sig"));
            } else if (words[1] == "withdraw") {
                EXPECT_EQ(offered(7),
                          ref.publishedUrl("baza_12.db") + QString::fromUtf8("|12#Nowa baza pytań w wersji 12."));
            }
        });
    EXPECT_EQ(offered(13), ref.publishedUrl("baza_14.db") + "|14#" + note);
    EXPECT_EQ(ref.handle("/published/obrazy/znak31.png").status, 200);
    EXPECT_TRUE(QFileInfo::exists(QDir(work.path()).filePath("dane/withdrawn/baza_13.db")));
    // The signature the maker made travels with the publication and holds for the
    // public key the programs ship.
    const CommandRun verify = runProgram(
        kDatabaseTool, {"verify", ref.dataDir() + "/published/baza_14.db", QDir(work.path()).filePath("podpis.pub")});
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString() << verify.err.toStdString();
}

TEST(ServerCommand, HelpIsPolishAndSucceeds)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const CommandRun help = run({option});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.err.isEmpty());
        for (const char* text :
             {"Użycie:", "quizmaro-server reports", "quizmaro-server starts", "quizmaro-server published",
              "quizmaro-server publish PLIK.db", "quizmaro-server withdraw WERSJA", "--port", "Kody wyjścia"})
            EXPECT_TRUE(help.out.contains(QString::fromUtf8(text))) << text;
    }
}

TEST(ServerCommand, RefusesWhatItCannotDo)
{
    QTemporaryDir data;
    for (const char* command : {"reports", "starts", "published"}) {
        SCOPED_TRACE(command);
        const CommandRun listing = run({command, "--data", data.filePath("nowhere")});
        EXPECT_EQ(listing.exitCode, 1);
        EXPECT_TRUE(listing.out.isEmpty());
        EXPECT_FALSE(listing.err.isEmpty());
    }

    for (const QStringList& args :
         {QStringList {"--port", "x"}, QStringList {"--port", "70000"}, QStringList {"--what"}, QStringList {"--bogus"},
          QStringList {"--data"}, QStringList {"published", "--bogus"}, QStringList {"reports", "--port", "1"},
          QStringList {"--data", data.path(), "starts"}, QStringList {"publish"},
          QStringList {"publish", "a.db", "--port", "1"}, QStringList {"publish", "a.db", "b.db"},
          QStringList {"publish", "a.db", "--note"}, QStringList {"reports", "--note", "n.txt"},
          QStringList {"withdraw"}, QStringList {"withdraw", "x"}, QStringList {"withdraw", "0"},
          QStringList {"withdraw", "13", "--pictures", "p"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CommandRun wrong = run(args);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(wrong.err.contains(QString::fromUtf8("Użycie:")));
    }
}

}  // namespace
}  // namespace qm
