#pragma once

#include <QString>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

// A small HTTP server on 127.0.0.1 with an ephemeral port, served from a thread of
// its own, for tests that need endpoints which behave well or badly:
//
//     LocalServer server;
//     server.reply("/x", 200, "UPDB");
//     server.hang("/slow");
//     server.start();
//     FetchText(server.url("/x"));
//
// Endpoints are registered before start(). The destructor stops the server; a
// request still held by hang() is let go first.
class LocalServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // A GET handler for a path (cpp-httplib pattern: exact text or a regex).
    void get(const std::string& pattern, Handler handler);

    // Canned endpoints.
    void reply(const std::string& path, int status, const std::string& body,
               const std::string& contentType = "text/plain; charset=utf-8");
    // A redirect with a body of its own.
    void redirect(const std::string& path, const std::string& location, const std::string& body, int status = 302);
    // Declares Content-Length `declaredLength`, sends `sentPart` (shorter) and drops
    // the connection.
    void brokenOff(const std::string& path, const std::string& sentPart, size_t declaredLength);
    // Accepts the request and sends nothing at all until the server stops.
    void hang(const std::string& path);
    // Declares the length of `body` and sends it one byte every `interval`, as a
    // server on a bad line does: something always arrives, the reply never ends in
    // time. Stops when the server stops.
    void trickle(const std::string& path, const std::string& body, std::chrono::milliseconds interval);
    // A body of `size` bytes 'x', sent in chunks of 4 KB, with its Content-Length
    // declared or (chunked transfer) without one.
    void largeBody(const std::string& path, size_t size, bool declareLength);

    void start();
    void stop();

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path = QString()) const;

    // The request targets (path and query exactly as they came over the wire), in
    // the order the requests arrived.
    std::vector<std::string> targets() const;
    std::string lastTarget() const;
    int requestCount() const;

    // A loopback port that nothing listens on (a connection to it is refused).
    static int closedPort();

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_running = false;
    std::atomic<bool> m_listenEnded {false};

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releaseHangs = false;
    std::vector<std::string> m_targets;
};

}  // namespace qm::test
