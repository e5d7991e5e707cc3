#pragma once

#include "DataDirectory.h"
#include "Listings.h"
#include "PublishedFiles.h"
#include "ServerStore.h"

#include <QIODevice>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm::server {

// The answers the program knows.
inline const QString kUpToDateMessage = QStringLiteral("Posiadasz najnowszą wersję bazy pytań.");

// Settings the maker edits in DIR/server.ini, section [server]. Read again for every
// request, so a change needs no restart.
struct ServerConfig {
    int programVersion = 2046;  // program_version: older programs are told "UPSV"
    int dailyReportLimit = 10;  // daily_report_limit: reports per installation in 24 hours
    QString publicUrl;  // public_url: base of download addresses; empty: the request's Host
    // maker_key: guards the listing of question reports for the maker's editor;
    // empty: the listing is not served. Never logged.
    QString makerKey;
};

// The read-only listing of the learners' reports about questions, for the maker's
// editor. The key comes in a request header, never in the address, so it stays out
// of every log.
inline constexpr char kMakerReportsPath[] = "/maker/reports";
inline constexpr char kMakerKeyHeader[] = "X-Quizmaro-Maker-Key";
ServerConfig readServerConfig(const QString& dataDir);

struct ServerOptions {
    QString dataDir;
    std::string host = "127.0.0.1";
    int port = 8046;  // 0: any free port
    // Shared with the program for report check values. Empty: QUIZMARO_REPORT_KEY
    // from the environment, else the built-in default.
    QString reportKey;
    // One line per request on stderr (method, path, status; never the query, which
    // carries installation ids, names and check values).
    bool logRequests = true;
    // Seconds since 1970-01-01 UTC; the system clock when empty.
    std::function<qint64()> clock;
    // Sees every raw request target (path and query as sent) before it is handled.
    std::function<void(const std::string& target)> requestObserver;

    // Limits against clients that hold the server up. A connection on which no byte
    // has come or gone for this long is dropped: a client that stops sending its
    // request, or stops taking the reply. Whole seconds, the HTTP library's unit.
    std::chrono::seconds connectionTimeout {5};
    // The threads that serve connections. Each waits on any number of connections
    // at once (epoll), so a slow or idle client holds no thread; more than one keeps
    // the others going while one waits for the store or the disk.
    int threadCount = 4;
};

// A request as it came over the wire, for MakerServer::handleRequest().
struct ServerRequest {
    std::string method;  // "GET", "HEAD", ...
    // Path and query exactly as sent, still percent-encoded:
    // "/script_bug.php?n=0&s=...". Only the path is decoded before it is matched.
    std::string target;
    // Header names as sent; they are compared without regard to case.
    std::vector<std::pair<std::string, std::string>> headers;
};

// A file opened for a reply; closed when the last reply that holds it is gone.
class ReplyFile {
public:
    explicit ReplyFile(int fd)
        : m_fd(fd)
    {
    }
    ~ReplyFile();
    ReplyFile(const ReplyFile&) = delete;
    ReplyFile& operator=(const ReplyFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The server's answer to one request.
struct ServerReply {
    int status = 200;
    // Content-Type always among them.
    std::vector<std::pair<std::string, std::string>> headers;
    // A text answer. Also filled for HEAD; the HTTP layer sends only its length then.
    std::string body;
    // A file answer (a database, a note, a picture): `fileLength` bytes from
    // `fileOffset` of the file, which the HTTP layer sends straight from the disk
    // while `body` stays empty, so no download is ever held in memory.
    std::shared_ptr<const ReplyFile> file;
    std::int64_t fileOffset = 0;
    std::int64_t fileLength = 0;
    // Why a request was refused (an error report, a body), for the request log on
    // stderr; never sent and never holds a query value.
    QString logNote;

    std::string header(const std::string& name) const;  // empty when absent
    // The bytes the reply carries: the body, or the file's part read from the disk.
    std::string content() const;
};

// Percent-escapes everything in a file name except unreserved URL characters, so
// that the name can go into an address that the program uses unchanged.
QString escapeFileNameForUrl(const QString& name);

// The maker's server: status reports, update answers, database files, error
// reports and the help page, over plain HTTP.
class MakerServer {
public:
    explicit MakerServer(ServerOptions options);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    // Prepares the data directory (store, published/, a commented server.ini when
    // missing). False with errorString() on failure. bind() does it when it has not
    // been done; handleRequest() needs it.
    bool open();
    // open(), then binds the address. False with errorString() on failure, also when
    // another program (a second quizmaro-server, say) already listens on the port.
    bool bind();
    // The bound port (useful with port 0).
    int port() const;
    // Serves until stop(); call after a successful bind(), once.
    void run();
    // Ends run(), or makes a run() that has not begun return at once. Callable from
    // any thread.
    void stop();
    QString errorString() const;

    // Everything the server does with one request, without a socket: the HTTP
    // layer hands every request it has parsed to this function and sends what it
    // returns, so a test or a fuzzer can feed requests straight in:
    //
    //     MakerServer server(options);       // options.dataDir: a scratch folder
    //     server.open();
    //     ServerReply reply = server.handleRequest({"GET", "/script_update.php?dv=1", {}});
    //
    // Any method, target and headers are accepted (hostile ones answer 4xx). A
    // request that announces a body (Content-Length other than 0, or any
    // Transfer-Encoding) is refused with 413 before anything else, since no request
    // of the program carries one. Safe to call from several threads at once.
    ServerReply handleRequest(const ServerRequest& request);

    const ServerStore& store() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The help page, a complete HTML document in UTF-8.
std::string helpPageHtml();

}  // namespace qm::server
