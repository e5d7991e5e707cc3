/*
 * Wraps a cpp-httplib server bound to an ephemeral loopback port and run on its own thread. A
 * pre-routing hook logs every request target before the GET handlers registered through get and
 * the canned endpoint helpers answer it. The handlers that hold a request, hang and trickle, wait
 * on one condition variable and flag that stop sets, so stopping never waits for them to end by
 * themselves. start returns only once the listen loop runs; stop releases the waiters, stops the
 * server and joins the thread.
 */
#include "support/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace qm::test {

LocalServer::LocalServer()
{
    // Returning Unhandled lets routing go on, so the log records every request, also those with no
    // matching handler.
    m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(request.target);
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LocalServer::~LocalServer()
{
    stop();
}

void LocalServer::get(const std::string& pattern, Handler handler)
{
    m_server.Get(pattern, std::move(handler));
}

void LocalServer::reply(const std::string& path, int status, const std::string& body, const std::string& contentType)
{
    get(path, [status, body, contentType](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, contentType);
    });
}

void LocalServer::redirect(const std::string& path, const std::string& location, const std::string& body, int status)
{
    get(path, [status, location, body](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_header("Location", location);
        response.set_content(body, "text/plain; charset=utf-8");
    });
}

void LocalServer::brokenOff(const std::string& path, const std::string& sentPart, size_t declaredLength)
{
    get(path, [sentPart, declaredLength](const httplib::Request&, httplib::Response& response) {
        // The declared length goes out in the headers, but only the first call writes, and then
        // the provider refuses, leaving the body short of it.
        response.set_content_provider(declaredLength, "application/octet-stream",
                                      [sentPart](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0)
                                              sink.write(sentPart.data(), sentPart.size());
                                          // Refusing to go on makes the server drop the connection.
                                          return false;
                                      });
    });
}

void LocalServer::hang(const std::string& path)
{
    get(path, [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        // The 500 is set only after stop sets the flag, so the client receives nothing before
        // then.
        m_released.wait(lock, [this] { return m_releaseHangs; });
        response.status = 500;
    });
}

void LocalServer::trickle(const std::string& path, const std::string& body, std::chrono::milliseconds interval)
{
    get(path, [this, body, interval](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(body.size(), "text/plain; charset=utf-8",
                                      [this, body, interval](size_t offset, size_t, httplib::DataSink& sink) {
                                          // Each call writes the single byte at offset; a body of
                                          // 5 bytes takes 5 calls, with a pause after each.
                                          if (!sink.write(body.data() + offset, 1))
                                              return false;
                                          // The pause between bytes is the server's slowness, not a test
                                          // waiting: it ends at once when the server stops.
                                          std::unique_lock lock(m_mutex);
                                          // wait_for returns true only when released, which ends
                                          // the reply; a timeout goes on with the next byte.
                                          return !m_released.wait_for(lock, interval,
                                                                      [this] { return m_releaseHangs; });
                                      });
    });
}

void LocalServer::largeBody(const std::string& path, size_t size, bool declareLength)
{
    get(path, [size, declareLength](const httplib::Request&, httplib::Response& response) {
        static const std::string chunk(4096, 'x');
        // Each piece is at most 4096 bytes: a size of 10000 goes out as 4096, 4096 and 1808.
        const auto piece = [size](size_t offset) { return std::min(chunk.size(), size - offset); };
        if (declareLength) {
            response.set_content_provider(size, "application/octet-stream",
                                          [piece](size_t offset, size_t, httplib::DataSink& sink) {
                                              return sink.write(chunk.data(), piece(offset));
                                          });
            return;
        }
        response.set_chunked_content_provider("application/octet-stream",
                                              [size, piece](size_t offset, httplib::DataSink& sink) {
                                                  // Without a declared length, the end must be
                                                  // signalled with done once offset reaches size.
                                                  if (offset >= size) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  return sink.write(chunk.data(), piece(offset));
                                              });
    });
}

void LocalServer::start()
{
    if (m_running)
        return;
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("LocalServer: cannot bind a loopback port");
    // The socket is listening once bound: connections made before the thread
    // reaches accept() wait in the backlog.
    m_listenEnded = false;
    // The flag is set when the listen loop returns, at once if it fails, so the wait below cannot
    // spin forever.
    m_thread = std::thread([this] {
        m_server.listen_after_bind();
        m_listenEnded = true;
    });
    // cpp-httplib ignores stop() until its loop runs; a test that makes no request
    // would otherwise hang in stop().
    while (!m_server.is_running() && !m_listenEnded)
        std::this_thread::yield();
    m_running = true;
}

void LocalServer::stop()
{
    if (!m_running)
        return;
    {
        std::lock_guard lock(m_mutex);
        // The flag is set under the mutex so that a waiter cannot check it and then miss the
        // notify.
        m_releaseHangs = true;
    }
    m_released.notify_all();
    // Handlers are woken first, so none of them is still waiting when the thread is joined.
    m_server.stop();
    m_thread.join();
    m_running = false;
}

QString LocalServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

std::vector<std::string> LocalServer::targets() const
{
    std::lock_guard lock(m_mutex);
    // A copy is returned under the lock, since the server thread appends while tests read.
    return m_targets;
}

std::string LocalServer::lastTarget() const
{
    std::lock_guard lock(m_mutex);
    return m_targets.empty() ? std::string() : m_targets.back();
}

int LocalServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_targets.size());
}

int LocalServer::closedPort()
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        throw std::runtime_error("LocalServer: no socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Bound but never listening, and closed at once: connections are refused.
    ::close(sock);
    // port stays 0 when bind or getsockname failed.
    if (port == 0)
        throw std::runtime_error("LocalServer: no free port");
    return port;
}

}  // namespace qm::test
