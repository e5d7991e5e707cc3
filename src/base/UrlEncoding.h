#pragma once

#include <QString>

namespace qm {

// Encodes a whole request address in one pass: backslashes become '/', the path and
// document escape characters outside 32..127 and * # % < > + space [ ], the query
// escapes characters outside 33..128 and * # % < > [ ]; escapes are the UTF-8 bytes
// as %XX with upper-case hex digits. "Character" means a Unicode code point: a
// character beyond the 16-bit range becomes the four escapes of its UTF-8 bytes,
// and U+0080 (code 128) stays unescaped in the query. The scheme and the host are
// never escaped.
//
// Inside the query, the pairs that EscapeQueryValue writes (kQueryValueMark followed
// by one of & = # % + ? or by a second mark) become %26 %3D %23 %25 %2B %3F, or the
// escapes of the mark itself. Every other text, a lone mark included, follows the
// rules above unchanged, so an address composed without EscapeQueryValue is encoded
// exactly as before.
QString EncodeUrl(const QString& address);

// The mark EscapeQueryValue puts in front of each character it protects. U+FDD0 is
// one of Unicode's noncharacters, reserved for a program's internal use, so it never
// stands for itself in typed text.
inline constexpr char16_t kQueryValueMark = u'\uFDD0';

// Protects the characters that would change the meaning of a query value ("&", "=",
// "#", "%", "+") so that the server decodes exactly the typed text: each is preceded
// by kQueryValueMark, which EncodeUrl turns into %26 %3D %23 %25 %2B. A "?" is
// protected the same way (%3F): EncodeUrl may keep it, but common server libraries
// refuse a request line with a second "?", and a report text often asks a question.
// A mark already present in the value is doubled and reaches the server as itself. Applied to each
// value before the address is composed, e.g.
//     FetchText(base + "/script_log.php?online&s=" + EscapeQueryValue(id) + ...);
// The result is meant only for EncodeUrl (FetchText applies it); it is not a
// finished address.
QString EscapeQueryValue(const QString& value);

}  // namespace qm
