#include "ServerCore.h"

#include "base/QuestionDatabase.h"
#include "base/WorkingCopy.h"
#include "base/IniFile.h"
#include "base/ReportCheck.h"
#include "base/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace qm::server {

namespace {

const QString kConfigSectionName = QStringLiteral("server");

// Written into a new data directory so that the maker sees what can be set.
const char kConfigTemplate[] =
    "; Settings of the Quizmaro 2012 reference server (read again for every request).\n"
    "[server]\n"
    "; Programs older than this version are told that a new program exists.\n"
    "program_version=2046\n"
    "; Error reports accepted from one installation within 24 hours.\n"
    "daily_report_limit=10\n"
    "; Base of the download addresses in update answers, e.g. http://quizmaro.example.pl\n"
    "; Empty: taken from the Host header of the request.\n"
    "public_url=\n";

QString utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

void replyText(httplib::Response& response, const QString& text, int status = 200)
{
    response.status = status;
    response.set_content(text.toStdString(), "text/plain; charset=utf-8");
}

// The program sends plain decimal numbers; anything else counts as no number.
std::optional<int> parseNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int readDatabaseFileVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const IniFile ini(unscrambleToWorkingCopy(file.readAll()), IniFile::FromMemory {});
    return readDatabaseVersion(ini);
}

// A name the file endpoints may serve: one plain path component.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// The regular file `name` inside `dir`, also after symbolic links are followed;
// empty when there is none.
QString fileInside(const QString& dir, const QString& name)
{
    if (!isPlainFileName(name))
        return {};
    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    const QFileInfo info(QDir(dir).filePath(name));
    if (canonicalDir.isEmpty() || !info.exists() || !info.isFile())
        return {};
    const QString canonicalFile = info.canonicalFilePath();
    if (QFileInfo(canonicalFile).path() != canonicalDir)
        return {};
    return canonicalFile;
}

bool serveFile(const QString& path, httplib::Response& response)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    response.status = 200;
    response.set_content(bytes.constData(), static_cast<size_t>(bytes.size()), "application/octet-stream");
    return true;
}

// The Host header is only trusted when it looks like a host name or address with
// an optional port; it goes into an address that the program downloads from.
bool isPlausibleHost(const std::string& host)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9.\-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?$)"));
    return pattern.match(utf8(host)).hasMatch();
}

std::string printable(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return out;
}

