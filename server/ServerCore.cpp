#include "ServerCore.h"

#include "base/IniFile.h"
#include "base/PolishText.h"
#include "base/QuestionDatabase.h"
#include "base/ReportCheck.h"
#include "base/Settings.h"
#include "base/SizeLimits.h"
#include "base/WorkingCopy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

#include <sys/socket.h>

namespace qm::server {

namespace {

const QString kConfigSectionName = QStringLiteral("server");

// Written into a new data directory so that the maker sees what can be set.
const char kConfigTemplate[] = "; Settings of the Quizmaro 2012 reference server (read again for every request).\n"
                               "[server]\n"
                               "; Programs older than this version are told that a new program exists.\n"
                               "program_version=2046\n"
                               "; Error reports accepted from one installation within 24 hours.\n"
                               "daily_report_limit=10\n"
                               "; Base of the download addresses in update answers, e.g. http://quizmaro.example.pl\n"
                               "; Empty: taken from the Host header of the request.\n"
                               "public_url=\n";

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const std::string kTextType = "text/plain; charset=utf-8";

ServerReply textReply(const QString& text, int status = 200)
{
    ServerReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", kTextType}};
    reply.body = text.toStdString();
    return reply;
}

ServerReply notFound()
{
    return textReply(QStringLiteral("Nie znaleziono."), 404);
}

ServerReply fileReply(const QByteArray& bytes, const std::string& contentType)
{
    ServerReply reply;
    reply.headers = {{"Content-Type", contentType}};
    reply.body.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return reply;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return qstrnicmp(a.data(), static_cast<qsizetype>(a.size()), b.data(), static_cast<qsizetype>(b.size())) == 0;
}

// The first value of a header, or nullopt.
std::optional<std::string> findHeader(const std::vector<std::pair<std::string, std::string>>& headers,
                                      const std::string& name)
{
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

// A request taken apart the way the HTTP library takes it apart (the same decoding
// functions), so that a request fed in directly is read as one from the socket.
struct Incoming {
    const ServerRequest& raw;
    std::string path;  // percent-decoded
    std::string query;  // as sent, after the first '?'
    httplib::Params params;

    explicit Incoming(const ServerRequest& request)
        : raw(request)
    {
        const size_t mark = request.target.find('?');
        path = httplib::detail::decode_url(request.target.substr(0, mark), false);
        if (mark != std::string::npos) {
            query = request.target.substr(mark + 1);
            httplib::detail::parse_query_text(query, params);
        }
    }
    bool has(const char* key) const { return params.count(key) > 0; }
    // The first value sent for the key; empty when there is none.
    QString param(const char* key) const
    {
        const auto range = params.equal_range(key);
        return range.first == range.second ? QString() : utf8(range.first->second);
    }
    std::string header(const std::string& name) const { return findHeader(raw.headers, name).value_or(std::string()); }
};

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

// A path below a folder the file endpoints may serve: names joined by '/', none of
// them empty, "." or "..", and nothing that a file name on the maker's disk or the
// program's Windows side would read differently (NUL, backslash, control
// characters, bytes that are not UTF-8). With `subfolders` false: one plain name.
bool isSafeRelativePath(const std::string& bytes, bool subfolders)
{
    const QString path = utf8(bytes);
    if (path.isEmpty() || path.toUtf8() != QByteArray::fromStdString(bytes))
        return false;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        if (c == QLatin1Char('/') && !subfolders)
            return false;
    }
    // A leading '/' (an absolute path, or "//" after the folder's prefix) gives an
    // empty first name.
    for (const QString& name : path.split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
    }
    return true;
}

// The regular file at `relativePath` below `dir`, also after symbolic links are
// followed: directly inside it, or anywhere below it with `subfolders`; empty when
// there is none. Links are allowed as long as they stay inside.
QString fileInside(const QString& dir, const std::string& relativePath, bool subfolders)
{
    if (!isSafeRelativePath(relativePath, subfolders))
        return {};
    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    // isFile() is false for directories, FIFOs, sockets and devices, so nothing
    // below ever opens one of them (a FIFO would block the reading thread).
    const QFileInfo info(QDir(dir).filePath(utf8(relativePath)));
    if (canonicalDir.isEmpty() || !info.exists() || !info.isFile())
        return {};
    const QString canonicalFile = info.canonicalFilePath();
    const bool inside = subfolders ? canonicalFile.startsWith(canonicalDir + QLatin1Char('/'))
                                   : QFileInfo(canonicalFile).path() == canonicalDir;
    return inside ? canonicalFile : QString();
}

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The picture formats the program can show, by file name extension (in any case),
// with the bytes every file of the format starts with.
struct PictureKind {
    const char* extension;
    std::string_view signature;
    const char* contentType;
};
constexpr PictureKind kPictureKinds[] = {
    {"jpg", "\xFF\xD8\xFF", "image/jpeg"},
    {"jpeg", "\xFF\xD8\xFF", "image/jpeg"},
    {"png", "\x89PNG\r\n\x1A\n", "image/png"},
    {"gif", "GIF87a", "image/gif"},
    {"gif", "GIF89a", "image/gif"},
    {"bmp", "BM", "image/bmp"},
};

QString extensionOf(const std::string& path)
{
    return QFileInfo(utf8(path)).suffix().toLower();
}

bool hasPictureExtension(const std::string& path)
{
    const QString extension = extensionOf(path);
    return std::any_of(std::begin(kPictureKinds), std::end(kPictureKinds),
                       [&](const PictureKind& kind) { return extension == QLatin1String(kind.extension); });
}

// The one check for every picture the server sends (advertisement pictures and the
// pictures of a published database): a picture file by name and by content, at
// most kMaxPictureBytes, below `dir`. Not found otherwise.
ServerReply servePicture(const QString& dir, const std::string& relativePath)
{
    if (!hasPictureExtension(relativePath))
        return notFound();
    const QString path = fileInside(dir, relativePath, true);
    if (path.isEmpty() || QFileInfo(path).size() > kMaxPictureBytes)
        return notFound();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return notFound();
    // One byte more than allowed shows a file that grew after the size was read.
    const QByteArray bytes = file.read(kMaxPictureBytes + 1);
    if (bytes.size() > kMaxPictureBytes)
        return notFound();
    const QString extension = extensionOf(relativePath);
    for (const PictureKind& kind : kPictureKinds) {
        if (extension == QLatin1String(kind.extension)
            && bytes.startsWith(QByteArrayView(kind.signature.data(), static_cast<qsizetype>(kind.signature.size()))))
            return fileReply(bytes, kind.contentType);
    }
    return notFound();
}

// The Host header is only trusted when it looks like a host name or address with
// an optional port; it goes into an address that the program downloads from.
bool isPlausibleHost(const std::string& host)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:[A-Za-z0-9](?:[A-Za-z0-9.\-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?$)"));
    return pattern.match(utf8(host)).hasMatch();
}

// One line of the request log: never the query.
std::string logLine(const std::string& method, const std::string& path, int status, const QString& note)
{
    QString line = withoutControlCharacters(utf8(method)) + QLatin1Char(' ') + withoutControlCharacters(utf8(path))
        + QLatin1Char(' ') + QString::number(status);
    if (!note.isEmpty())
        line += QStringLiteral(" — ") + note;
    return line.toStdString() + '\n';
}

// The log note of the request that this worker thread is answering. The HTTP
// library handles a request and then logs it on the same thread, one request after
// the other, so the note set by the one is read by the other.
thread_local QString t_logNote;

QString formatTime(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What the listings show for a value a client sent (never empty).
QString shown(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("-") : withoutControlCharacters(value);
}

QString startsAndInstallations(const StartCount& c)
{
    return countedNoun(c.starts, QStringLiteral("uruchomienie"), QStringLiteral("uruchomienia"),
                       QStringLiteral("uruchomień"))
        + QStringLiteral(", ")
        + countedNoun(c.installations, QStringLiteral("instalacja"), QStringLiteral("instalacje"),
                      QStringLiteral("instalacji"));
}

// Every "*.db" of the folder by name, with the offered one marked: the highest
// db_ver, the later name on equal versions; a file without a version is never
// offered.
std::vector<PublishedFile> scanPublished(const QString& publishedDir,
                                         const std::function<int(const QString& path)>& versionOf)
{
    std::vector<PublishedFile> files;
    // System: broken links, FIFOs and the like are listed too, as not usable.
    const QDir dir(publishedDir);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::System, QDir::Name)) {
        PublishedFile file;
        file.fileName = info.fileName();
        const QString path = fileInside(publishedDir, file.fileName.toStdString(), false);
        file.usable = !path.isEmpty();
        file.version = file.usable ? versionOf(path) : 0;
        files.push_back(file);
    }
    PublishedFile* best = nullptr;
    for (PublishedFile& file : files) {
        if (file.usable && file.version > 0 && (!best || file.version >= best->version))
            best = &file;
    }
    if (best)
        best->offered = true;
    return files;
}

}  // namespace

