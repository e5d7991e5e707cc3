// FetchText and DownloadFile against real loopback endpoints, well-behaved and not.
#include "network/Http.h"

#include "support/LocalServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace qm {
namespace {

using test::LocalServer;

// Only parameters after the media type count: the name matches in any case, quotes and spaces
// around '=' are dropped, and a bare "charset=..." with no media type, no parameter or an empty
// header all give an empty string.
TEST(ContentTypeCharset, FindsTheParameter)
{
    EXPECT_EQ(charsetOfContentType("text/plain; charset=utf-8"), "utf-8");
    EXPECT_EQ(charsetOfContentType("text/plain;CHARSET=\"Windows-1250\""), "Windows-1250");
    EXPECT_EQ(charsetOfContentType("text/html; format=flowed ; charset = iso-8859-2"), "iso-8859-2");
    EXPECT_EQ(charsetOfContentType("text/plain"), QString());
    EXPECT_EQ(charsetOfContentType(QString()), QString());
    EXPECT_EQ(charsetOfContentType("charset=utf-8"), QString());  // a media type, not a parameter
}

// ---------------------------------------------------------------- values arrive as typed

TEST(QueryValues, ArriveAtTheServerExactlyAsTyped)
{
    // The values mix characters that would end or split a query field (&, =, #, +, %), Polish
    // letters, CR LF, DEL, a character outside the BMP, code points 0x80 and 0xFF, kQueryValueMark
    // followed by '+', and an empty string.
    const std::vector<QString> values = {
        "a&b=c#d%e+f",
        QString::fromUtf8("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ"),
        "two words",
        "line one\r\nline two",
        "?x=1/y:z|w",
        QString::fromUtf8("Czy odpowiedź B? A może C?"),
        QString("del") + QChar(0x7F),
        "*<>[]!$'(),;@~",
        "%26%zz%",
        QString::fromUtf8("\U0001F600"),
        QString(QChar(kQueryValueMark)) + "+",
        QString(QChar(0x80)) + QChar(0xFF),
        QString(),
    };

    LocalServer server;
    std::map<std::string, std::string> received;
    // received is reset on each request, so every pass of the loop sees only its own parameters.
    server.get("/echo", [&](const httplib::Request& request, httplib::Response& response) {
        received = {};
        for (const auto& [key, value] : request.params)
            received[key] = value;
        response.set_content("OK", "text/plain");
    });
    server.start();

    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // The value sits between a bare flag and a later field, so a missing escape shows as a
        // lost or extra parameter, not only a changed value.
        EXPECT_EQ(FetchText(server.url("/echo?online&d=") + EscapeQueryValue(value) + "&n=1"), "OK");
        // "online" has no '=' but must still arrive as a parameter of its own.
        EXPECT_EQ(received.count("online"), 1u);
        EXPECT_EQ(received["d"], value.toStdString());
        EXPECT_EQ(received["n"], "1");
    }
}

TEST(QueryValues, BackslashArrivesAsSlash)
{
    LocalServer server;
    std::string received;
    server.get("/echo",
               [&](const httplib::Request& request, httplib::Response&) { received = request.get_param_value("d"); });
    server.start();

    // The path holds backslashes, spaces and no other special characters.
    FetchText(server.url("/echo?d=") + EscapeQueryValue(QString::fromUtf8("C:\\Program Files\\Quizmaro 2012\\")));
    EXPECT_EQ(received, "C:/Program Files/Quizmaro 2012/");
    // EscapeQueryValue turns each backslash into '/' and sends spaces as %20, as the raw request
    // target shows.
    EXPECT_EQ(server.lastTarget(), "/echo?d=C:/Program%20Files/Quizmaro%202012/");
}

TEST(FetchText, SendsTheEncodedAddress)
{
    LocalServer server;
    server.reply("/script_log.php", 200, "");
    server.start();

    // The name and path are appended unescaped, so FetchText itself encodes the address: letters
    // beyond ASCII as UTF-8 percent escapes, spaces as %20 and backslashes as '/'.
    FetchText(server.url("/script_log.php?online&s=id&u=") + QString::fromUtf8("Józef") + "&d=C:\\ą b\\");
    EXPECT_EQ(server.lastTarget(), "/script_log.php?online&s=id&u=J%C3%B3zef&d=C:/%C4%85%20b/");
}

// ---------------------------------------------------------------- text replies

struct ReplyCase {
    const char* name;
    std::string body;
    std::string contentType;
    QString expected;
};

