// The reference server against clients that do not behave like the program: bodies
// it never asked for, clients that send or read slowly or not at all, byte ranges,
// a second server on its port.
#include "ServerCore.h"

#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qm {
namespace {

using namespace std::chrono_literals;
using test::ReferenceServer;

// A raw connection to the server on 127.0.0.1, for requests no HTTP client sends.
// Every send and receive gives up after 10 s, so a server that neither reads nor
// closes fails the test instead of hanging it.
class RawConnection {
public:
    explicit RawConnection(int port)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        const timeval limit {10, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(m_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return m_connected; }

    // How many bytes went out before the connection failed (all of them when none).
    size_t send(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        return sent;
    }

    // Everything until the server closes (or the connection breaks).
    std::string receiveAll()
    {
        std::string reply;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::recv(m_fd, buffer, sizeof(buffer), 0)) > 0)
            reply.append(buffer, static_cast<size_t>(n));
        return reply;
    }

private:
    int m_fd;
    bool m_connected = false;
};

// The status of a GET sent like the program sends it, or 0 when no answer came
// within `patience`.
int statusWithin(int port, std::chrono::milliseconds patience,
                 const std::string& target = "/script_update.php?s=x&sv=2046&dv=7")
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(patience);
    client.set_read_timeout(patience);
    const httplib::Result result = client.Get(target);
    return result ? result->status : 0;
}

// ---------------------------------------------------------------- bodies

struct BodyCase {
    const char* name;
    std::string head;  // request line and headers, up to the empty line
    bool chunked;  // the body in chunks of a Transfer-Encoding: chunked
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.name;
}

class Bodies : public ::testing::TestWithParam<BodyCase> {};

constexpr size_t kLargeBody = 64u << 20;

std::string bodyBytes(const BodyCase& c, size_t size)
{
    if (!c.chunked)
        return std::string(size, 'a');
    std::string chunks;
    const std::string chunk(64 * 1024, 'a');
    for (size_t n = 0; n < size; n += chunk.size())
        chunks += "10000\r\n" + chunk + "\r\n";
    return chunks + "0\r\n\r\n";
}

TEST_P(Bodies, SmallBodyIsRefused)
{
    const BodyCase& c = GetParam();
    ReferenceServer ref;
    std::string head = c.head;
    if (!c.chunked)
        head.replace(head.find("LENGTH"), 6, "5");
    RawConnection connection(ref.port());
    ASSERT_TRUE(connection.connected());
    connection.send(head + (c.chunked ? "5\r\nhello\r\n0\r\n\r\n" : "hello"));
    EXPECT_EQ(connection.receiveAll().rfind("HTTP/1.1 413 ", 0), 0u);
}