// ---------------------------------------------------------------- free functions

ServerConfig readServerConfig(const QString& dataDir)
{
    const IniFile ini(QDir(dataDir).filePath(kConfigFileName));
    ServerConfig config;
    config.programVersion =
        ini.readInteger(kConfigSectionName, QStringLiteral("program_version"), config.programVersion);
    config.dailyReportLimit =
        ini.readInteger(kConfigSectionName, QStringLiteral("daily_report_limit"), config.dailyReportLimit);
    config.publicUrl = ini.readString(kConfigSectionName, QStringLiteral("public_url"), QString());
    while (config.publicUrl.endsWith(QLatin1Char('/')))
        config.publicUrl.chop(1);
    return config;
}

QString escapeFileNameForUrl(const QString& name)
{
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

std::vector<PublishedFile> listPublishedDatabases(const QString& dataDir)
{
    return scanPublished(QDir(dataDir).filePath(kPublishedDirName), readDatabaseFileVersion);
}

std::string ServerReply::header(const std::string& name) const
{
    return findHeader(headers, name).value_or(std::string());
}

QString withoutControlCharacters(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = QLatin1Char('?');
    }
    return out;
}

QString formatReports(const std::vector<ReportRecord>& reports)
{
    if (reports.empty())
        return QStringLiteral("Brak zgłoszeń.\n");
    QString out = countedNoun(static_cast<qint64>(reports.size()), QStringLiteral("zgłoszenie"),
                              QStringLiteral("zgłoszenia"), QStringLiteral("zgłoszeń"))
        + QStringLiteral(", od najnowszego:\n\n");
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const ReportRecord& r : reports) {
        out += QStringLiteral("Zgłoszenie %1, %2, %3\n")
                   .arg(r.id)
                   .arg(formatTime(r.time),
                        r.type == 0 ? QStringLiteral("błąd programu / propozycja zmian")
                                    : QStringLiteral("błąd w pytaniu nr %1").arg(r.question));
        out += QStringLiteral("  instalacja: %1, użytkownik: %2, program: %3, baza: %4\n")
                   .arg(shown(r.s), shown(r.u), shown(r.sv), shown(r.dv));
        // The program sends a line break as CR LF; each line of the text gets a line
        // of its own, so only the text's own characters are left to clean.
        for (const QString& line : r.text.split(lineBreak))
            out += QStringLiteral("  | ") + withoutControlCharacters(line) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out;
}

