#pragma once

#include "ServerCore.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

// The real reference server, running in-process on 127.0.0.1 with an ephemeral port
// and a data directory of its own (a fresh temporary one unless given). Stopped by
// the destructor.
//
//     ReferenceServer ref;
//     ref.publish(9, "Nowe pytania");
//     settings.serverUrl = ref.url();
//     ... the program's request ...
//     EXPECT_EQ(ref.lastStart()->d, "C:/Quizmaro/");
class ReferenceServer {
public:
    // `configure` may change the server's options (limits, thread count) before it
    // starts; the data directory, port, key, clock and observer are the fixture's.
    explicit ReferenceServer(const QString& dataDir = QString(),
                             const std::function<void(server::ServerOptions&)>& configure = {});
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // "http://127.0.0.1:<port>" followed by the path: the program's server address.
    QString url(const QString& path = QString()) const;
    int port() const { return m_server->port(); }
    QString dataDir() const { return m_dataDir; }
    // The key the server checks report values with (the program's default).
    QString reportKey() const { return m_reportKey; }

    // Server settings (written to server.ini, effective for the next request).
    void setProgramVersion(int version);
    void setDailyReportLimit(int limit);
    void setPublicUrl(const QString& url);
    // maker_key, which opens the listing of question reports to the maker's editor.
    void setMakerKey(const QString& key);
    // Server time in seconds since 1970 (0: the system clock).
    void setTime(qint64 secondsSinceEpoch) { m_time = secondsSinceEpoch; }

    // The INI text of a small valid database (sampleDatabaseIni) with db_ver `version`.
    static QString sampleIni(int version);
    // Publishes it, with an optional note; returns its file name in published/.
    QString publish(int version, const QString& note = QString());
    // Publishes a copy of an existing database file under its own name.
    QString publishFile(const QString& databaseFile, const QString& note = QString());
    // The download address the update answer names for a published file.
    QString publishedUrl(const QString& fileName) const;
    // The file behind "/baza_demo.db": a sample database with db_ver `version`, or
    // given bytes.
    void setDemoDatabase(int version);
    void setDemoDatabaseBytes(const QByteArray& bytes);

    // The request handled in-process by the same server, without the socket; the
    // target is path and query as they would come over the wire.
    server::ServerReply handle(const std::string& target, const std::string& method = "GET",
                               const std::vector<std::pair<std::string, std::string>>& headers = {}) const;

    // The query of the last "/script_log.php" request exactly as it came over the
    // wire (after the '?'); empty when there was none.
    std::string lastLogQuery() const;
    // Every request target, in order.
    std::vector<std::string> targets() const;
    // What the server stored (newest first / newest one).
    std::optional<server::StartRecord> lastStart() const;
    std::vector<server::StartRecord> starts() const;
    std::vector<server::ReportRecord> reports() const;
    const server::ServerStore& store() const { return m_server->store(); }

private:
    void writeConfig();

    std::unique_ptr<QTemporaryDir> m_ownDir;
    QString m_dataDir;
    QString m_reportKey;
    int m_programVersion = 2046;
    int m_dailyReportLimit = 10;
    QString m_publicUrl;
    QString m_makerKey;
    std::atomic<qint64> m_time {0};

    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;

    std::unique_ptr<server::MakerServer> m_server;
    std::thread m_thread;
};

}  // namespace qm::test
