/*
 * Turns the scrambled database format into plain text by subtracting the two scramble offsets
 * alternately, either streaming a file in blocks or converting bytes in memory, and scrambles
 * plain text back. One Unscrambler serves every block of a file, so the alternation carries across
 * block boundaries. It stops at the first 0x1A and skips 0x0D without advancing.
 */
#include "database/WorkingCopy.h"

#include <QFile>

#include <cstdio>
#include <memory>

namespace qm {

namespace {

// Unscrambles one block; remembers the alternation across blocks. Returns false
// once the end-of-input byte 0x1A has been met.
class Unscrambler {
public:
    bool feed(const unsigned char* in, size_t size, QByteArray& out)
    {
        for (size_t i = 0; i < size; ++i) {
            const unsigned char c = in[i];
            if (c == 0x0D)
                continue;
            if (c == 0x1A)
                return false;
            // Subtraction wraps modulo 256 and undoes scramble's addition; e.g. plain 0x41 at an
            // even position scrambles to 0x4D and comes back as 0x41.
            const auto plain = static_cast<unsigned char>(c - (m_odd ? kScrambleOffset2 : kScrambleOffset1));
            m_odd = !m_odd;
            // Each line feed is written as CR LF, so a block's output can reach twice its input.
            if (plain == 0x0A)
                out.append('\r');
            out.append(static_cast<char>(plain));
        }
        return true;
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
    QByteArray plain;
    plain.reserve(static_cast<qsizetype>(kBlock * 2));
    Unscrambler unscrambler;
    bool more = true;
    while (more) {
        const size_t got = std::fread(buffer.get(), 1, kBlock, in.get());
        if (got == 0)
            break;
        // The buffer is reused for each block, and clearing it keeps its reserved room.
        plain.clear();
        more = unscrambler.feed(buffer.get(), got, plain);
        if (std::fwrite(plain.constData(), 1, static_cast<size_t>(plain.size()), out.get())
            != static_cast<size_t>(plain.size()))
            return;
    }
}

QByteArray unscrambleToWorkingCopy(QByteArrayView scrambled)
{
    QByteArray plain;
    plain.reserve(scrambled.size() + scrambled.size() / 16);
    Unscrambler unscrambler;
    unscrambler.feed(reinterpret_cast<const unsigned char*>(scrambled.data()), static_cast<size_t>(scrambled.size()), plain);
    return plain;
}

QByteArray scramble(QByteArrayView plain)
{
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Even positions take the first offset, matching the Unscrambler, whose m_odd starts
        // false.
        const unsigned char offset = (i % 2 == 0) ? kScrambleOffset1 : kScrambleOffset2;
        out[i] = static_cast<char>(static_cast<unsigned char>(plain[i]) + offset);
    }
    return out;
}

} // namespace qm
