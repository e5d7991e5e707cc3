#include "base/WorkingCopy.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// A file descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports whether the last buffered write reached the file.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

DatabaseFileKind kindOf(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return DatabaseFileKind::Missing;
    return st.st_size > kMaxDatabaseBytes ? DatabaseFileKind::TooLarge : DatabaseFileKind::Regular;
}

// Opens the database for reading when it is a regular file within the size. A
// device such as /dev/zero would be copied without end and a FIFO would block the
// start-up for ever: the path is looked at before it is opened, the open does not
// block, and the opened file is looked at again in case the path was swapped.
Descriptor openDatabaseFile(const QByteArray& path, DatabaseFileKind* kind)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0) {
        *kind = DatabaseFileKind::Missing;
        return Descriptor();
    }
    *kind = kindOf(st);
    if (*kind != DatabaseFileKind::Regular)
        return Descriptor();
    Descriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // A file there that we may not read is a database we cannot use (damaged);
        // one gone in the meantime is missing.
        if (errno != EACCES && errno != EPERM)
            *kind = DatabaseFileKind::Missing;
        return Descriptor();
    }
    if (::fstat(fd.get(), &st) != 0) {
        *kind = DatabaseFileKind::Missing;
        return Descriptor();
    }
    *kind = kindOf(st);
    if (*kind != DatabaseFileKind::Regular)
        return Descriptor();
    return fd;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads up to `size` bytes; 0 at the end of the file, -1 on an error.
ssize_t readSome(int fd, unsigned char* data, size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Streams the unscrambled source into the new copy. False on any read or write
// error and when the source grows past the size limit while it is read.
bool copyUnscrambled(int in, int out)
{
    constexpr size_t kBlock = 64 * 1024;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kBlock]);
    std::unique_ptr<char[]> plain(new char[2 * kBlock]);
    Unscrambler unscrambler;
    bool stopped = false;
    qint64 total = 0;
    while (!stopped) {
        const ssize_t got = readSome(in, buffer.get(), kBlock);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        total += got;
        if (total > kMaxDatabaseBytes)
            return false;
        const size_t made = unscrambler.feed(buffer.get(), static_cast<size_t>(got), plain.get(), &stopped);
        if (!writeAll(out, plain.get(), made))
            return false;
    }
    return true;
}

}  // namespace

DatabaseFileKind classifyDatabaseFile(const QString& path)
{
    DatabaseFileKind kind = DatabaseFileKind::Missing;
    openDatabaseFile(QFile::encodeName(path), &kind);
    return kind;
}

bool WriteWorkingCopy(const QString& sourcePath, const QString& destinationPath)
{
    const QByteArray destination = QFile::encodeName(destinationPath);
    if (destination.isEmpty())
        return false;
    // The old copy goes first, whatever comes of the new one: a copy that cannot
    // be replaced (read-only, immutable, a folder in its place) must not be read as
    // if it had just been written, and a link in its place must not be written
    // through.
    if (::unlink(destination.constData()) != 0 && errno != ENOENT)
        return false;

    DatabaseFileKind kind = DatabaseFileKind::Missing;
    const Descriptor in = openDatabaseFile(QFile::encodeName(sourcePath), &kind);
    if (in.get() < 0)
        return false;
    // Created exclusively: should anything have taken the name since, it is not ours.
    Descriptor out(::open(destination.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return false;
    const bool copied = copyUnscrambled(in.get(), out.get());
    if (out.close() && copied)
        return true;
    ::unlink(destination.constData());
    return false;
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

}  // namespace qm
