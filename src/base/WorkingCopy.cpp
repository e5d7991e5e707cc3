#include "base/WorkingCopy.h"

#include <QFile>

#include <cstdio>
#include <memory>

namespace qm {

namespace {

// Unscrambles one block into a caller's buffer with room for twice the input (every
// byte may become CR LF); remembers the alternation across blocks. Works on raw
// pointers: the copy is made at every start, and appending byte by byte to a
// growing array made it several times slower than copying the file.
class Unscrambler {
public:
    // Returns the number of bytes written; sets *stopped once 0x1A has been met.
    size_t feed(const unsigned char* in, size_t size, char* out, bool* stopped)
    {
        char* o = out;
        bool odd = m_odd;
        for (size_t i = 0; i < size; ++i) {
            const unsigned char c = in[i];
            if (c == 0x0D) [[unlikely]]
                continue;
            if (c == 0x1A) [[unlikely]] {
                *stopped = true;
                break;
            }
            const auto plain = static_cast<unsigned char>(c - (odd ? kScrambleOffset2 : kScrambleOffset1));
            odd = !odd;
            if (plain == 0x0A)
                *o++ = '\r';
            *o++ = static_cast<char>(plain);
        }
        m_odd = odd;
        return static_cast<size_t>(o - out);
    }

private:
    bool m_odd = false;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

void WriteWorkingCopy(const QString& sourcePath, const QString& destinationPath)
{
    FilePtr out(std::fopen(QFile::encodeName(destinationPath).constData(), "wb"));
    if (!out)
        return;
    FilePtr in(std::fopen(QFile::encodeName(sourcePath).constData(), "rb"));
    if (!in)
        return;

    constexpr size_t kBlock = 64 * 1024;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlock]);
    std::unique_ptr<char[]> plain(new char[2 * kBlock]);
    Unscrambler unscrambler;
    bool stopped = false;
    while (!stopped) {
        const size_t got = std::fread(buffer.get(), 1, kBlock, in.get());
        if (got == 0)
            break;
        const size_t made = unscrambler.feed(buffer.get(), got, plain.get(), &stopped);
        if (std::fwrite(plain.get(), 1, made, out.get()) != made)
            return;
    }
}

QByteArray unscrambleToWorkingCopy(QByteArrayView scrambled)
{
    QByteArray plain(scrambled.size() * 2, Qt::Uninitialized);
    Unscrambler unscrambler;
    bool stopped = false;
    const size_t made = unscrambler.feed(reinterpret_cast<const unsigned char*>(scrambled.data()),
                                         static_cast<size_t>(scrambled.size()), plain.data(), &stopped);
    plain.truncate(static_cast<qsizetype>(made));
    plain.squeeze();  // the room for CR LF is mostly unused
    return plain;
}

QByteArray scramble(QByteArrayView plain)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const unsigned char offset = (i % 2 == 0) ? kScrambleOffset1 : kScrambleOffset2;
        out[i] = static_cast<char>(static_cast<unsigned char>(plain[i]) + offset);
    }
    return out;
}

} // namespace qm