QString formatStarts(const StartsSummary& summary)
{
    if (summary.starts == 0)
        return QStringLiteral("Brak zapisanych uruchomień.\n");
    QString out = QStringLiteral("Razem: ")
        + startsAndInstallations({QString(), QString(), QString(), summary.starts, summary.installations})
        + QStringLiteral("\n\nWedług dni:\n");
    for (const StartCount& c : summary.byDay)
        out += QStringLiteral("  %1: %2\n").arg(c.day, startsAndInstallations(c));
    out += QStringLiteral("\nWedług wersji programu i bazy:\n");
    for (const StartCount& c : summary.byVersion)
        out += QStringLiteral("  program %1, baza %2: %3\n").arg(shown(c.sv), shown(c.dv), startsAndInstallations(c));
    return out;
}

QString formatPublished(const std::vector<PublishedFile>& files, const QString& publishedDir)
{
    if (files.empty())
        return QStringLiteral("Brak opublikowanych baz (*.db) w „%1”.\n").arg(publishedDir);
    QString out = QStringLiteral("Opublikowane bazy w „%1”:\n").arg(publishedDir);
    qsizetype width = 0;
    for (const PublishedFile& f : files)
        width = std::max(width, f.fileName.size());
    const PublishedFile* offered = nullptr;
    for (const PublishedFile& f : files) {
        QString state;
        if (!f.usable)
            state = QStringLiteral("pomijana: nie jest zwykłym plikiem w tym folderze");
        else if (f.version <= 0)
            state = QStringLiteral("bez db_ver, nie będzie oferowana");
        else
            state =
                QStringLiteral("db_ver %1").arg(f.version) + (f.offered ? QStringLiteral("  ← oferowana") : QString());
        out += QStringLiteral("  ") + withoutControlCharacters(f.fileName).leftJustified(width) + QStringLiteral("  ")
            + state + QLatin1Char('\n');
        if (f.offered)
            offered = &f;
    }
    if (offered)
        out += QStringLiteral("Programy z bazą starszą niż db_ver %1 dostają „%2”.\n")
                   .arg(offered->version)
                   .arg(withoutControlCharacters(offered->fileName));
    else
        out += QStringLiteral("Żadna baza nie jest oferowana.\n");
    return out;
}

