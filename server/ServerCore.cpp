// The server's handling of a request: the routing of every path, the replies
// (texts, files sent from the disk, byte ranges), and the server's life.
#include "ServerCore.h"

#include "HttpLayer.h"
#include "base/IniFile.h"
#include "base/IniSyntax.h"
#include "base/PictureRule.h"
#include "base/PolishText.h"
#include "base/ReportCheck.h"
#include "base/Settings.h"
#include "base/SizeLimits.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::server {

namespace {

const QString kConfigSectionName = QStringLiteral("server");

// Written into a new data directory so that the maker sees what can be set.
const char kConfigTemplate[] =
    "; Ustawienia serwera producenta Quizmaro 2012 (czytane od nowa przy każdym zapytaniu,\n"
    "; więc zmiana nie wymaga ponownego uruchomienia serwera).\n"
    "[server]\n"
    "; Programy w wersji niższej niż ta dostają przy starcie wiadomość o nowej wersji programu.\n"
    "program_version=2046\n"
    "; Zgłoszenia błędów przyjmowane z jednej instalacji w ciągu 24 godzin.\n"
    "daily_report_limit=10\n"
    "; Początek adresów, z których programy pobierają aktualizacje, np. http://quizmaro.example.pl\n"
    "; Pusty: adres z nagłówka Host zapytania.\n"
    "public_url=\n"
    "; Klucz twórcy: edytor pytań pobiera z nim zgłoszenia uczących się (/maker/reports,\n"
    "; nagłówek X-Quizmaro-Maker-Key). Pusty: zgłoszeń nie udostępnia się nikomu.\n"
    "maker_key=\n";

const std::string kTextType = "text/plain; charset=utf-8";

ServerReply textReply(const QString& text, int status = 200)
{
    ServerReply reply;
    reply.status = status;
    reply.headers = {{"Content-Type", kTextType}};
    reply.body = text.toStdString();
    return reply;
}

// Whether two secrets are equal, in a time that does not depend on where they
// differ: both are hashed first, and the digests (of one length) are compared in
// full, so neither the length nor a common beginning of the key can be timed.
bool sameSecret(const QByteArray& given, const QByteArray& expected)
{
    const QByteArray a = QCryptographicHash::hash(given, QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected, QCryptographicHash::Sha256);
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0 && !given.isEmpty();
}

ServerReply notFound()
{
    return textReply(QStringLiteral("Nie znaleziono."), 404);
}

// A regular file opened for a reply, with its size; nothing when `path` is empty,
// cannot be opened, is not a regular file (any more) or is larger than `maxBytes`,
// and then `whyNot` (when given) says why. The size is the opened file's, so a file
// replaced after the checks is sent as it is, never beyond its end.
struct OpenedFile {
    std::shared_ptr<const ReplyFile> file;
    qint64 size = 0;
};
std::optional<OpenedFile> openForReply(const QString& path, qint64 maxBytes, QString* whyNot = nullptr)
{
    const auto refused = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    if (path.isEmpty())
        return std::nullopt;
    // Not blocking: a FIFO swapped in after the checks must not hold the thread.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused(
            QStringLiteral("nie można otworzyć pliku: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    auto file = std::make_shared<const ReplyFile>(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return refused(QStringLiteral("nie jest zwykłym plikiem"));
    if (st.st_size > maxBytes)
        return refused(QStringLiteral("jest za duży"));
    return OpenedFile {std::move(file), static_cast<qint64>(st.st_size)};
}

ServerReply fileReply(OpenedFile opened, const std::string& contentType)
{
    ServerReply reply;
    reply.headers = {{"Content-Type", contentType}};
    reply.file = std::move(opened.file);
    reply.fileLength = opened.size;
    return reply;
}

// pread() until `size` bytes or the end of the file; false on a read error.
bool readAt(int fd, qint64 offset, char* out, qint64 size, qint64* got)
{
    *got = 0;
    while (*got < size) {
        const ssize_t n = ::pread(fd, out + *got, static_cast<size_t>(size - *got), offset + *got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *got += n;
    }
    return true;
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

// Whether a published database goes out with its signature, for the maker's log.
QString signatureNote(bool signature, const QString& databaseName)
{
    return signature
        ? QStringLiteral("z podpisem %1").arg(withoutControlCharacters(databaseName + kSignatureSuffix))
        : QStringLiteral("bez podpisu (brak %1)").arg(withoutControlCharacters(databaseName + kSignatureSuffix));
}

// A picture that is not sent: not found, and why, for the maker's log.
ServerReply refusedPicture(const QString& reason)
{
    ServerReply reply = notFound();
    reply.logNote = QStringLiteral("obrazek odrzucony: ") + reason;
    return reply;
}

// Every picture the server sends (advertisement pictures and the pictures of a
// published database) passes the picture rule, below `dir`. Not found otherwise.
ServerReply servePicture(const QString& dir, const std::string& relativePath)
{
    const QString name = utf8(relativePath);
    const QString nameProblem = pictureNameProblem(name);
    if (!nameProblem.isEmpty())
        return refusedPicture(nameProblem);
    QString whyNot;
    // The size is the rule's to judge.
    std::optional<OpenedFile> opened =
        openForReply(fileInside(dir, relativePath, true, &whyNot), std::numeric_limits<qint64>::max(), &whyNot);
    if (!opened)
        return refusedPicture(whyNot);
    char start[kPictureSignatureBytes];
    qint64 got = 0;
    if (!readAt(opened->file->fd(), 0, start, sizeof(start), &got))
        return refusedPicture(QStringLiteral("nie można odczytać pliku"));
    const QString refusal = pictureContentProblem(name, opened->size, QByteArrayView(start, got));
    if (!refusal.isEmpty())
        return refusedPicture(refusal);
    return fileReply(std::move(*opened), pictureContentType(name).toStdString());
}

// What a Range header asks of a file of `size` bytes. One range is served (a
// download that broke off can go on); a list of ranges is answered with the whole
// file, since each range of a list is another copy of the bytes in the reply, and
// 1,000 ranges of a picture made a reply of 1,000 pictures. A range past the end
// gets 416. A header that is not a plain byte range is ignored, as is the Range of
// a request with If-Range: the server gives no validator that one could match.
struct RangeChoice {
    enum Kind {
        Whole,
        Part,
        Unsatisfiable
    } kind = Whole;
    qint64 offset = 0;
    qint64 length = 0;
};

std::optional<qint64> parseByteOffset(std::string_view digits)
{
    qint64 value = 0;
    // Digits only: from_chars would take a minus sign too. At most 18, so that no
    // value overflows.
    if (digits.empty() || digits.size() > 18
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

RangeChoice chooseRange(const ServerRequest& request, qint64 size)
{
    const std::optional<std::string> header = findHeader(request.headers, "Range");
    if (!header || findHeader(request.headers, "If-Range"))
        return {};
    std::string_view spec = ini::trimmed(*header);
    constexpr std::string_view kUnit = "bytes=";
    if (spec.size() < kUnit.size()
        || !equalsIgnoringCase(std::string(spec.substr(0, kUnit.size())), std::string(kUnit)))
        return {};
    spec = ini::trimmed(spec.substr(kUnit.size()));
    const size_t dash = spec.find('-');
    if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos)
        return {};
    const std::string_view first = ini::trimmed(spec.substr(0, dash));
    const std::string_view last = ini::trimmed(spec.substr(dash + 1));
    qint64 from = 0;
    qint64 to = size - 1;
    if (first.empty()) {
        // "-N": the last N bytes.
        const std::optional<qint64> suffix = parseByteOffset(last);
        if (!suffix)
            return {};
        if (*suffix == 0 || size == 0)
            return {RangeChoice::Unsatisfiable};
        from = std::max<qint64>(0, size - *suffix);
    } else {
        const std::optional<qint64> start = parseByteOffset(first);
        const std::optional<qint64> end = last.empty() ? std::optional<qint64>(size - 1) : parseByteOffset(last);
        if (!start || !end)
            return {};
        if (*start >= size)
            return {RangeChoice::Unsatisfiable};
        if (*end < *start)
            return {};
        from = *start;
        to = std::min(*end, size - 1);
    }
    return {RangeChoice::Part, from, to - from + 1};
}

// The file reply narrowed to the range the request asks for.
ServerReply withRange(ServerReply reply, const ServerRequest& request)
{
    if (!reply.file || reply.status != 200)
        return reply;
    const qint64 size = reply.fileLength;
    const RangeChoice range = chooseRange(request, size);
    switch (range.kind) {
    case RangeChoice::Whole: break;
    case RangeChoice::Part:
        reply.status = 206;
        reply.fileOffset = range.offset;
        reply.fileLength = range.length;
        reply.headers.emplace_back("Content-Range",
                                   "bytes " + std::to_string(range.offset) + "-"
                                       + std::to_string(range.offset + range.length - 1) + "/" + std::to_string(size));
        break;
    case RangeChoice::Unsatisfiable:
        reply = textReply(QString(), 416);
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        break;
    }
    return reply;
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
    config.makerKey = ini.readString(kConfigSectionName, QStringLiteral("maker_key"), QString());
    while (config.publicUrl.endsWith(QLatin1Char('/')))
        config.publicUrl.chop(1);
    return config;
}

QString escapeFileNameForUrl(const QString& name)
{
    return QString::fromLatin1(name.toUtf8().toPercentEncoding());
}

ReplyFile::~ReplyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ServerReply::header(const std::string& name) const
{
    return findHeader(headers, name).value_or(std::string());
}

std::string ServerReply::content() const
{
    if (!file)
        return body;
    std::string bytes(static_cast<size_t>(fileLength), '\0');
    qint64 got = 0;
    readAt(file->fd(), fileOffset, bytes.data(), fileLength, &got);
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

// ---------------------------------------------------------------- the server

struct MakerServer::Impl {
    ServerOptions options;
    QString reportKey;
    std::unique_ptr<HttpLayer> http;
    ServerStore store;
    bool opened = false;
    int port = 0;
    QString error;
    // stop() may come before run(), from any thread.
    std::mutex runMutex;
    std::condition_variable stopped;
    bool stopRequested = false;

    // What is offered, read from DIR/published.
    std::unique_ptr<PublishedFolder> publishedFolder;

    QString dataPath(const QString& name) const { return QDir(options.dataDir).filePath(name); }
    qint64 now() const { return options.clock ? options.clock() : QDateTime::currentSecsSinceEpoch(); }

    QString baseUrl(const Incoming& request, const ServerConfig& config) const;

    ServerReply handle(const ServerRequest& request);
    ServerReply handleLog(const Incoming& request);
    ServerReply handleUpdate(const Incoming& request);
    ServerReply handleBug(const Incoming& request);
    ServerReply handleMakerReports(const Incoming& request);
    ServerReply handlePublished(const std::string& relativePath);
    ServerReply route(const ServerRequest& request);
    ServerReply serveAndLog(const ServerRequest& request);
};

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
    const std::optional<PublishedDatabase> newest = publishedFolder->offered();
    if (dv && newest && *dv < newest->version)
        return textReply(QStringLiteral("UPDB"));
    return textReply(QString());
}

ServerReply MakerServer::Impl::handleUpdate(const Incoming& request)
{
    const ServerConfig config = readServerConfig(options.dataDir);
    // A database without a readable version is sent 0 and is offered the update.
    const int dv = parseNumber(request.param("dv")).value_or(0);
    const std::optional<PublishedDatabase> newest = publishedFolder->offered();
    if (!newest || dv >= newest->version)
        return textReply(kUpToDateMessage);
    // "address|version#note": the program downloads the address unchanged and shows
    // what follows the first '#'.
    const QString address = baseUrl(request, config) + QLatin1Char('/') + kPublishedDirName + QLatin1Char('/')
        + escapeFileNameForUrl(newest->fileName);
    ServerReply reply =
        textReply(address + QLatin1Char('|') + QString::number(newest->version) + QLatin1Char('#') + newest->note);
    reply.logNote = QStringLiteral("oferowana %1, db_ver %2, %3")
                        .arg(withoutControlCharacters(newest->fileName))
                        .arg(newest->version)
                        .arg(signatureNote(newest->signature, newest->fileName));
    return reply;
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
    const QString name = utf8(relativePath);
    // The limit of the databases also bounds a note or a signature, which are far
    // smaller.
    if (!isPublishedDatabaseName(name) && !isPublishedNoteName(name) && !isPublishedSignatureName(name))
        return notFound();
    std::optional<OpenedFile> opened = openForReply(fileInside(dir, relativePath, false), kMaxDatabaseBytes);
    if (!opened)
        return notFound();
    ServerReply reply =
        fileReply(std::move(*opened), isPublishedNoteName(name) ? kTextType : "application/octet-stream");
    if (isPublishedDatabaseName(name))
        reply.logNote = signatureNote(hasSignature(dir, name), name);
    return reply;
}

ServerReply MakerServer::Impl::handle(const ServerRequest& raw)
{
    return withRange(route(raw), raw);
}

ServerReply MakerServer::Impl::route(const ServerRequest& raw)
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
    if (path == std::string_view(kMakerReportsPath))
        return handleMakerReports(request);
    if (path == "/index.php/pomoc") {
        ServerReply reply;
        reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        reply.body = helpPageHtml();
        return reply;
    }
    if (path == "/" + kDemoDatabaseName.toStdString()) {
        std::optional<OpenedFile> opened =
            openForReply(fileInside(options.dataDir, path.substr(1), false), kMaxDatabaseBytes);
        return opened ? fileReply(std::move(*opened), "application/octet-stream") : notFound();
    }
    // The basic database's signature, for programs that ship the maker's key and
    // take a recovery download only when it is signed.
    if (path == "/" + (kDemoDatabaseName + kSignatureSuffix).toStdString()) {
        std::optional<OpenedFile> opened =
            openForReply(fileInside(options.dataDir, path.substr(1), false), kMaxTextReplyBytes);
        return opened ? fileReply(std::move(*opened), "application/octet-stream") : notFound();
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

ServerReply MakerServer::Impl::handleMakerReports(const Incoming& request)
{
    const QString makerKey = readServerConfig(options.dataDir).makerKey;
    // Without a key set, the listing does not exist: nothing to guess at.
    if (makerKey.isEmpty())
        return notFound();
    if (!sameSecret(QByteArray::fromStdString(request.header(kMakerKeyHeader)), makerKey.toUtf8())) {
        ServerReply reply = textReply(QStringLiteral("Zły klucz twórcy."), 403);
        reply.logNote = QStringLiteral("zły klucz twórcy");
        return reply;
    }
    QString error;
    const std::vector<ReportRecord> reports = store.reports(&error);
    if (!error.isEmpty()) {
        ServerReply reply = textReply(QString(), 500);
        reply.logNote = error;
        return reply;
    }
    ServerReply reply;
    reply.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}};
    reply.body = makerReportsJson(reports);
    return reply;
}

ServerReply MakerServer::Impl::serveAndLog(const ServerRequest& request)
{
    ServerReply reply = handle(request);
    if (options.logRequests) {
        const size_t mark = request.target.find('?');
        const std::string path = httplib::detail::decode_url(request.target.substr(0, mark), false);
        const std::string line = logLine(request.method, path, reply.status, reply.logNote);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    return reply;
}

MakerServer::MakerServer(ServerOptions options)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->options = std::move(options);
    m_impl->publishedFolder = std::make_unique<PublishedFolder>(m_impl->dataPath(kPublishedDirName));
    m_impl->reportKey = m_impl->options.reportKey.isEmpty() ? reportKeyFromEnvironment() : m_impl->options.reportKey;
}

MakerServer::~MakerServer()
{
    // The HTTP layer's threads call into this object: they end first.
    if (m_impl->http)
        m_impl->http->stop();
}

bool MakerServer::open()
{
    Impl& d = *m_impl;
    if (d.opened)
        return true;
    QDir dir(d.options.dataDir);
    if (d.options.dataDir.isEmpty() || !dir.mkpath(kPublishedDirName) || !dir.mkpath(kAdPicturesDirName)) {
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
    d.http = std::make_unique<HttpLayer>([&d](const ServerRequest& request) { return d.serveAndLog(request); },
                                         HttpLayer::Settings {d.options.connectionTimeout, d.options.threadCount});
    if (!d.http->start(d.options.host, d.options.port)) {
        d.error = d.http->errorString();
        d.http.reset();
        return false;
    }
    d.port = d.http->port();
    return true;
}

int MakerServer::port() const
{
    return m_impl->port;
}

void MakerServer::run()
{
    Impl& d = *m_impl;
    {
        std::unique_lock lock(d.runMutex);
        d.stopped.wait(lock, [&d] { return d.stopRequested; });
    }
    if (d.http)
        d.http->stop();
}

void MakerServer::stop()
{
    Impl& d = *m_impl;
    {
        std::lock_guard lock(d.runMutex);
        d.stopRequested = true;
    }
    d.stopped.notify_all();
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