QString formatTime(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// ---------------------------------------------------------------- free functions

ServerConfig readServerConfig(const QString& dataDir)
{
    const IniFile ini(QDir(dataDir).filePath(kConfigFileName));
    ServerConfig config;
    config.programVersion = ini.readInteger(kConfigSectionName, QStringLiteral("program_version"), config.programVersion);
    config.dailyReportLimit
        = ini.readInteger(kConfigSectionName, QStringLiteral("daily_report_limit"), config.dailyReportLimit);
    config.publicUrl = ini.readString(kConfigSectionName, QStringLiteral("public_url"), QString());
    while (config.publicUrl.endsWith(QLatin1Char('/')))
        config.publicUrl.chop(1);
    return config;
}

QString escapeFileNameForUrl(const QString& name)
{
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

QString formatReports(const std::vector<ReportRecord>& reports)
{
    if (reports.empty())
        return QStringLiteral("Brak zgłoszeń.\n");
    QString out;
    for (const ReportRecord& r : reports) {
        out += QStringLiteral("Zgłoszenie %1, %2, %3\n")
                   .arg(r.id)
                   .arg(formatTime(r.time),
                        r.type == 0 ? QStringLiteral("błąd programu / propozycja zmian")
                                    : QStringLiteral("błąd w pytaniu nr %1").arg(r.question));
        out += QStringLiteral("  instalacja: %1, użytkownik: %2, program: %3, baza: %4\n")
                   .arg(r.s, r.u.isEmpty() ? QStringLiteral("-") : r.u, r.sv, r.dv);
        QString text = r.text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        for (const QString& line : text.split(QLatin1Char('\n')))
            out += QStringLiteral("  | ") + line + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out;
}

// ---------------------------------------------------------------- the server

struct MakerServer::Impl {
    ServerOptions options;
    QString reportKey;
    httplib::Server http;
    ServerStore store;
    int port = 0;
    QString error;
    // Whether run() has not begun, is serving (or about to), or has returned; stop()
    // needs it because the HTTP server ignores a stop that comes before it listens.
    enum RunState { NotStarted, Running, Finished };
    std::atomic<int> runState {NotStarted};
    std::atomic<bool> stopRequested {false};

    // db_ver of each published file, remembered until the file changes.
    struct CachedVersion {
        QDateTime modified;
        qint64 size = 0;
        int version = 0;
    };
    mutable std::mutex cacheMutex;
    mutable std::map<QString, CachedVersion> versionCache;

    QString dataPath(const QString& name) const { return QDir(options.dataDir).filePath(name); }
    qint64 now() const { return options.clock ? options.clock() : QDateTime::currentSecsSinceEpoch(); }

    std::optional<PublishedDatabase> published() const;
    QString baseUrl(const httplib::Request& request, const ServerConfig& config) const;

    void handleLog(const httplib::Request& request, httplib::Response& response);
    void handleUpdate(const httplib::Request& request, httplib::Response& response);
    void handleBug(const httplib::Request& request, httplib::Response& response);
    void registerRoutes();
};

std::optional<PublishedDatabase> MakerServer::Impl::published() const
{
    const QDir dir(dataPath(kPublishedDirName));
    std::optional<PublishedDatabase> best;
    std::lock_guard lock(cacheMutex);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
        const QString path = fileInside(dir.path(), info.fileName());
        if (path.isEmpty())
            continue;
        const QFileInfo target(path);
        CachedVersion& cached = versionCache[info.fileName()];
        if (cached.modified != target.lastModified() || cached.size != target.size()) {
            cached = {target.lastModified(), target.size(), readDatabaseFileVersion(path)};
        }
        // A file without a version is not a database; on equal versions the later
        // name wins.
        if (cached.version > 0 && (!best || cached.version >= best->version))
            best = PublishedDatabase {info.fileName(), cached.version, QString()};
    }
    if (best) {
        QFile noteFile(dir.filePath(best->fileName + kNoteSuffix));
        if (noteFile.open(QIODevice::ReadOnly))
            best->note = QString::fromUtf8(noteFile.readAll()).trimmed();
        else
            best->note = QStringLiteral("Nowa baza pytań w wersji %1.").arg(best->version);
    }
    return best;
}

QString MakerServer::Impl::baseUrl(const httplib::Request& request, const ServerConfig& config) const
{
    if (!config.publicUrl.isEmpty())
        return config.publicUrl;
    const std::string host = request.get_header_value("Host");
    if (isPlausibleHost(host))
        return QStringLiteral("http://") + utf8(host);
    return QStringLiteral("http://%1:%2").arg(utf8(options.host)).arg(port);
}

void MakerServer::Impl::handleLog(const httplib::Request& request, httplib::Response& response)
{
    // The status report's query opens with the bare word "online".
    const size_t mark = request.target.find('?');
    const std::string query = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
    if (query != "online" && query.rfind("online&", 0) != 0) {
        replyText(response, QString(), 400);
        return;
    }
    StartRecord start;
    start.time = now();
    start.s = utf8(request.get_param_value("s"));
    start.u = utf8(request.get_param_value("u"));
    start.sv = utf8(request.get_param_value("sv"));
    start.dv = utf8(request.get_param_value("dv"));
    start.d = utf8(request.get_param_value("d"));
    store.recordStart(start);  // a lost record must not keep the notice from the user

    const ServerConfig config = readServerConfig(options.dataDir);
    const std::optional<int> sv = parseNumber(start.sv);
    const std::optional<int> dv = parseNumber(start.dv);
    if (sv && *sv < config.programVersion) {
        replyText(response, QStringLiteral("UPSV"));
        return;
    }
    const std::optional<PublishedDatabase> newest = published();
    if (dv && newest && *dv < newest->version) {
        replyText(response, QStringLiteral("UPDB"));
        return;
    }
    replyText(response, QString());
}

void MakerServer::Impl::handleUpdate(const httplib::Request& request, httplib::Response& response)
{
    const ServerConfig config = readServerConfig(options.dataDir);
    // A database without a readable version is sent 0 and is offered the update.
    const int dv = parseNumber(utf8(request.get_param_value("dv"))).value_or(0);
    const std::optional<PublishedDatabase> newest = published();
    if (!newest || dv >= newest->version) {
        replyText(response, kUpToDateMessage);
        return;
    }
    // "address|version#note": the program downloads the address unchanged and shows
    // what follows the first '#'.
    const QString address
        = baseUrl(request, config) + QLatin1Char('/') + kPublishedDirName + QLatin1Char('/') + escapeFileNameForUrl(newest->fileName);
    replyText(response, address + QLatin1Char('|') + QString::number(newest->version) + QLatin1Char('#') + newest->note);
}

void MakerServer::Impl::handleBug(const httplib::Request& request, httplib::Response& response)
{
    for (const char* key : {"n", "s", "u", "sv", "dv", "k", "d"}) {
        if (!request.has_param(key)) {
            replyText(response, QStringLiteral("PARAM"));
            return;
        }
    }
    ReportRecord report;
    report.s = utf8(request.get_param_value("s"));
    report.u = utf8(request.get_param_value("u"));
    report.sv = utf8(request.get_param_value("sv"));
    report.dv = utf8(request.get_param_value("dv"));
    report.text = utf8(request.get_param_value("d"));
    const QString k = utf8(request.get_param_value("k"));
    const std::optional<int> number = parseNumber(utf8(request.get_param_value("n")));
    if (report.s.isEmpty() || k != reportCheckValue(report.s, reportKey) || !number || *number < 0) {
        replyText(response, QStringLiteral("PARAM"));
        return;
    }
    // The program counts a line break as two characters (CR LF) and sends it so.
    if (report.text.size() < 10 || report.text.size() > 500) {
        replyText(response, QStringLiteral("LEN"));
        return;
    }
    report.type = *number == 0 ? 0 : 1;
    report.question = *number;
    report.time = now();
    const ServerConfig config = readServerConfig(options.dataDir);
    switch (store.addReport(report, config.dailyReportLimit)) {
    case ServerStore::AddResult::Added:
        replyText(response, QStringLiteral("OK"));
        break;
    case ServerStore::AddResult::OverLimit:
        replyText(response, QStringLiteral("FLOOD"));
        break;
    case ServerStore::AddResult::Failed:
        replyText(response, QStringLiteral("ERROR"));
        break;
    }
}

void MakerServer::Impl::registerRoutes()
{
    http.Get("/script_log.php", [this](const httplib::Request& q, httplib::Response& r) { handleLog(q, r); });
    http.Get("/script_update.php", [this](const httplib::Request& q, httplib::Response& r) { handleUpdate(q, r); });
    http.Get("/script_bug.php", [this](const httplib::Request& q, httplib::Response& r) { handleBug(q, r); });
    http.Get("/baza_demo.db", [this](const httplib::Request&, httplib::Response& r) {
        if (!serveFile(fileInside(options.dataDir, kDemoDatabaseName), r))
            r.status = 404;
    });
    http.Get(R"(/published/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) {
        if (!serveFile(fileInside(dataPath(kPublishedDirName), utf8(q.matches[1].str())), r))
            r.status = 404;
    });
    // Advertisement pictures named by the `url` of the database's ad records.
    http.Get(R"(/reklamy/([^/]+))", [this](const httplib::Request& q, httplib::Response& r) {
        if (!serveFile(fileInside(dataPath(QStringLiteral("reklamy")), utf8(q.matches[1].str())), r))
            r.status = 404;
    });
    http.Get("/index.php/pomoc", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(helpPageHtml(), "text/html; charset=utf-8");
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& r) {
        if (r.body.empty())
            r.set_content("Nie znaleziono.", "text/plain; charset=utf-8");
    });
    if (options.requestObserver) {
        http.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response&) {
            options.requestObserver(q.target);
            return httplib::Server::HandlerResponse::Unhandled;
        });
    }
    if (options.logRequests) {
        http.set_logger([](const httplib::Request& q, const httplib::Response& r) {
            std::fprintf(stderr, "%s %s %d\n", printable(q.method).c_str(), printable(q.path).c_str(), r.status);
        });
    }
}

