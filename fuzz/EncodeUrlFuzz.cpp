// Request addresses. The input, read as UTF-16 text, is encoded once as a whole
// address, and its two halves are sent as the values of an error report: the
// encoded address must keep to the escaping rules, and the server's own query
// parser must give back exactly the two values, whatever they hold.
#include "FuzzSupport.h"

#include "base/UrlEncoding.h"

#include <httplib.h>

#include <optional>

namespace {

bool isUpperHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Characters that may stand unescaped in the encoded path or query ("%" only as
// the start of an escape).
void expectEscaped(QStringView part, char16_t low, char16_t high, QStringView escapedToo, const QString& address)
{
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c == QLatin1Char('%')) {
            QM_FUZZ_CHECK(i + 2 < part.size(), address);
            QM_FUZZ_CHECK(isUpperHex(part[i + 1]) && isUpperHex(part[i + 2]), address);
            i += 2;
            continue;
        }
        QM_FUZZ_CHECK(c.unicode() >= low && c.unicode() <= high && !escapedToo.contains(c), address);
    }
}

// The bytes the server decodes for a typed value: its UTF-8, where a backslash is
// sent as "/" (the encoding turns every backslash of an address into one) and a
// lone surrogate, which UTF-8 cannot carry, as U+FFFD. (Compared as bytes: turning them back
// into text would drop a leading byte-order mark.)
QByteArray asSent(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            out += c;
            out += value[++i];
        } else {
            out += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c == QLatin1Char('\\') ? QChar(u'/') : c;
        }
    }
    return out.toUtf8();
}

std::optional<QByteArray> paramValue(const httplib::Params& params, const char* key)
{
    const auto it = params.find(key);
    if (it == params.end())
        return std::nullopt;
    return QByteArray::fromStdString(it->second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = qm::fuzz::utf16Of(data, size);

    // Any text as a whole address.
    const QString encoded = qm::EncodeUrl(text);
    QM_FUZZ_CHECK(!encoded.contains(QLatin1Char('\\')));
    const qsizetype queryMark = encoded.indexOf(QLatin1Char('?'));
    if (queryMark >= 0)
        expectEscaped(QStringView(encoded).mid(queryMark + 1), 33, 128, u"*#<>[]", text);
    const QStringView beforeQuery = queryMark < 0 ? QStringView(encoded) : QStringView(encoded).left(queryMark);
    const qsizetype schemeEnd = beforeQuery.indexOf(QLatin1String("://"));
    const QStringView afterScheme = schemeEnd < 0 ? beforeQuery : beforeQuery.mid(schemeEnd + 3);
    const qsizetype pathStart = afterScheme.indexOf(QLatin1Char('/'));
    if (pathStart >= 0)
        expectEscaped(afterScheme.mid(pathStart), 33, 127, u"*#<>+[]", text);

    // The two halves as report values, read back by the server's parser.
    const QString first = text.left(text.size() / 2);
    const QString second = text.mid(text.size() / 2);
    const QString address = QStringLiteral("http://127.0.0.1:8046/script_bug.php?n=") + qm::EscapeQueryValue(first)
        + QStringLiteral("&d=") + qm::EscapeQueryValue(second);
    const QString wire = qm::EncodeUrl(address);
    const qsizetype mark = wire.indexOf(QLatin1Char('?'));
    QM_FUZZ_CHECK(mark >= 0);
    httplib::Params params;
    httplib::detail::parse_query_text(wire.mid(mark + 1).toUtf8().toStdString(), params);
    QM_FUZZ_CHECK(params.size() == 2, wire);
    for (const auto& [key, value] : {std::pair {"n", first}, std::pair {"d", second}}) {
        const std::optional<QByteArray> got = paramValue(params, key);
        QM_FUZZ_CHECK(got == asSent(value),
                      wire
                          + QStringLiteral("\nkey %1: got %2, sent %3")
                                .arg(QLatin1String(key),
                                     QString::fromLatin1(got.value_or("<none>").toPercentEncoding()),
                                     QString::fromLatin1(asSent(value).toPercentEncoding())));
    }
    return 0;
}
