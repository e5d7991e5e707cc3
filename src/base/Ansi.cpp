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
    if (ok)
        *ok = !encoder.hasError();
    return out;
}

} // namespace qm
