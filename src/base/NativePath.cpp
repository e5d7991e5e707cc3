/*
 * Converts file-name bytes, which need not be UTF-8, to text and back without loss, and to a path
 * Qt can open. decodePathBytes keeps valid UTF-8 and turns each other byte b into the lone
 * surrogate U+DC00+b, and encodePathText undoes exactly that, so the two round-trip. openablePath
 * handles bytes that QFile's own name encoding would change: it holds the folder or the file open
 * with O_PATH and names it through /proc/self/fd. The descriptor is left open because the returned
 * name refers to it.
 */
#include "base/NativePath.h"

#include <QFile>

#include <fcntl.h>

namespace qm {

namespace {

// The length of the valid UTF-8 sequence starting at `at` (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0 when there is none.
qsizetype utf8SequenceAt(const QByteArray& bytes, qsizetype at)
{
    // Past the end a byte reads as 0, which no continuation range holds, so a sequence cut short
    // by the end gives 0.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    const auto continues = [&](qsizetype i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continues(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // The narrowed second-byte ranges reject overlong forms after E0 and F0, surrogates after
        // ED, and values above U+10FFFF after F4.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continues(at + 1, low, high) && continues(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(at + 1, low, high) && continues(at + 2) && continues(at + 3) ? 4 : 0;
    }
    return 0;
}

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscape(const QString& text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // Only bytes 0x80–0xFF are ever escaped, because every byte below 0x80 is a valid sequence. A
    // low surrogate right after a high surrogate belongs to a real pair and is not an escape.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

// Everything before the last '/': "." for a bare name, "/" for a name at the root.
QByteArray folderPart(const QByteArray& bytes)
{
    const qsizetype slash = bytes.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
}

// Opened only to be named through /proc/self/fd: O_PATH reads nothing and follows a
// link as any opening would.
int holdOpen(const QByteArray& bytes, int flags)
{
    return ::open(bytes.constData(), O_PATH | O_CLOEXEC | flags);
}

}  // namespace

QString decodePathBytes(const QByteArray& bytes)
{
    QString text;
    qsizetype run = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        // Example "a\xFFb": 'a' passes, 0xFF gives 0, so "a" is flushed, U+DCFF is added and run
        // moves to 2. The final append then adds "b".
        if (const qsizetype length = utf8SequenceAt(bytes, i)) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + run, i - run);
        text += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
        run = ++i;
    }
    return text + QString::fromUtf8(bytes.constData() + run, bytes.size() - run);
}

QByteArray encodePathText(const QString& text)
{
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscape(text, i))
            continue;
        bytes += QStringView(text).sliced(run, i - run).toUtf8();
        bytes += static_cast<char>(text[i].unicode() - kEscapeBase);
        run = i + 1;
    }
    return bytes + QStringView(text).sliced(run).toUtf8();
}

QString openablePath(const QByteArray& bytes)
{
    const QString plain = QFile::decodeName(bytes);
    // Most names round-trip through Qt's own decoding and need no descriptor.
    if (QFile::encodeName(plain) == bytes)
        return plain;
    const QByteArray name = bytes.mid(bytes.lastIndexOf('/') + 1);
    const QString nameText = QFile::decodeName(name);
    // When only the folder part fails to round-trip, the folder is held open and the readable last
    // name is appended. Otherwise the whole path is held open.
    if (!name.isEmpty() && QFile::encodeName(nameText) == name) {
        if (const int fd = holdOpen(folderPart(bytes), O_DIRECTORY); fd >= 0)
            return QStringLiteral("/proc/self/fd/%1/").arg(fd) + nameText;
    } else if (const int fd = holdOpen(bytes, 0); fd >= 0) {
        return QStringLiteral("/proc/self/fd/%1").arg(fd);
    }
    // If the open fails, the plain decoding is returned as it stands.
    return plain;
}

QString openableFolderOf(const QByteArray& bytes)
{
    return openablePath(folderPart(bytes));
}

}  // namespace qm
