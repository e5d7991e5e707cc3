// The reference server as the program meets it: requests are composed the way the
// program composes them and sent through the program's own HTTP functions.
#include "ServerCore.h"

#include "base/ReportCheck.h"
#include "base/Settings.h"
#include "network/Http.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <thread>

namespace qm {
namespace {

using test::ReferenceServer;

// Status and body of a GET sent as it stands (no encoding, no normalising).
struct RawReply {
    int status = 0;
    std::string body;
    std::string contentType;
};

// Sends the target through httplib directly, not through the program's FetchText or EncodeUrl, so
// the tests can aim odd targets such as "%2E%2E" or bare dot segments at the reference server
// without the program's escaping.
RawReply rawGet(const ReferenceServer& ref, const std::string& target)
{
    httplib::Client client("127.0.0.1", ref.port());
    const httplib::Result result = client.Get(target);
    // A false httplib::Result means no HTTP exchange took place, so the value-initialised RawReply
    // with status 0 comes back and any status expectation then fails.
    if (!result)
        return {};
    // Content-Type is the only header kept; get_header_value yields an empty string when the
    // header is absent.
    return {result->status, result->body, result->get_header_value("Content-Type")};
}

// ---------------------------------------------------------------- lifecycle

TEST(MakerServer, StopsWheneverStopComes)
{
    QTemporaryDir data;
    server::ServerOptions options;
    options.dataDir = data.path();
    // Port 0 is passed so the test does not depend on any fixed port being free.
    options.port = 0;
    options.logRequests = false;

    // Before run(): run() returns at once.
    server::MakerServer early(options);
    // bind() has to succeed before run() means anything; errorString() goes into the assertion
    // message to explain a failure.
    ASSERT_TRUE(early.bind()) << early.errorString().toStdString();
    // If this stop() were lost because no loop was running yet, the run() below would block and
    // the test would hang instead of failing.
    early.stop();
    early.run();

    // Right after run() was started on another thread, before it may listen.
    for (int i = 0; i < 20; ++i) {
        server::MakerServer racing(options);
        ASSERT_TRUE(racing.bind());
        // racing is captured by reference; it stays alive because join() runs before the loop body
        // ends.
        std::thread runner([&racing] { racing.run(); });
        racing.stop();
        // join() waits for run() to return, so a dropped stop shows up as a hang here.
        runner.join();
    }
}

TEST(MakerServer, CreatesItsDataDirectory)
{
    QTemporaryDir data;
    server::ServerOptions options;
    // The data directory is two levels below a fresh temporary directory and does not exist yet,
    // so bind() itself must create the whole chain.
    options.dataDir = data.filePath("new/place");
    options.port = 0;
    options.logRequests = false;
    server::MakerServer maker(options);
    // The contents are checked right after bind(), without the server ever running.
    ASSERT_TRUE(maker.bind());
    const QDir dir(options.dataDir);
    EXPECT_TRUE(dir.exists("published"));
    EXPECT_TRUE(dir.exists("reklamy")) << "the maker sees where the advertisement pictures go";
    EXPECT_TRUE(dir.exists("server.sqlite"));
    // readServerConfig reads back what bind() wrote; the expected values are the defaults for a
    // fresh data directory.
    const server::ServerConfig config = server::readServerConfig(options.dataDir);
    EXPECT_EQ(config.programVersion, 2046);
    EXPECT_EQ(config.dailyReportLimit, 10);
    EXPECT_EQ(config.publicUrl, QString());
    // The maker reads the settings in Polish, like every other text of the server;
    // the keys stay as the server reads them.
    const QString ini = QString::fromUtf8(test::readFile(dir.filePath("server.ini")));
    // Each fragment is searched anywhere in the whole file, so the order of lines is free. A
    // fragment ending in a newline also pins down where the line ends: "public_url=\n" proves the
    // value is empty.
    for (const char* line : {"[server]\n", "program_version=2046\n", "daily_report_limit=10\n", "public_url=\n",
                             "; Ustawienia serwera producenta Quizmaro 2012",
                             "; Zgłoszenia błędów przyjmowane z jednej instalacji w ciągu 24 godzin.\n"})
        EXPECT_TRUE(ini.contains(QString::fromUtf8(line))) << line << " in\n" << ini.toStdString();
    // Lines starting with ';' are the ini comments. The pattern matches a few common English words
    // only as whole words (\b), so an English comment fails while Polish text passes.
    for (const QString& comment : ini.split('\n').filter(QRegularExpression("^;")))
        EXPECT_FALSE(comment.contains(QRegularExpression(R"(\b(the|of|is|are|from)\b)"))) << comment.toStdString();
}

// ---------------------------------------------------------------- status report

QString logAddress(const ReferenceServer& ref, const QString& s, const QString& u, int sv, int dv, const QString& d)
{
    // The address is built in the program's order: the bare word online, then s, u, sv, dv and d.
    // Only the free-text values are escaped; the versions are appended as plain digits.
    return ref.url("/script_log.php?online&s=") + EscapeQueryValue(s) + "&u=" + EscapeQueryValue(u)
        + "&sv=" + QString::number(sv) + "&dv=" + QString::number(dv) + "&d=" + EscapeQueryValue(d);
}

// Each row holds the server's configured program version, what is published, what the client
// reports and the one-word answer expected.
struct LogCase {
    const char* name;
    int programVersion;  // configured on the server
    int publishedVersion;  // 0: nothing published
    int sv;
    int dv;
    // An empty string means the server should answer with nothing.
    QString expected;
};

// gtest calls PrintTo to show a parameter in failure messages; printing only the name avoids a raw
// byte dump of the struct.
void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogAnswers : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogAnswers, TellsWhatIsNewer)
{
    const LogCase& c = GetParam();
    ReferenceServer ref;
    ref.setProgramVersion(c.programVersion);
    // With publishedVersion 0 nothing is published, so the server has no database version to
    // compare dv against.
    if (c.publishedVersion)
        ref.publish(c.publishedVersion);
    EXPECT_EQ(FetchText(logAddress(ref, "id", "", c.sv, c.dv, "C:\\")), c.expected);
}

// Traced rows: with 2047 configured, sv 2046 gets UPSV even though dv 7 is also below the
// published 9, so the program check wins. With 2046 configured, dv 7 or a missing 0 gets UPDB, and
// so does sv 2050. A dv of 9 or 12, or nothing published, gives "". The lambda turns each name
// into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Versions, LogAnswers,
                         ::testing::Values(LogCase {"OlderProgram", 2047, 0, 2046, 7, "UPSV"},
                                           LogCase {"OlderProgramWinsOverOlderDatabase", 2047, 9, 2046, 7, "UPSV"},
                                           LogCase {"OlderDatabase", 2046, 9, 2046, 7, "UPDB"},
                                           LogCase {"MissingDatabaseVersion", 2046, 9, 2046, 0, "UPDB"},
                                           LogCase {"NewerProgramOlderDatabase", 2046, 9, 2050, 7, "UPDB"},
                                           LogCase {"BothCurrent", 2046, 9, 2046, 9, ""},
                                           LogCase {"DatabaseNewerThanPublished", 2046, 9, 2046, 12, ""},
                                           LogCase {"NothingPublished", 2046, 0, 2046, 0, ""}),
                         [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST(StatusReport, RecordsTheValuesAsTyped)
{
    ReferenceServer ref;
    // The directory text holds backslashes, spaces, Polish letters and an ampersand, and each must
    // survive the round trip.
    const QString d = QString::fromUtf8("C:\\Program Files\\Quizmaro 2012\\zażółć & co\\");
    FetchText(logAddress(ref, "inst=1", QString::fromUtf8("Józef Kowalski"), 2046, 7, d));

    // lastStart is empty when no start was stored, so the ASSERT stops the test before the
    // dereferences below.
    const std::optional<server::StartRecord> start = ref.lastStart();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->s, "inst=1");
    EXPECT_EQ(start->u, QString::fromUtf8("Józef Kowalski"));
    // sv and dv are stored as the text that arrived, not as numbers.
    EXPECT_EQ(start->sv, "2046");
    EXPECT_EQ(start->dv, "7");
    // The stored d has forward slashes where backslashes were passed in. The raw query below
    // already carries slashes, so the conversion happens on the sending side.
    EXPECT_EQ(start->d, QString::fromUtf8("C:/Program Files/Quizmaro 2012/zażółć & co/"));
    // This is the query exactly as received: '=' in s and '&' in d are percent-encoded, and spaces
    // become %20 rather than '+'. Non-ASCII letters travel as percent-encoded UTF-8 bytes, while
    // ':' and '/' in d stay literal.
    EXPECT_EQ(ref.lastLogQuery(),
              "online&s=inst%3D1&u=J%C3%B3zef%20Kowalski&sv=2046&dv=7"
              "&d=C:/Program%20Files/Quizmaro%202012/za%C5%BC%C3%B3%C5%82%C4%87%20%26%20co/");
}

TEST(StatusReport, RecordsEveryStartAndNeedsTheBareWord)
{
    ReferenceServer ref;
    // Two proper starts from different installations; both must be kept as separate rows.
    FetchText(logAddress(ref, "a", "", 2046, 7, "/x/"));
    FetchText(logAddress(ref, "b", "", 2046, 7, "/y/"));
    // Without the bare word online the request is refused with 400, even when the other parameters
    // are present.
    EXPECT_EQ(rawGet(ref, "/script_log.php?s=c&u=&sv=2046&dv=7&d=").status, 400);
    // A word that only begins with online does not count; the word must match exactly.
    EXPECT_EQ(rawGet(ref, "/script_log.php?onlinex&s=c").status, 400);

    const std::vector<server::StartRecord> starts = ref.starts();
    // Only the two proper starts were recorded; the 400 replies stored nothing.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].s, "b");  // newest first
    EXPECT_EQ(starts[1].s, "a");
}

TEST(StatusReport, StartsAreSummedUpPerDayAndVersion)
{
    ReferenceServer ref;
    // Noon UTC: the same calendar day in every time zone the maker may be in.
    const qint64 firstDay = 1714564800;  // 2024-05-01 12:00 UTC
    struct Start {
        qint64 time;
        const char* s;
        int sv;
        int dv;
    };
    // Traced: a, b, c make 5 starts from 3 installations. Day one has 3 starts by 2 installations
    // (a twice, b); the next day has 2 by 2 (c, a). The pair 2046/10 is a twice, 2046/9 is a and
    // b, and 2045/9 is c once.
    const Start starts[] = {
        {firstDay, "a", 2046, 9},         {firstDay, "b", 2046, 9},          {firstDay, "a", 2046, 10},
        {firstDay + 86400, "c", 2045, 9}, {firstDay + 86400, "a", 2046, 10},
    };
    for (const Start& start : starts) {
        // setTime fixes the server clock for the next request, so each start carries its row's
        // timestamp rather than the real time.
        ref.setTime(start.time);
        FetchText(logAddress(ref, start.s, "", start.sv, start.dv, "C:/"));
    }
    // Days are listed newest first, and version pairs by program, then database, descending. The
    // Polish noun changes with the count, as 1, 2, 3 and 5 show.
    EXPECT_EQ(server::formatStarts(ref.store().startsSummary()),
              QString::fromUtf8("Razem: 5 uruchomień, 3 instalacje\n"
                                "\n"
                                "Według dni:\n"
                                "  2024-05-02: 2 uruchomienia, 2 instalacje\n"
                                "  2024-05-01: 3 uruchomienia, 2 instalacje\n"
                                "\n"
                                "Według wersji programu i bazy:\n"
                                "  program 2046, baza 10: 2 uruchomienia, 1 instalacja\n"
                                "  program 2046, baza 9: 2 uruchomienia, 2 instalacje\n"
                                "  program 2045, baza 9: 1 uruchomienie, 1 instalacja\n"));
    // An empty summary gives a single line instead of empty sections.
    EXPECT_EQ(server::formatStarts({}), QString::fromUtf8("Brak zapisanych uruchomień.\n"));
}

// ---------------------------------------------------------------- update

QString updateAddress(const ReferenceServer& ref, int dv)
{
    // Installation and program version are fixed; only the database version the client claims
    // changes.
    return ref.url("/script_update.php?s=id&sv=2046&dv=") + QString::number(dv);
}

TEST(UpdateAnswer, CurrentDatabaseGetsAMessageWithoutSeparator)
{
    ReferenceServer ref;
    // With nothing published, any dv gets the up-to-date message.
    EXPECT_EQ(FetchText(updateAddress(ref, 7)), server::kUpToDateMessage);
    ref.publish(9);
    // A dv equal to or above the newest published version also counts as current.
    EXPECT_EQ(FetchText(updateAddress(ref, 9)), server::kUpToDateMessage);
    EXPECT_EQ(FetchText(updateAddress(ref, 10)), server::kUpToDateMessage);
    // Offers are split at '|' into address and note, as the section calls in AddressLeadsToTheFile
    // do, so this message must contain no '|' to never read as an offer.
    EXPECT_FALSE(server::kUpToDateMessage.contains('|'));
}

TEST(UpdateAnswer, NamesTheNewestDatabaseAndItsNote)
{
    ReferenceServer ref;
    // Version 9 is published with its own note so that the answer has to pick version 12 and 12's
    // note.
    ref.publish(9, "Stara");
    // "baza_12.db" sorts before "baza_9.db": the version decides, not the name.
    const QString name = ref.publish(12, QString::fromUtf8("Nowe pytania #12 i poprawki\n"));
    // A .db file that is no database must neither be chosen nor spoil the answer.
    test::writeFile(QDir(ref.dataDir()).filePath("published/zepsuta.db"), "not a database");

    const QString answer = FetchText(updateAddress(ref, 7));
    // The answer takes the shape address, '|', version, '#', note. The note's inner '#' is kept
    // and its trailing newline dropped.
    EXPECT_EQ(answer, ref.publishedUrl(name) + QString::fromUtf8("|12#Nowe pytania #12 i poprawki"));
    // publishedUrl is checked on its own so that a wrong name cannot pass by being wrong on both
    // sides of the comparison.
    EXPECT_EQ(ref.publishedUrl(name), ref.url("/published/baza_12.db"));
}

TEST(UpdateAnswer, AddressLeadsToTheFile)
{
    QTemporaryDir dir;
    // The file name has a space and a non-ASCII letter. replace edits the temporary ini text in
    // place, raising db_ver from 7 to 15 before it is written.
    const QString source = test::writeDatabase(dir.filePath(QString::fromUtf8("baza wiosna ą.db")),
                                               test::sampleDatabaseIni().replace("db_ver=7", "db_ver=15"));
    ReferenceServer ref;
    // publishFile keeps the file's own name in the published folder, as the expected address
    // shows.
    ref.publishFile(source);

    const QString answer = FetchText(updateAddress(ref, 7));
    // section('|', 0, 0) is the text before the first '|'; section('|', 1) is everything after it.
    const QString address = answer.section('|', 0, 0);
    // The address arrives already percent-encoded: the space as %20 and the letter as its UTF-8
    // bytes.
    EXPECT_EQ(address, ref.url("/published/baza%20wiosna%20%C4%85.db"));
    // No note file exists for this database, so the default note follows the version.
    EXPECT_EQ(answer.section('|', 1), QString::fromUtf8("15#Nowa baza pytań w wersji 15."));

    // Downloading through the program's own DownloadFile proves the encoded address resolves to
    // the same bytes.
    ASSERT_TRUE(DownloadFile(address, dir.filePath("baza_new.db")));
    EXPECT_EQ(test::readFile(dir.filePath("baza_new.db")), test::readFile(source));
}

TEST(UpdateAnswer, UsesTheConfiguredPublicAddress)
{
    ReferenceServer ref;
    ref.setPublicUrl("http://quizmaro.example.pl/");
    ref.publish(9, "x");
    // The configured public address replaces the local server's URL in offers, and its trailing
    // slash does not produce a double slash.
    EXPECT_EQ(FetchText(updateAddress(ref, 7)), "http://quizmaro.example.pl/published/baza_9.db|9#x");
}

// ---------------------------------------------------------------- files

TEST(Files, ServesTheDemoDatabase)
{
    ReferenceServer ref;
    QTemporaryDir dir;
    const QString target = dir.filePath("baza_new.db");
    // Before setDemoDatabase nothing is served at this path, so the download must report failure.
    EXPECT_FALSE(DownloadFile(ref.url("/baza_demo.db"), target));

    ref.setDemoDatabase(3);
    ASSERT_TRUE(DownloadFile(ref.url("/baza_demo.db"), target));
    // The served file must match, byte for byte, the demo database placed in the data directory
    // root.
    EXPECT_EQ(test::readFile(target), test::readFile(QDir(ref.dataDir()).filePath("baza_demo.db")));
}

TEST(Files, ServesOnlyPlainNamesInsideThePublishedFolder)
{
    ReferenceServer ref;
    ref.publish(9);
    const QDir data(ref.dataDir());
    // A file in a subfolder of published: only plain names directly inside the folder may be
    // served.
    test::writeFile(data.filePath("published/sub/inner.db"), "inner");
    // A symbolic link inside published that points at the root server.ini.
    QFile::link(data.filePath("server.ini"), data.filePath("published/link.db"));

    // Control case: a real published database is served, so the 404s below do not come from a dead
    // server.
    EXPECT_EQ(rawGet(ref, "/published/baza_9.db").status, 200);
    // The targets cover dot segments plain and percent-encoded, encoded slash and backslash, a
    // subfolder, the link, and names that exist only outside published. They also cover the bare
    // folder and the root data files.
    for (const char* target :
         {"/published/../server.ini", "/published/..%2Fserver.ini", "/published/%2E%2E%2Fserver.sqlite",
          "/published/..", "/published/%2E%2E", "/published/sub/inner.db", "/published/sub%2Finner.db",
          "/published/..%5Cserver.ini", "/published/link.db", "/published/server.ini", "/published/", "/server.ini",
          "/server.sqlite"}) {
        SCOPED_TRACE(target);
        const RawReply reply = rawGet(ref, target);
        // Every refusal must be the same 404, whatever the reason.
        EXPECT_EQ(reply.status, 404);
        // The ini's section header must never appear in the body, which catches its contents
        // leaking under a 404 status.
        EXPECT_EQ(reply.body.find("[server]"), std::string::npos);
    }
}

// The maker sees every file with its db_ver, signature and verdict, and what goes
// to whom: the update with its note, and the notices at the start.
TEST(Files, PublishedListingShowsWhatIsOfferedAndWhatIsNot)
{
    ReferenceServer ref;
    const QDir data(ref.dataDir());
    ref.publish(9);
    // The note holds a CR LF and a control byte. The listing below splits the break into two
    // indented lines and shows the control byte as '?'.
    ref.publish(12, QString::fromUtf8("Nowe pytania #12\r\ni poprawki\x1B[2J"));
    // A .sig file next to baza_12.db makes it listed as signed; baza_9.db has none.
    test::writeFile(data.filePath("published/baza_12.db.sig"), QByteArray(64, 's'));
    test::writeFile(data.filePath("published/zepsuta.db"), "not a database");
    QFile::link(data.filePath("server.sqlite"), data.filePath("published/link.db"));
    const QString dir = data.filePath("published");
    // Names are padded to one column and sorted by name, while the offer goes to the highest
    // db_ver, 12. The program version 2046 passed in appears in the start rule.
    EXPECT_EQ(server::formatPublished(server::listPublishedDatabases(ref.dataDir()), dir, 2046),
              QString::fromUtf8("Opublikowane bazy w „%1”:\n"
                                "  baza_12.db  db_ver 12, z podpisem  ← oferowana\n"
                                "  baza_9.db   db_ver 9, bez podpisu\n"
                                "  link.db     pomijana: nie jest zwykłym plikiem w tym folderze\n"
                                "  zepsuta.db  bez db_ver, nie będzie oferowana\n"
                                "Komu co jest oferowane:\n"
                                "  aktualizacja: programy z bazą starszą niż db_ver 12 dostają „baza_12.db” (z "
                                "podpisem) i notatkę z „baza_12.db.note”:\n"
                                "    | Nowe pytania #12\n"
                                "    | i poprawki?[2J\n"
                                "  przy starcie: programy w wersji niższej niż 2046 (program_version w server.ini) — "
                                "wiadomość o nowym programie („UPSV”); pozostałe z bazą starszą niż db_ver 12 — "
                                "wiadomość o nowej bazie („UPDB”)\n")
                  .arg(dir));

    // Without a note file the program shows the default one.
    QFile::remove(data.filePath("published/baza_12.db.note"));
    // Only the note part is checked: the default text is used and the missing note file is named.
    EXPECT_TRUE(server::formatPublished(server::listPublishedDatabases(ref.dataDir()), dir, 2046)
                    .contains(QString::fromUtf8("i notatkę domyślną (nie ma „baza_12.db.note”):\n"
                                                "    | Nowa baza pytań w wersji 12.\n")));

    // A published folder that holds no databases at all.
    QTemporaryDir empty;
    QDir(empty.path()).mkpath("published");
    // With version 2047 and no database, the start rule names only UPSV and the update line quotes
    // the up-to-date message.
    EXPECT_EQ(server::formatPublished(server::listPublishedDatabases(empty.path()), empty.filePath("published"), 2047),
              QString::fromUtf8("Brak opublikowanych baz (*.db) w „%1”.\n"
                                "Komu co jest oferowane:\n"
                                "  aktualizacja: żadna baza nie jest oferowana, programy dostają „Posiadasz najnowszą "
                                "wersję bazy pytań.”\n"
                                "  przy starcie: programy w wersji niższej niż 2047 (program_version w server.ini) — "
                                "wiadomość o nowym programie („UPSV”)\n")
                  .arg(empty.filePath("published")));
}

TEST(Files, HelpPageAndUnknownPaths)
{
    ReferenceServer ref;
    // Help sits under index.php at this path; the bare index.php gives 404 below.
    const RawReply help = rawGet(ref, "/index.php/pomoc");
    EXPECT_EQ(help.status, 200);
    // The content type carries the UTF-8 charset, since the page holds Polish text.
    EXPECT_EQ(help.contentType, "text/html; charset=utf-8");
    const QString page = QString::fromUtf8(help.body);
    // Phrases are searched in the raw HTML, so shortcuts are matched with the kbd tags between
    // keys.
    for (const char* text : {"20 pytań",
                             "30 minut",
                             "maks. 3 błędy",
                             "Tryb nauki",
                             "Aktualizacja bazy pytań",
                             "Zgłaszanie błędów",
                             "Wyniki i powtórki",
                             "Powtórka błędów",
                             "Klawisze",
                             "Co program wysyła",
                             "nazwę użytkownika systemu",
                             "historia.db",
                             "Ctrl</kbd>+<kbd>F",
                             "Ctrl</kbd>+<kbd>G",
                             "Ctrl</kbd>+<kbd>N",
                             "Pokaż objaśnienie",
                             "Oznacz",
                             "Przejrzyj test",
                             "Wysoki kontrast",
                             "wyglad.ini"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text;

    // Unknown names, even ones in the same style, get 404.
    EXPECT_EQ(rawGet(ref, "/index.php").status, 404);
    EXPECT_EQ(rawGet(ref, "/script_unknown.php").status, 404);
}

// ---------------------------------------------------------------- error reports

struct Report {
    // The defaults form a report the server accepts: number 0, a fixed installation and a text
    // within the length limits, so each case needs to change only one field.
    QString n = "0";
    QString s = "inst";
    QString u = "Jan";
    QString k;  // the check value for s when empty
    QString d = "Raport o błędzie.";
};

QString bugAddress(const ReferenceServer& ref, const Report& r)
{
    // An empty k is replaced by the value computed from s with the server's key, so default
    // reports carry a matching check. k is appended without escaping.
    const QString k = r.k.isEmpty() ? reportCheckValue(r.s, ref.reportKey()) : r.k;
    return ref.url("/script_bug.php?n=") + EscapeQueryValue(r.n) + "&s=" + EscapeQueryValue(r.s)
        + "&u=" + EscapeQueryValue(r.u) + "&sv=2046&dv=7&k=" + k + "&d=" + EscapeQueryValue(r.d);
}

TEST(ReportCheckValue, IsUpperCaseMd5OfIdAndKey)
{
    // MD5("abc") is 900150983cd24fb0d6963f7d28e17f72.
    EXPECT_EQ(reportCheckValue("a", "bc"), "900150983CD24FB0D6963F7D28E17F72");
    // Only the length of the key from the environment is pinned, not its value.
    EXPECT_EQ(reportKeyFromEnvironment().size(), 7);
}

struct BugCase {
    const char* name;
    Report report;
    const char* expected;
};

void PrintTo(const BugCase& c, std::ostream* os)
{
    *os << c.name;
}

class BugAnswers : public ::testing::TestWithParam<BugCase> {};

TEST_P(BugAnswers, ChecksTheReport)
{
    ReferenceServer ref;
    EXPECT_EQ(FetchText(bugAddress(ref, GetParam().report)), GetParam().expected);
    // A report is stored only when the answer is OK; every refusal leaves the store empty.
    EXPECT_EQ(ref.reports().size(), std::string(GetParam().expected) == "OK" ? 1u : 0u);
}

Report withText(const QString& text)
{
    Report r;
    r.d = text;
    return r;
}

// The default text has more than ten characters, so only the check value can decide these cases.
Report withCheck(const QString& k, const QString& text = "Dziesięć znaków i więcej")
{
    Report r;
    r.k = k;
    r.d = text;
    return r;
}

Report withNumber(const QString& n)
{
    Report r;
    r.n = n;
    return r;
}

// Length traced: 10 passes, 9 fails; 500 passes even as two-byte UTF-8 letters, so characters are
// counted; 501 fails. CR LF counts as two, so 4+2+4=10 passes, 3+2+4=9 fails, 248+2+250=500 passes
// and 249+2+250=501 fails. A bad check is named before a bad length. A lower-case check is
// refused, "0123" passes, and "12a" and "-5" are refused.
INSTANTIATE_TEST_SUITE_P(
    Rules, BugAnswers,
    ::testing::Values(
        BugCase {"TenCharacters", withText("0123456789"), "OK"},
        BugCase {"NineCharacters", withText("012345678"), "LEN"},
        BugCase {"FiveHundredCharacters", withText(QString(500, QChar(u'ż'))), "OK"},
        BugCase {"FiveHundredOneCharacters", withText(QString(501, 'x')), "LEN"},
        BugCase {"LineBreakCountsTwoReachingTen", withText("abcd\r\nefgh"), "OK"},
        BugCase {"LineBreakCountsTwoStayingAtNine", withText("abc\r\nefgh"), "LEN"},
        BugCase {"FiveHundredWithLineBreaks", withText(QString(248, 'x') + "\r\n" + QString(250, 'y')), "OK"},
        BugCase {"FiveHundredOneWithLineBreaks", withText(QString(249, 'x') + "\r\n" + QString(250, 'y')), "LEN"},
        BugCase {"EmptyText", withText(""), "LEN"},
        BugCase {"WrongCheckValue", withCheck("0123456789ABCDEF0123456789ABCDEF"), "PARAM"},
        BugCase {"LowerCaseCheckValue", withCheck(reportCheckValue("inst", reportKeyFromEnvironment()).toLower()),
                 "PARAM"},
        BugCase {"CheckValueOfAnotherInstallation", withCheck(reportCheckValue("other", reportKeyFromEnvironment())),
                 "PARAM"},
        BugCase {"BadCheckValueWinsOverBadLength", withCheck("X", "short"), "PARAM"},
        BugCase {"QuestionReport", withNumber("0123"), "OK"}, BugCase {"NumberNotANumber", withNumber("12a"), "PARAM"},
        BugCase {"NegativeNumber", withNumber("-5"), "PARAM"}),
    [](const ::testing::TestParamInfo<BugCase>& info) { return std::string(info.param.name); });

TEST(BugReports, MissingKeyIsRefused)
{
    ReferenceServer ref;
    const QString k = reportCheckValue("inst", ref.reportKey());
    // The baseline has every parameter, with u empty, and must pass before each parameter is
    // removed in turn.
    const QString complete = "n=0&s=inst&u=&sv=2046&dv=7&k=" + k + "&d=0123456789";
    ASSERT_EQ(FetchText(ref.url("/script_bug.php?") + complete), "OK");
    // Even u, which may be empty, has to be present.
    for (const char* key : {"n", "s", "u", "sv", "dv", "k", "d"}) {
        SCOPED_TRACE(key);
        QStringList pairs = complete.split('&');
        // Appending '=' keeps the removal of s from also dropping sv.
        pairs.removeIf([key](const QString& pair) { return pair.startsWith(QString(key) + "="); });
        EXPECT_EQ(FetchText(ref.url("/script_bug.php?") + pairs.join('&')), "PARAM");
    }
    // Only the baseline report was stored.
    EXPECT_EQ(ref.reports().size(), 1u);
}

TEST(BugReports, StoresTheReportAsTyped)
{
    ReferenceServer ref;
    Report r;
    r.n = "0042";
    r.s = "inst #7";
    r.u = QString::fromUtf8("Zofia Żak");
    // '#', '&', '=', '%', '+', '?' and CR LF check that escaping and storage keep the text as
    // typed.
    r.d = QString::fromUtf8("Odpowiedź B? a&b=c #1 100% + więcej\r\nDruga linia");
    ASSERT_EQ(FetchText(bugAddress(ref, r)), "OK");

    const std::vector<server::ReportRecord> reports = ref.reports();
    ASSERT_EQ(reports.size(), 1u);
    // A non-zero number gives type 1, and the leading zeros of "0042" vanish in the stored integer
    // 42.
    EXPECT_EQ(reports[0].type, 1);
    EXPECT_EQ(reports[0].question, 42);
    EXPECT_EQ(reports[0].s, "inst #7");
    EXPECT_EQ(reports[0].u, QString::fromUtf8("Zofia Żak"));
    EXPECT_EQ(reports[0].sv, "2046");
    EXPECT_EQ(reports[0].dv, "7");
    EXPECT_EQ(reports[0].text, r.d);

    ASSERT_EQ(FetchText(bugAddress(ref, Report {})), "OK");
    // reports()[0] is the newest, so this reads the default report with n "0": type 0, question 0.
    EXPECT_EQ(ref.reports()[0].type, 0);
    EXPECT_EQ(ref.reports()[0].question, 0);
}

TEST(BugReports, DailyLimitPerInstallation)
{
    ReferenceServer ref;
    ref.setDailyReportLimit(3);
    const qint64 start = 1700000000;
    ref.setTime(start);
    Report mine;
    mine.s = "mine";
    // A copy of mine with a five-character text, which is refused as LEN.
    Report refused = mine;
    refused.d = "short";

    // If refusals counted, the limit of 3 would be reached before the third OK.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FetchText(bugAddress(ref, refused)), "LEN");  // refusals do not count
        EXPECT_EQ(FetchText(bugAddress(ref, mine)), "OK");
    }
    EXPECT_EQ(FetchText(bugAddress(ref, mine)), "FLOOD");
    Report other;
    other.s = "other";
    // The limit is per installation: another s still passes.
    EXPECT_EQ(FetchText(bugAddress(ref, other)), "OK");

    // One second before 24 hours after the first report the limit holds; at exactly 24 hours the
    // window has passed.
    ref.setTime(start + 24 * 3600 - 1);
    EXPECT_EQ(FetchText(bugAddress(ref, mine)), "FLOOD");
    ref.setTime(start + 24 * 3600);
    EXPECT_EQ(FetchText(bugAddress(ref, mine)), "OK");
    // Stored: three of mine, one other, and the last of mine.
    EXPECT_EQ(ref.reports().size(), 5u);
}

TEST(BugReports, StorageFailureAnswersError)
{
    ReferenceServer ref;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(ref.dataDir()).filePath("server.sqlite").toUtf8().constData(), &db), SQLITE_OK);
    // Dropping the reports table makes storing the next report fail.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE reports", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // A storage failure is answered with ERROR, distinct from PARAM, LEN and FLOOD.
    EXPECT_EQ(FetchText(bugAddress(ref, Report {})), "ERROR");
}

