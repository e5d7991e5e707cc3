/*
 * Runs the reference server in-process on a background thread for tests. The constructor chooses
 * or creates the data directory, writes the config file, binds the server and starts its thread.
 * The setters rewrite that file, and the publish helpers write databases into the published
 * folder. The query methods read either the recorded request targets or the server's store. The
 * clock and observer callbacks share the fixture's state with the server side through an atomic
 * and a mutex.
 */
#include "support/ReferenceServer.h"

#include "base/Settings.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qm::test {

ReferenceServer::ReferenceServer(const QString& dataDir, const std::function<void(server::ServerOptions&)>& configure)
{
    // Without a given folder, the fixture owns a temporary one that is removed along with it.
    if (dataDir.isEmpty()) {
        m_ownDir = std::make_unique<QTemporaryDir>();
        m_dataDir = m_ownDir->path();
    } else {
        m_dataDir = dataDir;
    }
    QDir().mkpath(m_dataDir);
    // The config file is written before the server is made, so the first request already finds it.
    writeConfig();
    m_reportKey = reportKeyFromEnvironment();

    server::ServerOptions options;
    if (configure)
        configure(options);
    // These options are set after configure runs, so a caller cannot override the folder, port,
    // key, logging or hooks; port 0 lets the system choose a free port, which port() reads back.
    options.dataDir = m_dataDir;
    options.port = 0;
    options.reportKey = m_reportKey;
    options.logRequests = false;
    // A time set with setTime takes precedence; 0 falls back to the current system clock.
    options.clock = [this] {
        const qint64 fixed = m_time.load();
        return fixed != 0 ? fixed : QDateTime::currentSecsSinceEpoch();
    };
    options.requestObserver = [this](const std::string& target) {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(target);
    };
    m_server = std::make_unique<server::MakerServer>(options);
    // A bind failure throws, so a test never runs against a server that is not listening.
    if (!m_server->bind())
        throw std::runtime_error("ReferenceServer: " + m_server->errorString().toStdString());
    m_thread = std::thread([this] { m_server->run(); });
}

ReferenceServer::~ReferenceServer()
{
    // stop comes before join, so run can return and the thread can be joined.
    m_server->stop();
    m_thread.join();
}

QString ReferenceServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path;
}

void ReferenceServer::writeConfig()
{
    // Every setter rewrites the whole file from all four fields, so earlier settings survive each
    // call.
    const QString text =
        QStringLiteral("[server]\nprogram_version=%1\ndaily_report_limit=%2\npublic_url=%3\nmaker_key=%4\n")
            .arg(m_programVersion)
            .arg(m_dailyReportLimit)
            .arg(m_publicUrl, m_makerKey);
    writeFile(QDir(m_dataDir).filePath(server::kConfigFileName), text.toUtf8());
}

void ReferenceServer::setProgramVersion(int version)
{
    m_programVersion = version;
    writeConfig();
}

void ReferenceServer::setDailyReportLimit(int limit)
{
    m_dailyReportLimit = limit;
    writeConfig();
}

void ReferenceServer::setMakerKey(const QString& key)
{
    m_makerKey = key;
    writeConfig();
}

void ReferenceServer::setPublicUrl(const QString& url)
{
    m_publicUrl = url;
    writeConfig();
}

QString ReferenceServer::sampleIni(int version)
{
    QString ini = sampleDatabaseIni();
    // sampleDatabaseIni always writes db_ver=7, and that text is replaced with the wanted version.
    ini.replace(QStringLiteral("db_ver=7"), QStringLiteral("db_ver=%1").arg(version));
    return ini;
}

QString ReferenceServer::publish(int version, const QString& note)
{
    const QString name = QStringLiteral("baza_%1.db").arg(version);
    const QString dir = QDir(m_dataDir).filePath(server::kPublishedDirName);
    writeDatabase(QDir(dir).filePath(name), sampleIni(version));
    // A null note writes no note file; an empty but non-null note writes an empty one.
    if (!note.isNull())
        writeFile(QDir(dir).filePath(name + server::kNoteSuffix), note.toUtf8());
    return name;
}

QString ReferenceServer::publishFile(const QString& databaseFile, const QString& note)
{
    const QString name = QFileInfo(databaseFile).fileName();
    const QString dir = QDir(m_dataDir).filePath(server::kPublishedDirName);
    // The copy keeps the source's file name, which is also the name returned.
    writeFile(QDir(dir).filePath(name), readFile(databaseFile));
    if (!note.isNull())
        writeFile(QDir(dir).filePath(name + server::kNoteSuffix), note.toUtf8());
    return name;
}

QString ReferenceServer::publishedUrl(const QString& fileName) const
{
    // The file name is escaped before it goes into the path, as the server's own addresses are
    // built.
    return url(QStringLiteral("/published/") + server::escapeFileNameForUrl(fileName));
}

void ReferenceServer::setDemoDatabase(int version)
{
    writeDatabase(QDir(m_dataDir).filePath(server::kDemoDatabaseName), sampleIni(version));
}

void ReferenceServer::setDemoDatabaseBytes(const QByteArray& bytes)
{
    writeFile(QDir(m_dataDir).filePath(server::kDemoDatabaseName), bytes);
}

server::ServerReply ReferenceServer::handle(const std::string& target, const std::string& method,
                                            const std::vector<std::pair<std::string, std::string>>& headers) const
{
    return m_server->handleRequest({method, target, headers});
}

std::string ReferenceServer::lastLogQuery() const
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
        // rfind from position 0 matches only at the start, so this is a prefix test; searching
        // backwards makes the newest match win.
        if (it->rfind("/script_log.php", 0) == 0) {
            const size_t mark = it->find('?');
            // A log request without a '?' gives an empty query.
            return mark == std::string::npos ? std::string() : it->substr(mark + 1);
        }
    }
    return {};
}

std::vector<std::string> ReferenceServer::targets() const
{
    std::lock_guard lock(m_mutex);
    // The vector is copied while the lock is held, so the caller's copy cannot change as the
    // server records more.
    return m_targets;
}

std::optional<server::StartRecord> ReferenceServer::lastStart() const
{
    const std::vector<server::StartRecord> all = starts();
    // The first record the store lists is returned, or nullopt when it lists none.
    return all.empty() ? std::nullopt : std::optional<server::StartRecord>(all.front());
}

std::vector<server::StartRecord> ReferenceServer::starts() const
{
    return m_server->store().starts();
}

std::vector<server::ReportRecord> ReferenceServer::reports() const
{
    return m_server->store().reports();
}

}  // namespace qm::test