// ---------------------------------------------------------------- the server

struct MakerServer::Impl {
    ServerOptions options;
    QString reportKey;
    httplib::Server http;
    ServerStore store;
    bool opened = false;
    int port = 0;
    QString error;
    // Whether run() has not begun, is serving (or about to), or has returned; stop()
    // needs it because the HTTP server ignores a stop that comes before it listens.
    enum RunState {
        NotStarted,
        Running,
        Finished
    };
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
    QString baseUrl(const Incoming& request, const ServerConfig& config) const;

    ServerReply handle(const ServerRequest& request);
    ServerReply handleLog(const Incoming& request);
    ServerReply handleUpdate(const Incoming& request);
    ServerReply handleBug(const Incoming& request);
    ServerReply handlePublished(const std::string& relativePath);
    void setUpHttp();
};

std::optional<PublishedDatabase> MakerServer::Impl::published() const
{
    std::vector<PublishedFile> files;
    {
        std::lock_guard lock(cacheMutex);
        files = scanPublished(dataPath(kPublishedDirName), [this](const QString& path) {
            const QFileInfo target(path);
            CachedVersion& cached = versionCache[path];
            if (cached.modified != target.lastModified() || cached.size != target.size())
                cached = {target.lastModified(), target.size(), readDatabaseFileVersion(path)};
            return cached.version;
        });
    }
    const auto offered = std::find_if(files.begin(), files.end(), [](const PublishedFile& f) { return f.offered; });
    if (offered == files.end())
        return std::nullopt;
    PublishedDatabase best {offered->fileName, offered->version, QString()};
    QFile noteFile(QDir(dataPath(kPublishedDirName)).filePath(best.fileName + kNoteSuffix));
    if (noteFile.open(QIODevice::ReadOnly))
        best.note = QString::fromUtf8(noteFile.readAll()).trimmed();
    else
        best.note = QStringLiteral("Nowa baza pytań w wersji %1.").arg(best.version);
    return best;
}

QString MakerServer::Impl::baseUrl(const Incoming& request, const ServerConfig& config) const
{
    if (!config.publicUrl.isEmpty())
        return config.publicUrl;
    const std::string host = request.header("Host");
    if (isPlausibleHost(host))
        return QStringLiteral("http://") + utf8(host);
    return QStringLiteral("http://%1:%2").arg(utf8(options.host)).arg(port);
}

ServerReply MakerServer::Impl::handleLog(const Incoming& request)
{
    // The status report's query opens with the bare word "online".
    if (request.query != "online" && request.query.rfind("online&", 0) != 0)
        return textReply(QString(), 400);
    StartRecord start;
    start.time = now();
    start.s = request.param("s");
    start.u = request.param("u");
    start.sv = request.param("sv");
    start.dv = request.param("dv");
    start.d = request.param("d");
    store.recordStart(start);  // a lost record must not keep the notice from the user

    const ServerConfig config = readServerConfig(options.dataDir);
    const std::optional<int> sv = parseNumber(start.sv);
    const std::optional<int> dv = parseNumber(start.dv);
    if (sv && *sv < config.programVersion)
        return textReply(QStringLiteral("UPSV"));
    const std::optional<PublishedDatabase> newest = published();
    if (dv && newest && *dv < newest->version)
        return textReply(QStringLiteral("UPDB"));
    return textReply(QString());
}

ServerReply MakerServer::Impl::handleUpdate(const Incoming& request)
{
    const ServerConfig config = readServerConfig(options.dataDir);
    // A database without a readable version is sent 0 and is offered the update.
    const int dv = parseNumber(request.param("dv")).value_or(0);
    const std::optional<PublishedDatabase> newest = published();
    if (!newest || dv >= newest->version)
        return textReply(kUpToDateMessage);
    // "address|version#note": the program downloads the address unchanged and shows
    // what follows the first '#'.
    const QString address = baseUrl(request, config) + QLatin1Char('/') + kPublishedDirName + QLatin1Char('/')
        + escapeFileNameForUrl(newest->fileName);
    return textReply(address + QLatin1Char('|') + QString::number(newest->version) + QLatin1Char('#') + newest->note);
}