// gtest picks up this overload to name a failing parameter by its name instead of printing the
// struct's bytes.
void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class FetchTextReplies : public ::testing::TestWithParam<ReplyCase> {};

// Each case serves one body under one Content-Type and checks the text FetchText decodes from it.
TEST_P(FetchTextReplies, DecodesTheBodyByItsCharset)
{
    LocalServer server;
    server.reply("/t", 200, GetParam().body, GetParam().contentType);
    server.start();
    EXPECT_EQ(FetchText(server.url("/t")), GetParam().expected);
}

// The string literal is stored as UTF-8, so these are the UTF-8 bytes the cases serve.
const std::string kPolishUtf8 = "Posiadasz najnowszą wersję";

// With no charset, or one not known, the body is read as Latin-1, one character per byte; a
// Windows-1250 body decodes to the same text as the UTF-8 one; nothing is trimmed, and an empty
// body or a missing Content-Type still gives back the bytes as text.
INSTANTIATE_TEST_SUITE_P(
    Charsets, FetchTextReplies,
    ::testing::Values(ReplyCase {"Utf8", kPolishUtf8, "text/plain; charset=utf-8",
                                 QString::fromUtf8("Posiadasz najnowszą wersję")},
                      ReplyCase {"QuotedUpperCaseUtf8", kPolishUtf8, "text/plain; charset=\"UTF-8\"",
                                 QString::fromUtf8("Posiadasz najnowszą wersję")},
                      // "ą" is C4 85 and "ę" C4 99 in UTF-8: read byte by byte they become two
                      // characters each.
                      ReplyCase {"NoCharsetReadsBytePerCharacter", kPolishUtf8, "text/plain",
                                 QString::fromLatin1("Posiadasz najnowsz\xC4\x85 wersj\xC4\x99")},
                      ReplyCase {"UnknownCharsetReadsBytePerCharacter", kPolishUtf8, "text/plain; charset=x-unheard-of",
                                 QString::fromLatin1("Posiadasz najnowsz\xC4\x85 wersj\xC4\x99")},
                      ReplyCase {"Windows1250", "Posiadasz najnowsz\xB9 wersj\xEA", "text/plain; charset=windows-1250",
                                 QString::fromUtf8("Posiadasz najnowszą wersję")},
                      ReplyCase {"NotTrimmed", " UPSV\r\n", "text/plain; charset=utf-8", " UPSV\r\n"},
                      ReplyCase {"EmptyBody", "", "text/plain; charset=utf-8", ""},
                      ReplyCase {"NoContentType", "UPDB", "", "UPDB"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- failures

// Short limits so that a silent server fails the request within a second or two.
class HttpFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timeouts are process-wide, so they are saved here and restored in TearDown for the
        // tests that follow.
        m_saved = httpTimeouts();
        setHttpTimeouts({1, 1});
    }
    void TearDown() override { setHttpTimeouts(m_saved); }

    LocalServer server;

private:
    HttpTimeouts m_saved;
};

// Any status but 200 fails, and so do redirects, since they are not followed; a body cut short and
// a server that never answers fail too, the latter within the 1 s limits.
TEST_F(HttpFailures, FetchTextThrowsOnEveryKindOfFailure)
{
    server.reply("/missing", 404, "OK");
    server.reply("/error", 500, "OK");
    server.redirect("/moved", "/ok", "OK");
    server.redirect("/moved-for-good", "/ok", "OK", 301);
    server.reply("/ok", 200, "OK");
    server.brokenOff("/broken", "UP", 100);
    server.hang("/silent");
    server.start();

    for (const char* path : {"/missing", "/error", "/moved", "/moved-for-good", "/broken", "/silent"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(FetchText(server.url(path)), HttpError);
    }
    // The redirect target was never asked for.
    for (const std::string& target : server.targets())
        EXPECT_NE(target, "/ok");
}

TEST_F(HttpFailures, FetchTextThrowsWhenNobodyListens)
{
    // closedPort gives a port nobody listens on, so the connection itself is refused.
    EXPECT_THROW(FetchText(QStringLiteral("http://127.0.0.1:%1/script_log.php").arg(LocalServer::closedPort())),
                 HttpError);
}

TEST_F(HttpFailures, OnlyHttpIsSpoken)
{
    server.reply("/ok", 200, "OK");
    server.start();
    const QString ftp = QStringLiteral("ftp://127.0.0.1:%1/ok").arg(server.port());
    EXPECT_THROW(FetchText(ftp), HttpError);
    // ftp, file and an empty address are refused before any request is sent, as the request count
    // of zero shows.
    EXPECT_THROW(FetchText("file:///etc/hostname"), HttpError);
    EXPECT_THROW(FetchText(QString()), HttpError);
    EXPECT_EQ(server.requestCount(), 0);

    QTemporaryDir dir;
    // DownloadFile reports the same refusal as false, and nothing of the local file ends up in the
    // target.
    EXPECT_FALSE(DownloadFile("file:///etc/hostname", dir.filePath("copy")));
    EXPECT_TRUE(test::readFile(dir.filePath("copy")).isEmpty());
}

// ---------------------------------------------------------------- downloads

class Downloads : public HttpFailures {
protected:
    // Every download in these tests writes the same file in a fresh temporary folder, removed with
    // the fixture.
    QString target() const { return m_dir.filePath("baza_new.db"); }
    QByteArray downloaded() const { return test::readFile(target()); }

    QTemporaryDir m_dir;
};

// Byte i is (7i + i/256) & 0xFF, so zero bytes and every byte value occur and the pattern shifts
// every 256 bytes; e.g. byte 300 is (2100 + 1) & 0xFF = 53.
QByteArray binaryPayload(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

TEST_F(Downloads, SavesTheBodyByteForByte)
{
    const QByteArray payload = binaryPayload(300 * 1024);
    server.reply("/baza_demo.db", 200, payload.toStdString(), "application/octet-stream");
    server.start();

    // 300 KiB of binary data, zero bytes included, must be written exactly, with no text
    // conversion.
    ASSERT_TRUE(DownloadFile(server.url("/baza_demo.db"), target()));
    EXPECT_EQ(downloaded(), payload);
}

// The one who started a transfer can stop it while bytes are still coming: it ends
// as a failure, with only what had arrived. Without the stop, this reply (a byte
// every 50 ms) would arrive whole in a second.
TEST_F(Downloads, AStopEndsATransferInFlight)
{
    const std::string body(20, 'x');
    server.trickle("/obrazy/1.png", body, std::chrono::milliseconds(50));
    server.start();

    std::atomic<bool> stop {false};
    // The download runs on its own thread so that this thread can set the stop flag while it is
    // running.
    std::future<bool> done = std::async(std::launch::async, [&] {
        return DownloadFile(server.url("/obrazy/1.png"), target(), TransferLimits::picture(), &stop);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits, for at most 10 s, until the server has seen the request, so that the stop comes while
    // bytes are still arriving.
    while (server.requestCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(server.requestCount(), 1);
    stop = true;
    EXPECT_FALSE(done.get());
    // The file keeps only what arrived before the stop, fewer than the 20 bytes sent.
    EXPECT_LT(downloaded().size(), static_cast<qsizetype>(body.size()));

    // A flag set before the start: nothing is fetched at all.
    EXPECT_FALSE(DownloadFile(server.url("/obrazy/1.png"), target(), TransferLimits::picture(), &stop));
}

TEST_F(Downloads, ReplacesAnExistingLongerFile)
{
    // A 5000-byte file must be cut down, not overwritten at its start, or "JPEG" would be followed
    // by 4996 'x's.
    test::writeFile(target(), QByteArray(5000, 'x'));
    server.reply("/ad1.jpg", 200, "JPEG", "image/jpeg");
    server.start();

    ASSERT_TRUE(DownloadFile(server.url("/ad1.jpg"), target()));
    EXPECT_EQ(downloaded(), "JPEG");
}

TEST_F(Downloads, FailureStatusLeavesAnEmptyFile)
{
    // A failing status, also one reached through a redirect that is not followed, leaves the
    // target existing but empty: neither the old contents nor the error body stay.
    test::writeFile(target(), "old contents");
    server.reply("/missing.db", 404, "Not here");
    server.redirect("/moved.db", "/missing.db", "Moved");
    server.start();

    for (const char* path : {"/missing.db", "/moved.db"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DownloadFile(server.url(path), target()));
        EXPECT_TRUE(QFileInfo::exists(target()));
        EXPECT_EQ(downloaded(), QByteArray());
    }
}

TEST_F(Downloads, BrokenOffTransferLeavesThePartThatArrived)
{
    server.brokenOff("/half.db", "first half", 20);
    server.start();

    EXPECT_FALSE(DownloadFile(server.url("/half.db"), target()));
    // The part that arrived stays in the file even though the download reports failure.
    EXPECT_EQ(downloaded(), "first half");
}

TEST_F(Downloads, SilentServerFailsAndLeavesAnEmptyFile)
{
    server.hang("/silent.db");
    server.start();

    EXPECT_FALSE(DownloadFile(server.url("/silent.db"), target()));
    // A server that never answers also leaves the target empty, as a failing status does.
    EXPECT_EQ(downloaded(), QByteArray());
}

TEST_F(Downloads, NoConnectionOrNoAddressFails)
{
    EXPECT_FALSE(
        DownloadFile(QStringLiteral("http://127.0.0.1:%1/baza_demo.db").arg(LocalServer::closedPort()), target()));
    EXPECT_EQ(downloaded(), QByteArray());
    // An update answer that starts with "|" names no address at all.
    EXPECT_FALSE(DownloadFile(QString(), target()));
}

TEST_F(Downloads, UnwritableTargetFailsBeforeAnyRequest)
{
    server.reply("/baza_demo.db", 200, "data");
    server.start();

    // A target that cannot be opened, in a missing folder or being a folder itself, fails before
    // the server is contacted, so no request is counted.
    EXPECT_FALSE(DownloadFile(server.url("/baza_demo.db"), m_dir.filePath("no/such/dir/baza_new.db")));
    EXPECT_FALSE(DownloadFile(server.url("/baza_demo.db"), m_dir.path()));  // a directory
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(Downloads, AddressIsUsedUnchanged)
{
    // The pattern matches any path, so the test checks only the address the server receives.
    server.get(R"(/.*)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("x", "application/octet-stream");
    });
    server.start();

    ASSERT_TRUE(DownloadFile(server.url("/published/baza%2012.db?v=1+2"), target()));
    // The %20 and '+' arrive as written; DownloadFile does not re-encode the address.
    EXPECT_EQ(server.lastTarget(), "/published/baza%2012.db?v=1+2");
}

TEST_F(Downloads, WorksFromAWorkerThread)
{
    const QByteArray payload = binaryPayload(1000);
    server.reply("/ad2.jpg", 200, payload.toStdString(), "image/jpeg");
    server.reply("/text", 200, "UPDB");
    server.start();

    const QString url = server.url("/ad2.jpg");
    const QString path = target();
    // Both helpers are called on a thread-pool thread; the lambdas capture plain strings by value
    // and result() waits for each.
    EXPECT_TRUE(QtConcurrent::run([url, path] { return DownloadFile(url, path); }).result());
    EXPECT_EQ(downloaded(), payload);
    const QString textUrl = server.url("/text");
    EXPECT_EQ(QtConcurrent::run([textUrl] { return FetchText(textUrl); }).result(), "UPDB");
}

// ---------------------------------------------------------------- deadlines and size caps

TEST(TransferLimitsTest, ThePresetsOfTheProgram)
{
    // Presets: text 20 s and 64 KiB, database 120 s and 64 MiB, picture 30 s and 2 MiB.
    struct Case {
        const char* name;
        TransferLimits limits;
        int deadlineSeconds;
        qint64 maxBytes;
    };
    const Case cases[] = {
        {"text", TransferLimits::text(), 20, 64 * 1024},
        {"database", TransferLimits::database(), 120, 64 * 1024 * 1024},
        {"picture", TransferLimits::picture(), 30, 2 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.limits.deadlineSeconds, c.deadlineSeconds) << c.name;
        EXPECT_EQ(c.limits.maxBytes, c.maxBytes) << c.name;
    }
}

// Every deadline a hundredth of the program's (a text request gets 0.2 s); the
// connection and stall limits stay as they are, so that only a deadline can end a
// reply that keeps trickling.
class HttpLimits : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = httpTimeouts();
        // The third field scales every deadline: 0.01 gives text 0.2 s, picture 0.3 s and database
        // 1.2 s, while connect and stall keep their saved values.
        setHttpTimeouts({m_saved.connectSeconds, m_saved.stallSeconds, 0.01});
    }
    void TearDown() override { setHttpTimeouts(m_saved); }

    QString target() const { return m_dir.filePath("plik"); }
    // The size of the file as found on disk, 0 if it is empty.
    qint64 targetSize() const { return QFileInfo(target()).size(); }

    LocalServer server;
    QTemporaryDir m_dir;

private:
    HttpTimeouts m_saved;
};

TEST_F(HttpLimits, ATricklingReplyEndsAtTheDeadline)
{
    // A byte every 50 ms: 5 s for the whole reply, far past every deadline here
    // (0.2 s, 0.3 s, 1.2 s), and never quiet long enough for the stall limit.
    server.trickle("/slow", std::string(100, 'a'), std::chrono::milliseconds(50));
    server.start();

    // FetchText runs under the text deadline, the second call under the picture one, and the
    // third, with no limits passed, under the database one.
    EXPECT_THROW(FetchText(server.url("/slow")), HttpError);
    EXPECT_FALSE(DownloadFile(server.url("/slow"), target(), TransferLimits::picture()));
    EXPECT_FALSE(DownloadFile(server.url("/slow"), target()));
}

TEST_F(HttpLimits, ASlowReplyWithinTheDeadlineIsReadWhole)
{
    // Each byte comes 10 ms after the last, far short of the stall limit.
    server.trickle("/slow", "UPDB", std::chrono::milliseconds(10));
    server.start();
    // 500 s scaled down: 5 s for a reply of 40 ms.
    EXPECT_EQ(FetchText(server.url("/slow"), {500, 64 * 1024}), "UPDB");
}

TEST_F(HttpLimits, ATextReplyPastItsCapFails)
{
    // The cap allows a body of exactly 65536 bytes; one byte more fails whether the length is
    // declared or the body is chunked.
    constexpr size_t kCap = 64 * 1024;
    server.largeBody("/exact-declared", kCap, true);
    server.largeBody("/exact-chunked", kCap, false);
    server.largeBody("/over-declared", kCap + 1, true);
    server.largeBody("/over-chunked", kCap + 1, false);
    server.largeBody("/huge-chunked", 4 * 1024 * 1024, false);
    server.start();

    EXPECT_EQ(FetchText(server.url("/exact-declared"), {500, kCap}).size(), kCap);
    EXPECT_EQ(FetchText(server.url("/exact-chunked"), {500, kCap}).size(), kCap);
    // The program's preset for text replies is the same cap.
    EXPECT_EQ(FetchText(server.url("/exact-chunked"), {500, TransferLimits::text().maxBytes}).size(), kCap);
    // A 4 MiB chunked body fails too, with the explicit limits and with the text preset alike.
    for (const char* path : {"/over-declared", "/over-chunked", "/huge-chunked"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(FetchText(server.url(path), {500, kCap}), HttpError);
        EXPECT_THROW(FetchText(server.url(path), {500, TransferLimits::text().maxBytes}), HttpError);
    }
}

TEST_F(HttpLimits, ADownloadPastItsCapFailsAndKeepsNoMoreThanTheCap)
{
    // The picture preset's byte cap with a deadline of 500 s, scaled to 5 s, so that only size can
    // end these downloads.
    const TransferLimits picture {500, TransferLimits::picture().maxBytes};
    const auto cap = static_cast<size_t>(picture.maxBytes);
    server.largeBody("/exact.jpg", cap, false);
    server.largeBody("/over-chunked.jpg", cap + 1, false);
    server.largeBody("/over-declared.jpg", cap + 1, true);
    // Declared only: the client must refuse it from the header alone.
    server.largeBody("/baza.db", static_cast<size_t>(TransferLimits::database().maxBytes) + 1, true);
    server.start();

    EXPECT_TRUE(DownloadFile(server.url("/exact.jpg"), target(), picture));
    // A body of exactly the cap succeeds and is kept whole.
    EXPECT_EQ(targetSize(), picture.maxBytes);

    // Without a length the body is stopped as soon as it passes the cap.
    EXPECT_FALSE(DownloadFile(server.url("/over-chunked.jpg"), target(), picture));
    // Some bytes may be written before the cap is passed, but never more than the cap.
    EXPECT_LE(targetSize(), picture.maxBytes);

    // A declared length above the cap fails before any of the body is read.
    EXPECT_FALSE(DownloadFile(server.url("/over-declared.jpg"), target(), picture));
    EXPECT_EQ(targetSize(), 0);
    // The database preset refuses its declared 64 MiB plus one byte in the same way, leaving the
    // file empty.
    EXPECT_FALSE(DownloadFile(server.url("/baza.db"), target(), {500, TransferLimits::database().maxBytes}));
    EXPECT_EQ(targetSize(), 0);
}

}  // namespace
}  // namespace qm
