// The HTTP client: one libcurl easy handle per request, nothing shared between
// requests but the process-wide library initialisation and the time limits. No Qt
// GUI class is used here, so the advertisement rotation can download from a worker
// thread.
#include "platform/Http.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <string_view>

namespace qm {

namespace {

// ---------------------------------------------------------------- address encoding

constexpr std::u16string_view kPathEscaped = u"*#%<>+ []";
constexpr std::u16string_view kQueryEscaped = u"*#%<>[]";
// The characters EscapeQueryValue protects inside a value.
constexpr std::u16string_view kValueEscaped = u"&=#%+?";

void appendByteEscape(QString& out, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += QLatin1Char('%');
    out += QLatin1Char(kHex[byte >> 4]);
    out += QLatin1Char(kHex[byte & 0x0F]);
}

// Writes the UTF-8 bytes of one code point as %XX escapes.
void appendCodePointEscape(QString& out, char32_t cp)
{
    if (cp < 0x80) {
        appendByteEscape(out, static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
        appendByteEscape(out, static_cast<unsigned char>(0xC0 | (cp >> 6)));
        appendByteEscape(out, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        appendByteEscape(out, static_cast<unsigned char>(0xE0 | (cp >> 12)));
        appendByteEscape(out, static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        appendByteEscape(out, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
        appendByteEscape(out, static_cast<unsigned char>(0xF0 | (cp >> 18)));
        appendByteEscape(out, static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
        appendByteEscape(out, static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        appendByteEscape(out, static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
}

// The code point starting at text[i]; *units is set to the UTF-16 units it takes.
// A lone surrogate cannot be written as UTF-8 and stands for U+FFFD.
char32_t codePointAt(QStringView text, qsizetype i, int* units)
{
    const char16_t c = text[i].unicode();
    *units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1].unicode());
    }
    if (QChar::isSurrogate(c))
        return 0xFFFD;
    return c;
}

void appendCodePoint(QString& out, QStringView text, qsizetype i, int units)
{
    out += text.mid(i, units);
}

// Path and document: codes 32..127 stay, except * # % < > + space [ ].
QString encodePathPart(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const char32_t cp = codePointAt(text, i, &units);
        if (cp >= 32 && cp <= 127 && kPathEscaped.find(static_cast<char16_t>(cp)) == std::u16string_view::npos)
            appendCodePoint(out, text, i, units);
        else
            appendCodePointEscape(out, cp);
        i += units;
    }
    return out;
}

// Query: codes 33..128 stay, except * # % < > [ ]. A value mark followed by a
// protected character or by a second mark is an escape written by EscapeQueryValue.
QString encodeQueryPart(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == QChar(kQueryValueMark) && i + 1 < text.size()) {
            const char16_t next = text[i + 1].unicode();
            if (kValueEscaped.find(next) != std::u16string_view::npos) {
                appendByteEscape(out, static_cast<unsigned char>(next));
                i += 2;
                continue;
            }
            if (next == kQueryValueMark) {
                appendCodePointEscape(out, kQueryValueMark);
                i += 2;
                continue;
            }
        }
        int units = 1;
        const char32_t cp = codePointAt(text, i, &units);
        if (cp >= 33 && cp <= 128 && kQueryEscaped.find(static_cast<char16_t>(cp)) == std::u16string_view::npos)
            appendCodePoint(out, text, i, units);
        else
            appendCodePointEscape(out, cp);
        i += units;
    }
    return out;
}

// ---------------------------------------------------------------- libcurl plumbing

std::atomic<int> g_connectSeconds {HttpTimeouts {}.connectSeconds};
std::atomic<int> g_stallSeconds {HttpTimeouts {}.stallSeconds};

void ensureCurlInitialised()
{
    // A function-local static is initialised exactly once, even when the first
    // requests start on several threads at the same time.
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

bool isSuccessStatus(long status) { return status >= 200 && status <= 299; }

long responseStatus(CURL* handle)
{
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Where a reply body goes. The body of a reply that is not a success is never
// kept: the first chunk of it aborts the transfer.
struct BodySink {
    CURL* handle = nullptr;
    QByteArray* memory = nullptr;
    QFile* file = nullptr;
};

size_t writeBody(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<BodySink*>(userData);
    const size_t bytes = size * count;
    if (!isSuccessStatus(responseStatus(sink->handle)))
        return 0;
    if (sink->memory) {
        sink->memory->append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }
    const qint64 written = sink->file->write(data, static_cast<qint64>(bytes));
    return written == static_cast<qint64>(bytes) ? bytes : 0;
}

CurlHandle newRequest(const QByteArray& url, BodySink* sink, char* errorBuffer)
{
    ensureCurlInitialised();
    CurlHandle handle(curl_easy_init(), &curl_easy_cleanup);
    if (!handle)
        return handle;
    CURL* h = handle.get();
    sink->handle = h;
    errorBuffer[0] = '\0';
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Time limits use the monotonic clock, never SIGALRM: requests may run on
    // worker threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Talk to the server directly, whatever proxy the environment names.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(g_connectSeconds.load()));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(g_stallSeconds.load()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, sink);
    return handle;
}

std::string failureText(CURLcode code, const char* errorBuffer, long status)
{
    if (code == CURLE_WRITE_ERROR && !isSuccessStatus(status))
        code = CURLE_OK;  // the abort was ours: report the status below
    if (code != CURLE_OK)
        return std::string("HTTP request failed: ") + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    return "HTTP request failed with status " + std::to_string(status);
}

} // namespace

// ---------------------------------------------------------------- public functions

QString EncodeUrl(const QString& address)
{
    QString text = address;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));

    const qsizetype queryMark = text.indexOf(QLatin1Char('?'));
    const QStringView beforeQuery = queryMark < 0 ? QStringView(text) : QStringView(text).left(queryMark);
    const QStringView query = queryMark < 0 ? QStringView() : QStringView(text).mid(queryMark + 1);

    QString result;
    QStringView rest = beforeQuery;
    const qsizetype schemeEnd = beforeQuery.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) {
        result += beforeQuery.left(schemeEnd);
        result += QLatin1String("://");
        rest = beforeQuery.mid(schemeEnd + 3);
    }
    const qsizetype hostEnd = rest.indexOf(QLatin1Char('/'));
    // Path and document share one rule, so they are encoded as one piece.
    if (hostEnd < 0) {
        result += rest;
    } else {
        result += rest.left(hostEnd);
        result += encodePathPart(rest.mid(hostEnd));
    }
    if (!query.isEmpty()) {
        result += QLatin1Char('?');
        result += encodeQueryPart(query);
    }
    return result;
}

QString EscapeQueryValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        if (kValueEscaped.find(c.unicode()) != std::u16string_view::npos || c.unicode() == kQueryValueMark)
            out += QChar(kQueryValueMark);
        out += c;
    }
    return out;
}

