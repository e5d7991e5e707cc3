// Writes the generated seed corpora of the fuzz targets, one folder per target:
//     quizmaro-fuzz-seeds data/baza.ini OUTDIR
// The seeds are made from the demo database's source and the tests' sample
// database, in every form a target reads (source, working copy, database file),
// and from requests composed by the program's own address functions. Small, hand
// written seeds are kept as text files in fuzz/seeds/.
#include "base/Ansi.h"
#include "base/ReportCheck.h"
#include "base/Settings.h"
#include "base/UrlEncoding.h"
#include "base/WorkingCopy.h"
#include "model/OnlineRules.h"
#include "model/ReportRules.h"
#include "model/StartupFacts.h"
#include "support/TestFiles.h"

#include "HistoryInput.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdio>

namespace {

// Set once by main from its second argument before any write; every seed file lands in a folder
// for its target below it.
QString g_outDir;

// Makes the target's folder with any missing parents, then truncates and writes the file. On a
// failed open or a short write it prints the file's name and ends the process with status 1, so
// the generator stops at the first seed it cannot write.
void write(const QString& target, const QString& name, const QByteArray& bytes)
{
    const QString dir = g_outDir + QLatin1Char('/') + target;
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Little-endian UTF-16 with no byte order mark: the low byte of each code unit, then the high
// byte. For example, 'ą' (U+0105) gives 0x05 0x01. A character outside the basic plane comes out
// as its two surrogate units.
QByteArray utf16(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        out += static_cast<char>(c.unicode() & 0xFF);
        out += static_cast<char>(c.unicode() >> 8);
    }
    return out;
}

// The source cut into pieces of a few sections each, at section headers: a whole
// database would make every fuzz input as large as it.
QStringList slices(const QString& source)
{
    // A slice runs at least this many characters from its start, then on to the next line that
    // begins with '['.
    constexpr qsizetype kSliceChars = 1200;
    QStringList out;
    qsizetype begin = 0;
    while (begin < source.size()) {
        // The search starts 1200 characters past the slice's start. One past the match keeps the
        // '\n' in this slice and starts the next one at the '['. For example, a header found at
        // 1500 gives a slice of characters 0 to 1500 and the next begins at 1501. When no header
        // follows, the rest of the source is the last slice.
        qsizetype end = source.indexOf(QLatin1String("\n["), begin + kSliceChars);
        end = end < 0 ? source.size() : end + 1;
        out << source.mid(begin, end - begin);
        begin = end;
    }
    return out;
}

// One database text in every form: the UTF-8 and Windows-1250 sources, the working
// copy (CR LF) and the scrambled database file.
void writeDatabaseForms(const QString& name, const QString& text)
{
    // The scrambled file is made from the Windows-1250 bytes with their LF line ends; only the
    // working copy gets CR LF.
    const QByteArray ansi = qm::encodeAnsi(text);
    QByteArray workingCopy = ansi;
    workingCopy.replace("\n", "\r\n");
    const QByteArray database = qm::scramble(ansi);
    // database_tool gets all three forms, ini only the working copy, working_copy only the
    // scrambled file.
    write(QStringLiteral("database_tool"), name + QStringLiteral("-utf8.ini"), text.toUtf8());
    write(QStringLiteral("database_tool"), name + QStringLiteral("-cp1250.ini"), ansi);
    write(QStringLiteral("database_tool"), name + QStringLiteral(".db"), database);
    write(QStringLiteral("ini"), name + QStringLiteral(".dbx"), workingCopy);
    write(QStringLiteral("working_copy"), name + QStringLiteral(".db"), database);
}

QByteArray request(const QString& address)
{
    // The request line carries what follows the host.
    const QString encoded = qm::EncodeUrl(address);
    const qsizetype path = encoded.indexOf(QLatin1Char('/'), encoded.indexOf(QLatin1String("://")) + 3);
    return "GET " + encoded.mid(path).toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:8046\r\nAccept: */*\r\n\r\n";
}

void writeRequests()
{
    const QString server = QStringLiteral("http://127.0.0.1:8046");
    // The user name and path hold Polish letters, '&', '=', '#', blanks and backslashes, so that
    // the seeds show how each of them is encoded in an address.
    qm::StartupFacts facts;
    facts.InstallationId = QStringLiteral("3F2A-77C1-INST");
    facts.UserName = QStringLiteral("Zażółć Gęślą&Jaźń=1");
    facts.SoftwareVersion = qm::kSoftwareVersion;
    facts.DatabaseVersion = 7;
    facts.DatabasePath = QStringLiteral("C:\\Program Files\\Quizmaro #2\\baza.db");
    const QString key = qm::reportKeyFromEnvironment();
    // The check value is computed from the installation id and whatever key the environment gives,
    // so the two bug-report seeds depend on the environment the generator runs in.
    const QString check = qm::reportCheckValue(facts.InstallationId, key);
    const QString text = QStringLiteral("Pytanie 12: odpowiedź „b” & „c” = 50% + ?\nDruga linia zgłoszenia.");

    const QList<std::pair<QString, QString>> addresses = {
        {QStringLiteral("log"), qm::statusReportAddress(server, facts)},
        {QStringLiteral("update"), qm::updateRequestAddress(server, facts)},
        {QStringLiteral("bug-program"),
         qm::composeReportRequest(server, qm::kReportTypeProgram, QStringLiteral("0"), facts, check, text)},
        {QStringLiteral("bug-question"),
         qm::composeReportRequest(server, qm::kReportTypeQuestion, QStringLiteral("0012"), facts, check, text)},
        {QStringLiteral("recovery"), qm::recoveryDownloadAddress(server)},
        {QStringLiteral("published"), server + QStringLiteral("/published/baza_13.db")},
        {QStringLiteral("advert"), server + QStringLiteral("/reklamy/ad1.jpg")},
        {QStringLiteral("help"), server + QStringLiteral("/index.php/pomoc")},
    };
    // Each address gives two seeds: the HTTP request for the server target and the address itself
    // as UTF-16 for encode_url.
    for (const auto& [name, address] : addresses) {
        write(QStringLiteral("server"), name + QStringLiteral(".http"), request(address));
        write(QStringLiteral("encode_url"), name + QStringLiteral(".utf16"), utf16(address));
    }
    // Two requests on one connection.
    write(QStringLiteral("server"), QStringLiteral("pipelined.http"),
          request(qm::updateRequestAddress(server, facts)) + request(qm::recoveryDownloadAddress(server)));
    // Forms the program never sends but a client on the network may.
    const QList<std::pair<QString, QByteArray>> others = {
        {QStringLiteral("head"), "HEAD /baza_demo.db HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        {QStringLiteral("http10"), "GET /script_update.php?s=a&sv=2046&dv=1 HTTP/1.0\r\n\r\n"},
        {QStringLiteral("range"), "GET /published/baza_13.db HTTP/1.1\r\nHost: x\r\nRange: bytes=4-9,-3\r\n\r\n"},
        {QStringLiteral("range-one"), "GET /reklamy/ad1.jpg HTTP/1.1\r\nHost: x\r\nRange: bytes=2-5\r\n\r\n"},
        {QStringLiteral("range-suffix"), "GET /baza_demo.db HTTP/1.1\r\nHost: x\r\nRange: bytes=-7\r\n\r\n"},
        {QStringLiteral("range-past-end"),
         "HEAD /published/baza_13.db HTTP/1.1\r\nHost: x\r\nRange: bytes=99999-\r\n\r\n"},
        {QStringLiteral("range-if-range"),
         "GET /published/baza_13.db.note HTTP/1.1\r\nHost: x\r\nRange: bytes=0-3\r\nIf-Range: \"a\"\r\n\r\n"},
        {QStringLiteral("range-many"),
         "GET /reklamy/ad1.jpg HTTP/1.1\r\nHost: x\r\nRange: bytes=0-,0-,0-,0-,0-,0-,0-,0-,1-2,-1\r\n\r\n"},
        {QStringLiteral("post"), "POST /script_bug.php HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nn=0&s"},
        {QStringLiteral("chunked"),
         "POST /script_log.php?online HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
        {QStringLiteral("absolute"), "GET http://127.0.0.1:8046/reklamy/ad1.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        {QStringLiteral("traversal"), "GET /published/..%2Fserver.ini HTTP/1.1\r\nHost: x\r\n\r\n"},
        {QStringLiteral("signature"), "GET /published/baza_13.db.sig HTTP/1.1\r\nHost: x\r\n\r\n"},
        {QStringLiteral("withdrawn"), "GET /published/..%2Fwithdrawn%2Fbaza_14.db HTTP/1.1\r\nHost: x\r\n\r\n"},
    };
    // These are written byte for byte, without going through the program's address encoding.
    for (const auto& [name, bytes] : others)
        write(QStringLiteral("server"), name + QStringLiteral(".http"), bytes);
}

// Histories as the program records them, and changed where a damaged or foreign
// file would differ (HistoryInput.h).
void writeHistoryChanges()
{
    using qm::fuzz::historyChange;
    using qm::fuzz::historyColumn;
    using qm::fuzz::HistoryValue;
    // Builds one change that stores an integer in the named column of the row at the given offset.
    const auto integer = [](const char* table, const char* column, int row, qint64 value) {
        return historyChange(historyColumn(table, column), HistoryValue::Integer, row, value);
    };
    // Byte 0 of 0x07 records four tests (bits 0-1 give 3, plus one) and two checks (bit 2). No
    // changes follow, so the history is read back as recorded.
    write(QStringLiteral("history"), QStringLiteral("as-recorded"), QByteArray(1, '\x07'));
    // Four tests and no checks; the first test's errors become a billion, far beyond the length of
    // a test.
    write(QStringLiteral("history"), QStringLiteral("a-billion-errors"),
          QByteArray(1, '\x03') + integer("tests", "errors", 0, 1'000'000'000));
    // Tallies pushed to INT_MAX in the first two rows, so that any sum over them would overflow an
    // int.
    write(QStringLiteral("history"), QStringLiteral("tallies-at-the-top-of-int"),
          QByteArray(1, '\x07') + integer("question_tallies", "test_answers", 0, INT_MAX)
              + integer("question_tallies", "test_wrong", 0, INT_MAX)
              + integer("question_tallies", "test_answers", 1, INT_MAX));
    // Two tests and no checks. The second test gets -5 seconds used. The first test's errors get
    // text of eight bytes, the value's bytes low first with six of them zero. The fourth answer's
    // verdict becomes NULL.
    write(QStringLiteral("history"), QStringLiteral("time-and-text"),
          QByteArray(1, '\x01') + integer("tests", "seconds_used", 1, -5)
              + historyChange(historyColumn("tests", "errors"), HistoryValue::Text, 0, 0x3131)
              + historyChange(historyColumn("answers", "verdict"), HistoryValue::Null, 3, 0));
}

}  // namespace

int main(int argc, char** argv)
{
    // Status 2 for wrong usage, 1 when the demo source cannot be read.
    if (argc != 3) {
        std::fprintf(stderr, "usage: quizmaro-fuzz-seeds baza.ini OUTDIR\n");
        return 2;
    }
    QFile demoFile(QString::fromLocal8Bit(argv[1]));
    if (!demoFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString demo = QString::fromUtf8(demoFile.readAll());
    g_outDir = QString::fromLocal8Bit(argv[2]);

    writeDatabaseForms(QStringLiteral("sample"), qm::test::sampleDatabaseIni(4));
    const QStringList pieces = slices(demo);
    // Names are zero-padded to two digits from 1: demo-01, demo-02, and so on.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        writeDatabaseForms(QStringLiteral("demo-%1").arg(i + 1, 2, 10, QLatin1Char('0')), pieces[i]);

    // Polish text for the code page, as database bytes and as typed text.
    const QStringList lines = demo.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size() && i < 40; i += 8) {
        write(QStringLiteral("code_page"), QStringLiteral("line-%1.cp1250").arg(i), qm::encodeAnsi(lines[i]));
        write(QStringLiteral("code_page"), QStringLiteral("line-%1.utf16").arg(i), utf16(lines[i]));
    }

    // Answers in the other character sets a reply may name.
    write(QStringLiteral("answers"), QStringLiteral("message-cp1250"),
          "text/plain; charset=\"windows-1250\"\n"
              + qm::encodeAnsi(QStringLiteral("Posiadasz najnowszą wersję bazy pytań.")));
    // Each answer seed is a content-type line naming a character set, then a body encoded in it:
    // Windows-1250 in the seed above, little-endian UTF-16 here.
    write(QStringLiteral("answers"), QStringLiteral("notice-utf16"),
          "text/plain;charset=UTF-16LE\n" + utf16(QStringLiteral("UPDB")));

    writeRequests();
    writeHistoryChanges();
    return 0;
}
