// The HTTP client: one libcurl easy handle per request, nothing shared between
// requests but the process-wide library initialisation and the time limits. No Qt
// GUI class is used here, so the advertisement rotation can download from a worker
// thread.
#include "network/Http.h"

#include "base/WorkingCopy.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>

namespace qm {

namespace {

std::atomic<int> g_connectSeconds {HttpTimeouts {}.connectSeconds};
std::atomic<int> g_stallSeconds {HttpTimeouts {}.stallSeconds};
std::atomic<double> g_deadlineScale {HttpTimeouts {}.deadlineScale};

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

bool isSuccessStatus(long status)
{
    return status >= 200 && status <= 299;
}

long responseStatus(CURL* handle)
{
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Where a reply body goes. The body of a reply that is not a success is never
// kept: the first chunk of it aborts the transfer. Neither is a chunk that would
// take the body past its limit.
struct BodySink {
    CURL* handle = nullptr;
    QByteArray* memory = nullptr;
    QFile* file = nullptr;
    qint64 maxBytes = 0;
    qint64 received = 0;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* userData)
{
    auto* sink = static_cast<BodySink*>(userData);
    const size_t bytes = size * count;
    if (!isSuccessStatus(responseStatus(sink->handle)))
        return 0;
    // A body without Content-Length (or a longer one than declared) is stopped as
    // soon as it passes the limit.
    if (static_cast<qint64>(bytes) > sink->maxBytes - sink->received) {
        sink->tooLarge = true;
        return 0;
    }
    sink->received += static_cast<qint64>(bytes);
    if (sink->memory) {
        sink->memory->append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }
    const qint64 written = sink->file->write(data, static_cast<qint64>(bytes));
    return written == static_cast<qint64>(bytes) ? bytes : 0;
}

// libcurl calls it often while data flows and about once a second while none does;
// a non-zero answer ends the transfer.
int stopIfAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const TransferStop*>(stop)->requested() ? 1 : 0;
}

// `stop` must outlive the transfer.
CurlHandle newRequest(const QByteArray& url, const TransferLimits& limits, BodySink* sink, char* errorBuffer,
                      const TransferStop& stop)
{
    initialiseHttp();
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
    // The whole transfer, name lookup and connection included, however slowly the
    // bytes come.
    const double deadline = std::max(1.0, limits.deadlineSeconds * 1000.0 * g_deadlineScale.load());
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(deadline, double(LONG_MAX))));
    // A declared Content-Length above the limit fails before any of the body is read.
    sink->maxBytes = std::max<qint64>(0, limits.maxBytes);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink->maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, sink);
    if (stop.any()) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &stopIfAsked);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<TransferStop*>(&stop));
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    return handle;
}

std::string failureText(CURLcode code, const char* errorBuffer, long status, const BodySink& sink)
{
    if (sink.tooLarge)
        return "HTTP reply larger than " + std::to_string(sink.maxBytes) + " bytes";
    if (code == CURLE_WRITE_ERROR && !isSuccessStatus(status))
        code = CURLE_OK;  // the abort was ours: report the status below
    if (code != CURLE_OK)
        return std::string("HTTP request failed: ") + (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    return "HTTP request failed with status " + std::to_string(status);
}

}  // namespace

void initialiseHttp()
{
    // A function-local static is initialised exactly once, even when the first
    // requests start on several threads at the same time.
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)initialised;
}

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

TransferLimits TransferLimits::text()
{
    return {20, kMaxTextReplyBytes};
}

TransferLimits TransferLimits::database()
{
    // The size the start-up accepts for a database file.
    return {120, kMaxDatabaseBytes};
}

TransferLimits TransferLimits::picture()
{
    return {30, kMaxPictureBytes};
}

namespace {

// One GET of a text answer: the reply's status and decoded body, or the reason
// there was none. `failed` is set when the transfer did not end cleanly.
struct TextTransfer {
    long status = 0;
    bool failed = false;
    std::string failure;
    QString body;
};

TextTransfer transferText(const QString& address, const QList<QByteArray>& headers, const TransferLimits& limits,
                          const TransferStop& stop)
{
    QByteArray url = EncodeUrl(address).toUtf8();
    // The encoding keeps DEL (code 127), which libcurl refuses to put on the wire;
    // its escape decodes to the same character on the server.
    url.replace('\x7F', "%7F");
    QByteArray body;
    BodySink sink;
    sink.memory = &body;
    char errorBuffer[CURL_ERROR_SIZE];
    CurlHandle handle = newRequest(url, limits, &sink, errorBuffer, stop);
    if (!handle)
        throw HttpError("HTTP client could not be created");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(nullptr, &curl_slist_free_all);
    for (const QByteArray& header : headers) {
        // The head stays the same once there is one; a failed append leaves the list.
        curl_slist* head = curl_slist_append(list.get(), header.constData());
        if (!head)
            throw HttpError("HTTP request headers could not be made");
        if (head != list.get()) {
            (void)list.release();
            list.reset(head);
        }
    }
    if (list)
        curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, list.get());

    const CURLcode code = curl_easy_perform(handle.get());
    TextTransfer transfer;
    transfer.status = responseStatus(handle.get());
    if (code != CURLE_OK || !isSuccessStatus(transfer.status)) {
        transfer.failed = true;
        transfer.failure = failureText(code, errorBuffer, transfer.status, sink);
        return transfer;
    }
    const char* contentType = nullptr;
    curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_TYPE, &contentType);
    const QString charset = contentType ? charsetOfContentType(QString::fromLatin1(contentType)) : QString();
    transfer.body = decodeReplyBody(body, charset);
    return transfer;
}

}  // namespace

QString FetchText(const QString& address, const TransferLimits& limits, TransferStop stop)
{
    TextTransfer transfer = transferText(address, {}, limits, stop);
    if (transfer.failed)
        throw HttpError(transfer.failure);
    return transfer.body;
}

HttpReply FetchWithHeaders(const QString& address, const QList<QByteArray>& headers, const TransferLimits& limits)
{
    TextTransfer transfer = transferText(address, headers, limits, TransferStop());
    // A reply outside 2xx is an answer here (a refused key); only no reply, or a
    // 2xx reply broken off, is a failure.
    if (transfer.failed && (transfer.status == 0 || isSuccessStatus(transfer.status)))
        throw HttpError(transfer.failure);
    return {transfer.status, transfer.body};
}

bool DownloadFile(const QString& address, const QString& path, const TransferLimits& limits, TransferStop stop)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    BodySink sink;
    sink.file = &file;
    char errorBuffer[CURL_ERROR_SIZE];
    CurlHandle handle = newRequest(address.toUtf8(), limits, &sink, errorBuffer, stop);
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
    g_deadlineScale.store(timeouts.deadlineScale);
}

HttpTimeouts httpTimeouts()
{
    return HttpTimeouts {g_connectSeconds.load(), g_stallSeconds.load(), g_deadlineScale.load()};
}

}  // namespace qm