MakerServer::MakerServer(ServerOptions options)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->options = std::move(options);
    m_impl->reportKey = m_impl->options.reportKey.isEmpty() ? reportKeyFromEnvironment() : m_impl->options.reportKey;
}

MakerServer::~MakerServer()
{
    stop();
}

bool MakerServer::bind()
{
    Impl& d = *m_impl;
    QDir dir(d.options.dataDir);
    if (d.options.dataDir.isEmpty() || !dir.mkpath(kPublishedDirName)) {
        d.error = QStringLiteral("cannot create the data directory %1").arg(d.options.dataDir);
        return false;
    }
    const QString configPath = d.dataPath(kConfigFileName);
    if (!QFileInfo::exists(configPath)) {
        QFile config(configPath);
        if (config.open(QIODevice::WriteOnly))
            config.write(kConfigTemplate);
    }
    if (!d.store.open(d.dataPath(kStoreFileName))) {
        d.error = QStringLiteral("cannot open %1: %2").arg(d.dataPath(kStoreFileName), d.store.errorString());
        return false;
    }
    d.registerRoutes();
    if (d.options.port == 0) {
        d.port = d.http.bind_to_any_port(d.options.host);
    } else {
        d.port = d.http.bind_to_port(d.options.host, d.options.port) ? d.options.port : -1;
    }
    if (d.port <= 0) {
        d.error = QStringLiteral("cannot listen on %1:%2").arg(utf8(d.options.host)).arg(d.options.port);
        return false;
    }
    return true;
}

int MakerServer::port() const { return m_impl->port; }

void MakerServer::run()
{
    Impl& d = *m_impl;
    d.runState = Impl::Running;
    if (!d.stopRequested)
        d.http.listen_after_bind();
    d.runState = Impl::Finished;
}

void MakerServer::stop()
{
    Impl& d = *m_impl;
    d.stopRequested = true;
    if (d.runState == Impl::NotStarted)
        return;  // run() will see the request and return at once
    // run() is on its way into the listening loop: wait until it is there.
    while (d.runState == Impl::Running && !d.http.is_running())
        std::this_thread::yield();
    d.http.stop();
}

QString MakerServer::errorString() const { return m_impl->error; }

std::optional<PublishedDatabase> MakerServer::publishedDatabase() const { return m_impl->published(); }

const ServerStore& MakerServer::store() const { return m_impl->store; }

} // namespace qm::server
