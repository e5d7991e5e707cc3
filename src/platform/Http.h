#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failed request: no connection, a broken-off transfer, a time-out, or a reply
// status outside 2xx (redirects are never followed, so 3xx fails too).
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encodes a whole request address in one pass: backslashes become '/', the path and
// document escape characters outside 32..127 and * # % < > + space [ ], the query
// escapes characters outside 33..128 and * # % < > [ ]; escapes are the UTF-8 bytes
// as %XX with upper-case hex digits.
QString EncodeUrl(const QString& address);

// Escapes the characters that would change the meaning of a query value ("&", "=",
// "#", "%", "+") so that the server decodes exactly the typed text. Applied to each
// value before the address is composed; EncodeUrl leaves these escapes alone.
QString EscapeQueryValue(const QString& value);

// GETs the address (encoded with EncodeUrl) and returns the body decoded with the
// reply's charset, ISO-8859-1 when none or unknown. Throws HttpError on failure.
QString FetchText(const QString& address);

// GETs the address unchanged into the file at path (emptied first, body streamed
// in). Returns false on any failure; a partial file stays behind.
bool DownloadFile(const QString& address, const QString& path);

} // namespace qm
