// Request addresses are composed by the rules and encoded by the HTTP client; both
// sides share these two functions, which need nothing but text.
#include "base/UrlEncoding.h"

#include <string_view>

namespace qm {

namespace {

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

}  // namespace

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

}  // namespace qm