ServerReply MakerServer::Impl::handleBug(const Incoming& request)
{
    // The answer the program understands, with the reason for the maker's log.
    const auto refused = [](const QString& answer, const QString& reason) {
        ServerReply reply = textReply(answer);
        reply.logNote = QStringLiteral("zgłoszenie odrzucone: ") + reason;
        return reply;
    };
    for (const char* key : {"n", "s", "u", "sv", "dv", "k", "d"}) {
        if (!request.has(key))
            return refused(QStringLiteral("PARAM"), QStringLiteral("brak parametru „%1”").arg(QLatin1String(key)));
    }
    ReportRecord report;
    report.s = request.param("s");
    report.u = request.param("u");
    report.sv = request.param("sv");
    report.dv = request.param("dv");
    report.text = request.param("d");
    if (report.s.isEmpty())
        return refused(QStringLiteral("PARAM"), QStringLiteral("pusty identyfikator instalacji"));
    if (request.param("k") != reportCheckValue(report.s, reportKey))
        return refused(QStringLiteral("PARAM"), QStringLiteral("zła wartość kontrolna"));
    const std::optional<int> number = parseNumber(request.param("n"));
    if (!number || *number < 0)
        return refused(QStringLiteral("PARAM"), QStringLiteral("numer pytania nie jest liczbą nieujemną"));
    // The program counts a line break as two characters (CR LF) and sends it so.
    if (report.text.size() < 10 || report.text.size() > 500) {
        return refused(QStringLiteral("LEN"),
                       QStringLiteral("treść ma %1, a musi mieć od 10 do 500")
                           .arg(countedNoun(report.text.size(), QStringLiteral("znak"), QStringLiteral("znaki"),
                                            QStringLiteral("znaków"))));
    }
    report.type = *number == 0 ? 0 : 1;
    report.question = *number;
    report.time = now();
    const ServerConfig config = readServerConfig(options.dataDir);
    switch (store.addReport(report, config.dailyReportLimit)) {
    case ServerStore::AddResult::Added: return textReply(QStringLiteral("OK"));
    case ServerStore::AddResult::OverLimit:
        return refused(QStringLiteral("FLOOD"),
                       QStringLiteral("dzienny limit, %1 z tej instalacji w ciągu 24 godzin")
                           .arg(countedNoun(config.dailyReportLimit, QStringLiteral("zgłoszenie"),
                                            QStringLiteral("zgłoszenia"), QStringLiteral("zgłoszeń"))));
    case ServerStore::AddResult::Failed: break;
    }
    return refused(QStringLiteral("ERROR"), QStringLiteral("nie udało się zapisać zgłoszenia"));
}

ServerReply MakerServer::Impl::handlePublished(const std::string& relativePath)
{
    const QString dir = dataPath(kPublishedDirName);
    // The pictures a published database names, in their subfolders; otherwise the
    // databases and their notes, by plain name.
    if (hasPictureExtension(relativePath))
        return servePicture(dir, relativePath);
    const std::optional<QByteArray> bytes = readWholeFile(fileInside(dir, relativePath, false));
    return bytes ? fileReply(*bytes, "application/octet-stream") : notFound();
}

ServerReply MakerServer::Impl::handle(const ServerRequest& raw)
{
    if (options.requestObserver)
        options.requestObserver(raw.target);
    // No request of the program has a body. Refused before anything is read, so a
    // client cannot make the server hold one.
    const std::optional<std::string> length = findHeader(raw.headers, "Content-Length");
    if ((length && *length != "0") || findHeader(raw.headers, "Transfer-Encoding")) {
        ServerReply reply = textReply(QString(), 413);
        reply.logNote = QStringLiteral("żądanie z treścią");
        return reply;
    }
    if (raw.method != "GET" && raw.method != "HEAD") {
        ServerReply reply = textReply(QString(), 405);
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }

    const Incoming request(raw);
    const std::string& path = request.path;
    if (path == "/script_log.php")
        return handleLog(request);
    if (path == "/script_update.php")
        return handleUpdate(request);
    if (path == "/script_bug.php")
        return handleBug(request);
    if (path == "/index.php/pomoc") {
        ServerReply reply;
        reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        reply.body = helpPageHtml();
        return reply;
    }
    if (path == "/" + kDemoDatabaseName.toStdString()) {
        const std::optional<QByteArray> bytes = readWholeFile(fileInside(options.dataDir, path.substr(1), false));
        return bytes ? fileReply(*bytes, "application/octet-stream") : notFound();
    }
    const std::string publishedPrefix = "/" + kPublishedDirName.toStdString() + "/";
    if (path.rfind(publishedPrefix, 0) == 0)
        return handlePublished(path.substr(publishedPrefix.size()));
    // Advertisement pictures named by the `url` of the database's ad records.
    const std::string adPrefix = "/" + kAdPicturesDirName.toStdString() + "/";
    if (path.rfind(adPrefix, 0) == 0)
        return servePicture(dataPath(kAdPicturesDirName), path.substr(adPrefix.size()));
    return notFound();
}

