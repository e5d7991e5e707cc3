#include "HttpLayer.h"

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::server {

namespace {

// What the layer keeps of a connection's request between the library's calls:
// the target as sent (the library hands the handler only the decoded path), and
// whether it has been answered. Made when the connection is accepted and deleted
// when it closes: the library reports the end of a request only when the handler
// has seen it, and a client that sends half a request line and leaves must not
// leave anything behind.
struct ConnectionState {
    std::string target;
    bool answered = false;
};

void trackConnection(void*, MHD_Connection*, void** socketContext, MHD_ConnectionNotificationCode code)
{
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        *socketContext = new ConnectionState;
    } else {
        delete static_cast<ConnectionState*>(*socketContext);
        *socketContext = nullptr;
    }
}

// Called with the request line's target before the library takes it apart; what
// it returns is the request's context in the handler.
void* rememberTarget(void*, const char* uri, MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    auto* state = info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
    if (state) {
        state->target = uri ? uri : "";
        state->answered = false;
    }
    return state;
}

MHD_Result collectHeader(void* out, MHD_ValueKind, const char* key, size_t keySize, const char* value, size_t valueSize)
{
    static_cast<std::vector<std::pair<std::string, std::string>>*>(out)->emplace_back(
        std::string(key, keySize), value ? std::string(value, valueSize) : std::string());
    return MHD_YES;
}

// The library's response for a reply; nullptr when it cannot be made.
MHD_Response* responseFor(const ServerReply& reply)
{
    MHD_Response* response = nullptr;
    if (reply.file) {
        // The library closes the descriptor it is given; the reply keeps its own.
        const int fd = ::fcntl(reply.file->fd(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return nullptr;
        response = MHD_create_response_from_fd_at_offset64(static_cast<uint64_t>(reply.fileLength), fd,
                                                           static_cast<uint64_t>(reply.fileOffset));
        if (!response) {
            ::close(fd);
            return nullptr;
        }
    } else {
        response = MHD_create_response_from_buffer(reply.body.size(), const_cast<char*>(reply.body.data()),
                                                   MHD_RESPMEM_MUST_COPY);
        if (!response)
            return nullptr;
    }
    for (const auto& [name, value] : reply.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    // One request per connection: closed once the reply is out, whatever the client
    // asked for.
    MHD_set_response_options(response, MHD_RF_HTTP_1_0_COMPATIBLE_STRICT, MHD_RO_END);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    return response;
}

}  // namespace

struct HttpLayer::Impl {
    Handler handler;
    Settings settings;
    MHD_Daemon* daemon = nullptr;
    int listenFd = -1;  // ours until the daemon has taken it
    int port = 0;
    QString error;

    static MHD_Result access(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                             const char*, size_t* uploadSize, void** context);
    bool listenOn(const std::string& host, int port);
};

MHD_Result HttpLayer::Impl::access(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                                   const char*, size_t* uploadSize, void** context)
{
    auto* state = static_cast<ConnectionState*>(*context);
    if (!state)
        return MHD_NO;
    if (state->answered) {
        // Body bytes that came with the head before the reply was queued: dropped.
        *uploadSize = 0;
        return MHD_YES;
    }
    state->answered = true;
    ServerRequest request;
    request.method = method ? method : "";
    request.target = state->target;
    MHD_get_connection_values_n(connection, MHD_HEADER_KIND, collectHeader, &request.headers);

    const ServerReply reply = static_cast<Impl*>(self)->handler(request);
    MHD_Response* response = responseFor(reply);
    if (!response)
        return MHD_NO;  // closes the connection
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

bool HttpLayer::Impl::listenOn(const std::string& host, int wantedPort)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(wantedPort).c_str(), &hints, &found);
    if (lookup != 0) {
        error = QStringLiteral("nie można nasłuchiwać na %1:%2: %3")
                    .arg(QString::fromStdString(host))
                    .arg(wantedPort)
                    .arg(QString::fromLocal8Bit(::gai_strerror(lookup)));
        return false;
    }
    int reason = 0;
    for (const addrinfo* a = found; a && listenFd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            reason = errno;
            continue;
        }
        // SO_REUSEADDR lets a restarted server take its port back at once from
        // connections that are closing. SO_REUSEPORT, which some libraries add, is
        // left out: with it a second server on the same port starts without error
        // and the two share the requests between their data directories.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
            listenFd = fd;
        } else {
            reason = errno;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (listenFd < 0) {
        if (reason == EADDRINUSE) {
            error = QStringLiteral("port %1 na %2 jest już zajęty (czy działa już inny serwer?)")
                        .arg(wantedPort)
                        .arg(QString::fromStdString(host));
        } else {
            error = QStringLiteral("nie można nasłuchiwać na %1:%2: %3")
                        .arg(QString::fromStdString(host))
                        .arg(wantedPort)
                        .arg(QString::fromLocal8Bit(std::strerror(reason)));
        }
        return false;
    }
    sockaddr_storage bound {};
    socklen_t length = sizeof(bound);
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
    port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<const sockaddr_in&>(bound).sin_port);
    return true;
}

HttpLayer::HttpLayer(Handler handler, Settings settings)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->handler = std::move(handler);
    m_impl->settings = settings;
}

HttpLayer::~HttpLayer()
{
    stop();
}

bool HttpLayer::start(const std::string& host, int port)
{
    Impl& d = *m_impl;
    if (!d.listenOn(host, port))
        return false;
    const auto timeout =
        static_cast<unsigned>(std::max<std::chrono::seconds::rep>(1, d.settings.connectionTimeout.count()));
    const auto threads = static_cast<unsigned>(std::max(1, d.settings.threadCount));
    d.daemon =
        MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD, 0, nullptr, nullptr, &Impl::access, &d,
                         MHD_OPTION_LISTEN_SOCKET, d.listenFd, MHD_OPTION_URI_LOG_CALLBACK, &rememberTarget, nullptr,
                         MHD_OPTION_NOTIFY_CONNECTION, &trackConnection, nullptr, MHD_OPTION_CONNECTION_TIMEOUT,
                         timeout, MHD_OPTION_THREAD_POOL_SIZE, threads > 1 ? threads : 0u, MHD_OPTION_END);
    if (!d.daemon) {
        d.error =
            QStringLiteral("nie można uruchomić serwera HTTP na %1:%2").arg(QString::fromStdString(host)).arg(port);
        ::close(d.listenFd);
        d.listenFd = -1;
        return false;
    }
    return true;
}

int HttpLayer::port() const
{
    return m_impl->port;
}

void HttpLayer::stop()
{
    Impl& d = *m_impl;
    if (d.daemon) {
        // The daemon closes the listening socket it was given.
        MHD_stop_daemon(d.daemon);
        d.daemon = nullptr;
        d.listenFd = -1;
    }
}

QString HttpLayer::errorString() const
{
    return m_impl->error;
}

}  // namespace qm::server
