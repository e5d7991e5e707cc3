// The HTTP client: one libcurl easy handle per request, nothing shared between
// requests but the process-wide library initialisation and the time limits. No Qt
// GUI class is used here, so the advertisement rotation can download from a worker
// thread.
#include "network/Http.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <curl/curl.h>

#include <atomic>
#include <memory>

namespace qm {

namespace {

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
