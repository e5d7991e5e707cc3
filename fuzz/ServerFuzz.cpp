// The reference server on raw request bytes. One server runs in this process on a
// free loopback port for the whole run; every input is sent on a connection of its
// own and the answer is read until the server closes the connection. This goes
// through the HTTP layer (libmicrohttpd's request parser, the files sent from the
// disk) and every handler.
// The server must answer every input within a few seconds, and must never hand out
// a file from outside the folders it serves.
#include "ServerData.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr int kAnswerMilliseconds = 10000;
// How long a request may go unanswered before the harness ends its input (an
// answer that comes later is lost, which costs the check of that one input).
constexpr int kQuietMilliseconds = 100;

using qm::fuzz::kSecret;

struct Harness {
    qm::fuzz::ServerData data;
    std::unique_ptr<qm::server::MakerServer> server;
    std::thread thread;
    int port = 0;

    Harness()
    {
        server = std::make_unique<qm::server::MakerServer>(data.options());
        if (!server->bind())
            qm::fuzz::fail("the server does not start", server->errorString());
        port = server->port();
        thread = std::thread([this] { server->run(); });
    }

    ~Harness()
    {
        server->stop();
        thread.join();
    }
};

Harness* harness = nullptr;

void stopServer()
{
    delete harness;
    harness = nullptr;
}

// Whether `answer` begins with a whole response: its header and as many body bytes
// as its Content-Length names.
bool holdsWholeResponse(const std::string& answer)
{
    const size_t headerEnd = answer.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return false;
    size_t length = 0;
    const QByteArray header = QByteArray::fromStdString(answer.substr(0, headerEnd)).toLower();
    const qsizetype field = header.indexOf("\r\ncontent-length:");
    if (field >= 0) {
        const qsizetype end = header.indexOf("\r\n", field + 2);
        length = header.mid(field + 17, end < 0 ? -1 : end - field - 17).trimmed().toULongLong();
    }
    return answer.size() >= headerEnd + 4 + length;
}

// libFuzzer's timeout alarm (SIGALRM, without SA_RESTART) lands on this thread and
// interrupts whatever call it waits in. A connect() can wait a second here, when its
// SYN meets one of the many connections the server has just closed in TIME_WAIT, so
// the alarm must not be taken for a server that stopped listening.
template <typename Call>
auto uninterrupted(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// An interrupted connect() goes on in the background: wait for its outcome.
bool connectTo(int fd, const sockaddr_in& address)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return true;
    if (errno != EINTR)
        return false;
    pollfd p {fd, POLLOUT, 0};
    if (uninterrupted([&] { return ::poll(&p, 1, kAnswerMilliseconds); }) <= 0)
        return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return false;
    errno = error;
    return error == 0;
}

// Sends the request and reads the answer until the server closes the connection.
// The sending side is shut once the first response is whole, or when nothing comes
// for a moment (the request is unfinished, or was answered with nothing): the
// server then sees the end of the input and closes. It is not shut earlier, since
// an HTTP server may take a client that has shut its side for one that is gone.
std::string exchange(int port, const std::uint8_t* data, std::size_t size, int quietMilliseconds = kQuietMilliseconds)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        qm::fuzz::fail("no socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!connectTo(fd, address))
        qm::fuzz::fail("the server does not accept connections any more", QString::fromLocal8Bit(std::strerror(errno)));

    for (std::size_t sent = 0; sent < size;) {
        const ssize_t n = uninterrupted([&] { return ::send(fd, data + sent, size - sent, MSG_NOSIGNAL); });
        if (n <= 0)
            break;  // the server may close early on a bad request
        sent += static_cast<std::size_t>(n);
    }
    // Without an empty line the header is unfinished: no answer can come before
    // the end of the input.
    const std::string_view request(reinterpret_cast<const char*>(data), size);
    bool shut = request.find("\r\n\r\n") == std::string_view::npos && request.find("\n\n") == std::string_view::npos;
    if (shut)
        ::shutdown(fd, SHUT_WR);

    std::string answer;
    char buffer[16384];
    for (;;) {
        pollfd p {fd, POLLIN, 0};
        if (uninterrupted([&] { return ::poll(&p, 1, shut ? kAnswerMilliseconds : quietMilliseconds); }) == 0) {
            if (shut)
                qm::fuzz::fail("the server did not finish its answer in time");
            ::shutdown(fd, SHUT_WR);
            shut = true;
            continue;
        }
        const ssize_t n = uninterrupted([&] { return ::recv(fd, buffer, sizeof buffer, 0); });
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
        if (!shut && holdsWholeResponse(answer)) {
            ::shutdown(fd, SHUT_WR);
            shut = true;
        }
    }
    ::close(fd);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    harness = new Harness;
    std::atexit(stopServer);
    // The harness must really get answers back, or the checks below see nothing.
    // (The first request also pays for what the server sets up on first use.)
    const std::string probe = "GET /script_update.php?s=x&sv=2046&dv=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string answer =
        exchange(harness->port, reinterpret_cast<const std::uint8_t*>(probe.data()), probe.size(), kAnswerMilliseconds);
    if (answer.rfind("HTTP/1.1 200", 0) != 0
        || answer.find("/published/baza_13.db|13#Nowe pytania") == std::string::npos)
        qm::fuzz::fail("the harness gets no proper answer from the server", QString::fromStdString(answer));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string answer = exchange(harness->port, data, size);
    QM_FUZZ_CHECK(answer.empty() || answer.rfind("HTTP/1.1 ", 0) == 0, QString::fromStdString(answer.substr(0, 400)));
    QM_FUZZ_CHECK(answer.find(kSecret) == std::string::npos, QString::fromStdString(answer.substr(0, 400)));
    return 0;
}