// The server must stop taking bytes soon after the head: what it does not read
// stays in the kernel's buffers (a few MB at most) until the connection is reset,
// so the client cannot get the whole body out. A server that read the body (or,
// keeping the connection, read it as the next request's line) takes all of it.
TEST_P(Bodies, LargeBodyIsNotTaken)
{
    const BodyCase& c = GetParam();
    ReferenceServer ref;
    std::string head = c.head;
    if (!c.chunked)
        head.replace(head.find("LENGTH"), 6, std::to_string(kLargeBody));
    const std::string body = bodyBytes(c, kLargeBody);
    size_t sent = 0;
    {
        RawConnection connection(ref.port());
        ASSERT_TRUE(connection.connected());
        sent = connection.send(head + body);
    }
    EXPECT_LT(sent, body.size() / 4) << "the server took " << sent << " bytes";
    EXPECT_EQ(statusWithin(ref.port(), 5s), 200) << "the server still answers";
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Bodies,
    ::testing::Values(
        BodyCase {"GetWithLength",
                  "GET /script_update.php?s=x&sv=2046&dv=7 HTTP/1.1\r\nHost: a\r\nContent-Length: LENGTH\r\n\r\n",
                  false},
        BodyCase {"PostWithLength", "POST /script_bug.php HTTP/1.1\r\nHost: a\r\nContent-Length: LENGTH\r\n\r\n",
                  false},
        BodyCase {"PostToUnknownPath", "POST /upload HTTP/1.1\r\nHost: a\r\nContent-Length: LENGTH\r\n\r\n", false},
        BodyCase {"GetChunked", "GET /script_update.php HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
                  true},
        BodyCase {"PutChunked", "PUT /published/baza.db HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
                  true}),
    [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

TEST(RequestHandling, RefusesBodiesAndMethodsBeforeLookingAtThePath)
{
    ReferenceServer ref;
    struct Case {
        const char* method;
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
    };
    const Case cases[] = {
        {"GET", {}, 200},
        {"HEAD", {}, 200},
        {"GET", {{"Content-Length", "0"}}, 200},
        {"GET", {{"content-length", "1"}}, 413},
        {"GET", {{"Content-Length", "x"}}, 413},
        {"GET", {{"TRANSFER-ENCODING", "gzip"}}, 413},
        {"POST", {{"Content-Length", "10"}}, 413},
        {"POST", {}, 405},
        {"DELETE", {}, 405},
        {"get", {}, 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method
                     + (c.headers.empty() ? std::string() : " " + c.headers[0].first + ": " + c.headers[0].second));
        const server::ServerReply reply = ref.handle("/script_update.php?s=x&sv=2046&dv=7", c.method, c.headers);
        EXPECT_EQ(reply.status, c.status);
        if (c.status == 405) {
            EXPECT_EQ(reply.header("Allow"), "GET, HEAD");
        }
        if (c.status == 413) {
            EXPECT_FALSE(reply.logNote.isEmpty());
        }
    }
    EXPECT_TRUE(ref.reports().empty());
}

// ---------------------------------------------------------------- slow clients

enum class Misbehaviour {
    SendsPartOfTheHead,  // then nothing more
    NeverReadsTheReply,  // of a large download
};

struct SlowCase {
    const char* name;
    Misbehaviour misbehaviour;
    int clients;
    std::function<void(server::ServerOptions&)> configure;  // none: the defaults
    // How long the normal request may wait: less than the slow clients would hold it
    // up with the library's own 5 s timeouts and thread count, so only the server's
    // settings can meet it.
    std::chrono::milliseconds patience;
};

void PrintTo(const SlowCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlowClients : public ::testing::TestWithParam<SlowCase> {};

TEST_P(SlowClients, DoNotStallOtherRequests)
{
    const SlowCase& c = GetParam();
    ReferenceServer ref(QString(), c.configure);
    if (c.misbehaviour == Misbehaviour::NeverReadsTheReply)
        ref.setDemoDatabaseBytes(QByteArray(8 << 20, 'x'));  // beyond what the socket buffers take

    // Serving already, so that the slow clients are taken in at once (the library
    // listens with a short backlog); then connected before the normal request.
    ASSERT_EQ(statusWithin(ref.port(), 5s), 200);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < c.clients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(ref.port()));
        ASSERT_TRUE(slow.back()->connected());
        if (c.misbehaviour == Misbehaviour::SendsPartOfTheHead)
            slow.back()->send("GET /script_update.php?s=x&sv=2046&dv=7 HTTP/1.1\r\nHost: a\r\n");
        else
            slow.back()->send("GET /baza_demo.db HTTP/1.1\r\nHost: a\r\n\r\n");
    }
    EXPECT_EQ(statusWithin(ref.port(), c.patience), 200);
}

INSTANTIATE_TEST_SUITE_P(Limits, SlowClients,
                         ::testing::Values(
                             // Ten clients hold ten threads for the whole read timeout; enough are left.
                             SlowCase {"EnoughThreadsByDefault", Misbehaviour::SendsPartOfTheHead, 10, {}, 3s},
                             // Far more idle clients than a server of a thread per connection
                             // has threads: none of them holds one.
                             SlowCase {"ManyIdleConnections", Misbehaviour::SendsPartOfTheHead, 500, {}, 3s},
                             // More slow clients than threads: the read timeout lets go of them in turn.
                             SlowCase {"ReadTimeoutFreesThreads", Misbehaviour::SendsPartOfTheHead, 10,
                                       [](server::ServerOptions& o) {
                                           o.threadCount = 2;
                                           o.connectionTimeout = 1s;
                                       },
                                       8s},
                             SlowCase {"WriteTimeoutFreesThreads", Misbehaviour::NeverReadsTheReply, 3,
                                       [](server::ServerOptions& o) {
                                           o.threadCount = 1;
                                           o.connectionTimeout = 1s;
                                       },
                                       8s}),
                         [](const ::testing::TestParamInfo<SlowCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- byte ranges

const QByteArray kPicture = QByteArray("\xFF\xD8\xFF\xE0", 4) + "0123456789";  // 14 bytes

struct RangeCase {
    const char* range;  // the Range header; nullptr: none
    int status;
    int from;  // the bytes of the picture sent (206), or -1 for none
    int length;
    const char* contentRange;  // empty: no Content-Range
};

// One range is served (a broken-off download can go on); a list of ranges gets the
// whole file, since each range of a list puts another copy of the bytes into the
// reply; a range past the end gets 416, and anything else is ignored.
TEST(Ranges, AtMostOneRangeIsServed)
{
    ReferenceServer ref;
    test::writeFile(QDir(ref.dataDir()).filePath("reklamy/ad1.jpg"), kPicture);
    const RangeCase cases[] = {
        {nullptr, 200, 0, 14, ""},
        {"bytes=4-8", 206, 4, 5, "bytes 4-8/14"},
        {"bytes=10-", 206, 10, 4, "bytes 10-13/14"},
        {"bytes=-3", 206, 11, 3, "bytes 11-13/14"},
        {"bytes=-30", 206, 0, 14, "bytes 0-13/14"},
        {"bytes=4-100", 206, 4, 10, "bytes 4-13/14"},
        {"Bytes=0-0", 206, 0, 1, "bytes 0-0/14"},
        {"bytes=0-,0-", 200, 0, 14, ""},
        {"bytes=0-1,4-5", 200, 0, 14, ""},
        {"bytes=14-", 416, -1, 0, "bytes */14"},
        {"bytes=20-30", 416, -1, 0, "bytes */14"},
        {"bytes=-0", 416, -1, 0, "bytes */14"},
        {"bytes=8-4", 200, 0, 14, ""},
        {"bytes=x-3", 200, 0, 14, ""},
        {"bytes=-", 200, 0, 14, ""},
        {"bytes=--5", 200, 0, 14, ""},
        {"bytes=-5-", 200, 0, 14, ""},
        {"bytes=+2-3", 200, 0, 14, ""},
        {"bytes=99999999999999999999-", 200, 0, 14, ""},
        {"items=0-3", 200, 0, 14, ""},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "no Range");
        std::vector<std::pair<std::string, std::string>> headers;
        if (c.range)
            headers.emplace_back("Range", c.range);
        const server::ServerReply reply = ref.handle("/reklamy/ad1.jpg", "GET", headers);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("Content-Range"), c.contentRange);
        EXPECT_EQ(QByteArray::fromStdString(reply.content()),
                  c.from < 0 ? QByteArray() : kPicture.mid(c.from, c.length));
    }
    // A validator the server never gave cannot match: the whole file.
    EXPECT_EQ(ref.handle("/reklamy/ad1.jpg", "GET", {{"Range", "bytes=4-8"}, {"If-Range", "\"x\""}}).status, 200);
    // Text answers are never cut.
    const server::ServerReply text = ref.handle("/script_update.php?s=x&sv=2046&dv=7", "GET", {{"Range", "bytes=0-3"}});
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.body, server::kUpToDateMessage.toStdString());
}