TEST(BugReports, ListingShowsNewestFirst)
{
    ReferenceServer ref;
    for (const char* text : {"Pierwsze zgłoszenie", "Drugie zgłoszenie", "Trzecie zgłoszenie\r\nw dwóch liniach"}) {
        Report r;
        r.d = QString::fromUtf8(text);
        // Only the second report names a question, so only it must mention number 17.
        r.n = r.d.startsWith("Drugie") ? "17" : "0";
        ASSERT_EQ(FetchText(bugAddress(ref, r)), "OK");
    }
    const QString listing = server::formatReports(ref.reports());
    // Reports are numbered 1 to 3 by arrival; the comma fixes the header form.
    const qsizetype third = listing.indexOf(QString::fromUtf8("Zgłoszenie 3,"));
    const qsizetype second = listing.indexOf(QString::fromUtf8("Zgłoszenie 2,"));
    const qsizetype first = listing.indexOf(QString::fromUtf8("Zgłoszenie 1,"));
    // Only third is asserted to be found; the comparisons below then force second and first to
    // appear after it.
    ASSERT_GE(third, 0);
    EXPECT_LT(third, second);
    EXPECT_LT(second, first);
    // Each line of a multi-line text is indented with "  | ".
    EXPECT_TRUE(listing.contains(QString::fromUtf8("  | Trzecie zgłoszenie\n  | w dwóch liniach\n")));
    EXPECT_TRUE(listing.contains(QString::fromUtf8("błąd w pytaniu nr 17")));
    EXPECT_TRUE(listing.contains(QString::fromUtf8("instalacja: inst, użytkownik: Jan, program: 2046, baza: 7")));
    EXPECT_EQ(server::formatReports({}), QString::fromUtf8("Brak zgłoszeń.\n"));
}