QString charsetOfContentType(const QString& contentType)
{
    const QStringList parts = contentType.split(QLatin1Char(';'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString param = parts[i].trimmed();
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq < 0 || param.left(eq).trimmed().compare(QLatin1String("charset"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QString decodeReplyBody(const QByteArray& body, const QString& charset)
{
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromLatin1(body);
}

QString FetchText(const QString& address)
{
    QByteArray url = EncodeUrl(address).toUtf8();
    // The encoding keeps DEL (code 127), which libcurl refuses to put on the wire;
    // its escape decodes to the same character on the server.
    url.replace('\x7F', "%7F");
    QByteArray body;
    BodySink sink;
    sink.memory = &body;
    char errorBuffer[CURL_ERROR_SIZE];
    CurlHandle handle = newRequest(url, &sink, errorBuffer);
    if (!handle)
        throw HttpError("HTTP client could not be created");

    const CURLcode code = curl_easy_perform(handle.get());
    const long status = responseStatus(handle.get());
    if (code != CURLE_OK || !isSuccessStatus(status))
        throw HttpError(failureText(code, errorBuffer, status));

    const char* contentType = nullptr;
    curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &contentType);
    const QString charset = contentType ? charsetOfContentType(QString::fromLatin1(contentType)) : QString();
    handle.reset();
    return decodeReplyBody(body, charset);
}

bool DownloadFile(const QString& address, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    BodySink sink;
    sink.file = &file;
    char errorBuffer[CURL_ERROR_SIZE];
    CurlHandle handle = newRequest(address.toUtf8(), &sink, errorBuffer);
    if (!handle)
        return false;

    const CURLcode code = curl_easy_perform(handle.get());
    const long status = responseStatus(handle.get());
    handle.reset();
    const bool flushed = file.flush();
    file.close();
    return code == CURLE_OK && isSuccessStatus(status) && flushed;
}

void setHttpTimeouts(HttpTimeouts timeouts)
{
    g_connectSeconds.store(timeouts.connectSeconds);
    g_stallSeconds.store(timeouts.stallSeconds);
}

HttpTimeouts httpTimeouts()
{
    return HttpTimeouts {g_connectSeconds.load(), g_stallSeconds.load()};
}

} // namespace qm