void MakerServer::Impl::setUpHttp()
{
    // One request per connection: the program opens a new connection for each
    // request anyway, and a connection kept open would let whatever follows a
    // request (an unread body above all) be read as the next one.
    http.set_keep_alive_max_count(1);
    http.set_payload_max_length(0);
    http.set_read_timeout(options.readTimeout);
    http.set_write_timeout(options.writeTimeout);
    const size_t threads = static_cast<size_t>(std::max(1, options.threadCount));
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The library's default adds SO_REUSEPORT, with which a second server on the same
    // port starts without error and the two share the requests between their data
    // directories. SO_REUSEADDR alone still lets a restarted server take its port
    // back at once from connections that are closing.
    http.set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });

    // Every request the library has read the head of comes here, whatever its
    // method, before the library would read a body; nothing else is routed.
    http.set_pre_routing_handler([this](const httplib::Request& q, httplib::Response& r) {
        ServerReply reply = handle(ServerRequest {q.method, q.target, {q.headers.begin(), q.headers.end()}});
        r.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            r.set_header(name, value);
        // Moved, not copied: a database download is megabytes. The library adds the
        // Content-Length.
        r.body = std::move(reply.body);
        t_logNote = reply.logNote;
        return httplib::Server::HandlerResponse::Handled;
    });
    if (options.logRequests) {
        http.set_logger([](const httplib::Request& q, const httplib::Response& r) {
            const std::string line = logLine(q.method, q.path, r.status, t_logNote);
            std::fwrite(line.data(), 1, line.size(), stderr);
            t_logNote.clear();
        });
    } else {
        http.set_logger([](const httplib::Request&, const httplib::Response&) { t_logNote.clear(); });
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

bool MakerServer::open()
{
    Impl& d = *m_impl;
    if (d.opened)
        return true;
    QDir dir(d.options.dataDir);
    if (d.options.dataDir.isEmpty() || !dir.mkpath(kPublishedDirName)) {
        d.error = QStringLiteral("nie można utworzyć katalogu danych „%1”").arg(d.options.dataDir);
        return false;
    }
    const QString configPath = d.dataPath(kConfigFileName);
    if (!QFileInfo::exists(configPath)) {
        QFile config(configPath);
        if (config.open(QIODevice::WriteOnly))
            config.write(kConfigTemplate);
    }
    if (!d.store.open(d.dataPath(kStoreFileName))) {
        d.error = QStringLiteral("nie można otworzyć „%1”: %2").arg(d.dataPath(kStoreFileName), d.store.errorString());
        return false;
    }
    d.opened = true;
    return true;
}

bool MakerServer::bind()
{
    Impl& d = *m_impl;
    if (!open())
        return false;
    d.setUpHttp();
    errno = 0;
    if (d.options.port == 0) {
        d.port = d.http.bind_to_any_port(d.options.host);
    } else {
        d.port = d.http.bind_to_port(d.options.host, d.options.port) ? d.options.port : -1;
    }
    if (d.port <= 0) {
        const int reason = errno;
        if (reason == EADDRINUSE) {
            d.error = QStringLiteral("port %1 na %2 jest już zajęty (czy działa już inny serwer?)")
                          .arg(d.options.port)
                          .arg(utf8(d.options.host));
        } else {
            d.error = QStringLiteral("nie można nasłuchiwać na %1:%2: %3")
                          .arg(utf8(d.options.host))
                          .arg(d.options.port)
                          .arg(QString::fromLocal8Bit(std::strerror(reason)));
        }
        return false;
    }
    return true;
}

int MakerServer::port() const
{
    return m_impl->port;
}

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

QString MakerServer::errorString() const
{
    return m_impl->error;
}

ServerReply MakerServer::handleRequest(const ServerRequest& request)
{
    return m_impl->handle(request);
}

const ServerStore& MakerServer::store() const
{
    return m_impl->store;
}

}  // namespace qm::server