// A header of 3 KB with 1,000 ranges made a reply of 1,000 pictures, held in memory.
TEST(Ranges, ManyRangesGetTheFileOnceOverTheWire)
{
    ReferenceServer ref;
    const QByteArray picture = kPicture + QByteArray(64 * 1024, 'x');
    test::writeFile(QDir(ref.dataDir()).filePath("reklamy/ad1.jpg"), picture);
    std::string ranges = "bytes=0-";
    for (int i = 1; i < 1000; ++i)
        ranges += ",0-";
    httplib::Client client("127.0.0.1", ref.port());
    const httplib::Result result = client.Get("/reklamy/ad1.jpg", {{"Range", ranges}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body.size(), static_cast<size_t>(picture.size()));

    const httplib::Result part = client.Get("/reklamy/ad1.jpg", {{"Range", "bytes=4-8"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "01234");
}

// ---------------------------------------------------------------- the port

TEST(Port, SecondServerOnATakenPortFailsToBind)
{
    ReferenceServer first;
    QTemporaryDir otherData;
    server::ServerOptions options;
    options.dataDir = otherData.path();
    options.port = first.port();
    options.logRequests = false;
    server::MakerServer second(options);
    EXPECT_FALSE(second.bind());
    EXPECT_TRUE(second.errorString().contains(QString::number(first.port())));
    EXPECT_TRUE(second.errorString().contains(QString::fromUtf8("zajęty"))) << second.errorString().toStdString();
    EXPECT_EQ(statusWithin(first.port(), 5s), 200);
}

}  // namespace
}  // namespace qm
