#pragma once

#include "ServerStore.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm::server {

// Names inside the data directory.
inline const QString kStoreFileName = QStringLiteral("server.sqlite");
inline const QString kConfigFileName = QStringLiteral("server.ini");
inline const QString kDemoDatabaseName = QStringLiteral("baza_demo.db");
inline const QString kPublishedDirName = QStringLiteral("published");
inline const QString kNoteSuffix = QStringLiteral(".note");

// The answers the program knows.
inline const QString kUpToDateMessage = QStringLiteral("Posiadasz najnowszą wersję bazy pytań.");

// Settings the maker edits in DIR/server.ini, section [server]. Read again for every
// request, so a change needs no restart.
struct ServerConfig {
    int programVersion = 2046;     // program_version: older programs are told "UPSV"
    int dailyReportLimit = 10;     // daily_report_limit: reports per installation in 24 hours
    QString publicUrl;             // public_url: base of download addresses; empty: the request's Host
};
ServerConfig readServerConfig(const QString& dataDir);

// The database offered as an update: the published file with the highest db_ver.
struct PublishedDatabase {
    QString fileName;  // plain name inside DIR/published
    int version = 0;   // db_ver read from the file itself
    QString note;      // DIR/published/<name>.note, UTF-8; a default text when missing
};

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
    // missing) and binds the address. False with errorString() on failure.
    bool bind();
    // The bound port (useful with port 0).
    int port() const;
    // Serves until stop(); call after a successful bind(), once.
    void run();
    // Ends run(), or makes a run() that has not begun return at once. Callable from
    // any thread.
    void stop();
    QString errorString() const;

    // The database that would be offered now, if any.
    std::optional<PublishedDatabase> publishedDatabase() const;
    const ServerStore& store() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The stored reports as readable text for the maker, newest first.
QString formatReports(const std::vector<ReportRecord>& reports);

// The help page, a complete HTML document in UTF-8.
std::string helpPageHtml();

} // namespace qm::server