// The path and query of an address as the program sends them.
std::string targetOf(const ReferenceServer& ref, const QString& address)
{
    // The address is encoded as the program would encode it, and the base URL's length is cut off,
    // leaving the path and query for handle().
    return EncodeUrl(address).mid(ref.url().size()).toStdString();
}

// The maker's log says why a report was refused; the program only gets the keyword.
TEST(BugReports, RefusalsCarryTheirReasonForTheLog)
{
    ReferenceServer ref;
    // With a limit of 1, the accepted sixth case makes the seventh a FLOOD.
    ref.setDailyReportLimit(1);
    struct Case {
        Report report;
        const char* answer;
        const char* note;  // after "zgłoszenie odrzucone: "; empty: accepted
    };
    // The length notes use the Polish noun forms: one for 2 and another for 6 and 501.
    const Case cases[] = {
        {withCheck("X"), "PARAM", "zła wartość kontrolna"},
        {withText("ab"), "LEN", "treść ma 2 znaki, a musi mieć od 10 do 500"},
        {withText("krótko"), "LEN", "treść ma 6 znaków, a musi mieć od 10 do 500"},
        {withText(QString(501, 'x')), "LEN", "treść ma 501 znaków, a musi mieć od 10 do 500"},
        {withNumber("x"), "PARAM", "numer pytania nie jest liczbą nieujemną"},
        {Report {}, "OK", ""},
        {Report {}, "FLOOD", "dzienny limit, 1 zgłoszenie z tej instalacji w ciągu 24 godzin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // handle() returns the body together with the log note, which an HTTP client never
        // receives.
        const server::ServerReply reply = ref.handle(targetOf(ref, bugAddress(ref, c.report)));
        EXPECT_EQ(reply.body, c.answer);
        // An empty note marks an accepted report and expects an empty log note.
        EXPECT_EQ(reply.logNote,
                  *c.note ? QString::fromUtf8("zgłoszenie odrzucone: ") + QString::fromUtf8(c.note) : QString());
    }
    // n is missing and k is wrong as well, yet the note names the missing parameter.
    const server::ServerReply missing = ref.handle("/script_bug.php?s=inst&u=&sv=2046&dv=7&k=x&d=0123456789");
    EXPECT_EQ(missing.body, "PARAM");
    EXPECT_EQ(missing.logNote, QString::fromUtf8("zgłoszenie odrzucone: brak parametru „n”"));
}

// A stored report holds whatever a client sent, and the listing goes to the maker's
// terminal: no escape sequence or other control character may reach it. The line
// breaks of the text (CR LF from the program, a lone LF or CR from anyone else)
// each start an indented line of their own.
TEST(BugReports, ListingShowsNoControlCharacters)
{
    ReferenceServer ref;
    Report r;
    r.s = QString::fromUtf8("inst\x1B[2J");
    r.u = QString::fromUtf8("Jan\x07") + QChar(0x9B) + "31m";  // BEL, and CSI in its one-character form
    // Control bytes are mixed with each kind of line break (CR LF, a lone CR, a lone LF) and a
    // tab.
    r.d = QString::fromUtf8("Linia\x1B]0;tytuł\x07 pierwsza\r\ndruga\tz tabulatorem\rtrzecia\nczwarta\x7F");
    ASSERT_EQ(FetchText(bugAddress(ref, r)), "OK");

    const QString listing = server::formatReports(ref.reports());
    // Every UTF-16 unit is checked: only LF and printable units pass, so units below 0x20 and
    // those from 0x7F to 0x9F fail.
    for (const QChar c : listing) {
        const char16_t u = c.unicode();
        EXPECT_TRUE(u == '\n' || (u >= 0x20 && !(u >= 0x7F && u <= 0x9F))) << "U+" << std::hex << int(u);
    }
    // Each control character becomes a single '?', including the one-unit form in u.
    EXPECT_TRUE(listing.contains(QString::fromUtf8("instalacja: inst?[2J, użytkownik: Jan??31m,")))
        << listing.toStdString();
    // The tab becomes '?', and CR LF, a lone CR and a lone LF each start a new indented line.
    EXPECT_TRUE(listing.contains(QString::fromUtf8("  | Linia?]0;tytuł? pierwsza\n"
                                                   "  | druga?z tabulatorem\n"
                                                   "  | trzecia\n"
                                                   "  | czwarta?\n")))
        << listing.toStdString();
}

}  // namespace
}  // namespace qm
