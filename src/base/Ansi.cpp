#include "base/Ansi.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qm {

QString decodeAnsi(QByteArrayView bytes)
{
    // Plain ASCII is by far the most common case (keys, numbers, answer keys).
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder decoder("windows-1250", QStringDecoder::Flag::Stateless);
    return decoder(bytes);
}

QByteArray encodeAnsi(const QString& text, bool* ok)
{
    QStringEncoder encoder("windows-1250", QStringEncoder::Flag::Stateless);
    QByteArray out = encoder(text);
    // The encoder writes 0x1A (its substitute) for a character the code page
    // lacks, and U+001A itself becomes that byte too. 0x1A ends the database for
    // its reader, so neither may reach the output. The code page has one byte per
    // character, so each 0x1A stands for exactly one such character: removing the
    // bytes drops the characters.
    const bool substituted = out.contains('\x1A');
    if (substituted)
        out.removeIf([](char c) { return c == '\x1A'; });
    if (ok)
        *ok = !encoder.hasError() && !substituted;
    return out;
}

}  // namespace qm
