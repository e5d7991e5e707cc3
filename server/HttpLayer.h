#pragma once

#include "ServerCore.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace qm::server {

// The server's HTTP side over libmicrohttpd: a few threads, each waiting on any
// number of connections at once (epoll), so that a client that sends its request
// slowly, or never finishes it, or takes its reply slowly holds a socket and a few
// kilobytes but no thread. Every request is handed to the handler once its head
// has been read, before any body (the handler refuses bodies); the reply goes out
// with "Connection: close", since the program opens a connection per request and
// nothing after a request may be read as the next one. A file reply is sent from
// its file descriptor (sendfile), never through memory.
class HttpLayer {
public:
    using Handler = std::function<ServerReply(const ServerRequest&)>;
    struct Settings {
        std::chrono::seconds connectionTimeout {5};
        int threadCount = 4;
    };

    HttpLayer(Handler handler, Settings settings);
    ~HttpLayer();  // stops serving
    HttpLayer(const HttpLayer&) = delete;
    HttpLayer& operator=(const HttpLayer&) = delete;

    // Binds host:port (0: a free port) and starts serving. False with errorString();
    // a port another program listens on is refused (no SO_REUSEPORT).
    bool start(const std::string& host, int port);
    int port() const;
    // Stops serving and closes every connection; waits for the library's threads.
    void stop();
    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qm::server
