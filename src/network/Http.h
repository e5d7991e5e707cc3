#pragma once

#include "base/UrlEncoding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <stdexcept>

namespace qm {

// A failed request: no connection, a broken-off transfer, a time-out, or a reply
// status outside 2xx (redirects are never followed, so 3xx fails too).
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long one transfer may take and how much it may bring. A server that sends a
// few bytes a second would otherwise hold the caller for ever (the stall limit
// below only fires when nothing arrives), and one that sends without end would
// fill memory or the disk. Going past either limit is a failed transfer.
struct TransferLimits {
    int deadlineSeconds;  // the whole transfer, connection included
    qint64 maxBytes;  // body bytes; more is a failed transfer
    static TransferLimits text();  // 20 s, 64 KB
    static TransferLimits database();  // 120 s, 64 MB
    static TransferLimits picture();  // 30 s, 2 MB
};

// Initialises libcurl for the process; every request does it when it has not been
// done. Call it on the main thread before any thread of the program makes a request
// (NetworkService does): libcurl's initialisation is not thread-safe, and made on a
// worker it gives that worker OpenSSL's per-thread state, which the worker's exit
// frees while OpenSSL's own clean-up at process exit frees it too.
void initialiseHttp();

// What ends a transfer early, set from any thread: the transfer's own flag (the
// user's "Przerwij") and the flag of whoever runs it (NetworkService, when the
// program ends); either one is enough. libcurl's progress callback reads them, also
// while nothing arrives, so the transfer ends as a failure within about a second.
struct TransferStop {
    TransferStop(const std::atomic<bool>* own = nullptr, const std::atomic<bool>* all = nullptr)
        : own(own)
        , all(all)
    {
    }
    bool requested() const { return (own && own->load()) || (all && all->load()); }
    bool any() const { return own || all; }

    const std::atomic<bool>* own;
    const std::atomic<bool>* all;
};

// GETs the address (encoded with EncodeUrl) and returns the body decoded with the
// reply's charset, ISO-8859-1 when none or unknown. Throws HttpError on failure, a
// stop included.
QString FetchText(const QString& address, const TransferLimits& limits = TransferLimits::text(),
                  TransferStop stop = {});

// GETs the address with extra request headers ("Name: value"), for a secret that
// must not travel in the address, where logs keep it. The reply's status and body
// whatever the status (the body of a reply outside 2xx is empty); throws HttpError
// only when no reply came. Redirects are not followed, so the headers reach no
// other address than the one given.
struct HttpReply {
    long status = 0;
    QString body;
};
HttpReply FetchWithHeaders(const QString& address, const QList<QByteArray>& headers,
                           const TransferLimits& limits = TransferLimits::text());

// GETs the address unchanged into the file at path (emptied first, body streamed
// in). Returns false on any failure; a partial file stays behind (never more of a
// body than the limit allows, and nothing of a body declared larger than that).
// A stop ends it as a failure (TransferStop).
bool DownloadFile(const QString& address, const QString& path,
                  const TransferLimits& limits = TransferLimits::database(), TransferStop stop = {});

// Limits that keep a dead or stalled server from blocking the caller for ever: the
// connection must be made within connectSeconds, and a transfer that has received
// nothing for stallSeconds (waiting for the reply included) fails. Every
// transfer's own deadline is multiplied by deadlineScale.
struct HttpTimeouts {
    int connectSeconds = 10;
    int stallSeconds = 30;
    double deadlineScale = 1.0;
};
// Applies to every request started afterwards, from any thread. Tests shorten
// them (a deadlineScale of 0.05 makes the 20 s of a text request 1 s).
void setHttpTimeouts(HttpTimeouts timeouts);
HttpTimeouts httpTimeouts();

// The charset parameter of a Content-Type header value ("text/plain; charset=utf-8"
// -> "utf-8"), without quotes; empty when there is none.
QString charsetOfContentType(const QString& contentType);
// Decodes a reply body with the named character set; every byte becomes the
// character of the same code (ISO-8859-1) when the name is empty or unknown.
QString decodeReplyBody(const QByteArray& body, const QString& charset);

}  // namespace qm
