#pragma once

#include "base/UrlEncoding.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace qm {

// A failed request: no connection, a broken-off transfer, a time-out, or a reply
// status outside 2xx (redirects are never followed, so 3xx fails too).
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// GETs the address (encoded with EncodeUrl) and returns the body decoded with the
// reply's charset, ISO-8859-1 when none or unknown. Throws HttpError on failure.
QString FetchText(const QString& address);

// GETs the address unchanged into the file at path (emptied first, body streamed
// in). Returns false on any failure; a partial file stays behind.
bool DownloadFile(const QString& address, const QString& path);

// Limits that keep a dead or stalled server from blocking the caller for ever: the
// connection must be made within connectSeconds, and a transfer that has received
// nothing for stallSeconds (waiting for the reply included) fails.
struct HttpTimeouts {
    int connectSeconds = 10;
    int stallSeconds = 30;
};
// Applies to every request started afterwards, from any thread. Tests shorten them.
void setHttpTimeouts(HttpTimeouts timeouts);
HttpTimeouts httpTimeouts();

// The charset parameter of a Content-Type header value ("text/plain; charset=utf-8"
// -> "utf-8"), without quotes; empty when there is none.
QString charsetOfContentType(const QString& contentType);
// Decodes a reply body with the named character set; every byte becomes the
// character of the same code (ISO-8859-1) when the name is empty or unknown.
QString decodeReplyBody(const QByteArray& body, const QString& charset);

} // namespace qm
