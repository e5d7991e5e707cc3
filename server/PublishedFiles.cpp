// The databases, notes and pictures of the data directory's published/ folder:
// which names are served, the db_ver read from a database file, and which file is
// offered.
#include "PublishedFiles.h"

#include "base/IniFile.h"
#include "base/IniSyntax.h"
#include "base/QuestionDatabase.h"
#include "base/SizeLimits.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace qm::server {

namespace {

// One block of the scrambled file unscrambled, `odd` telling whether it starts on
// the second offset; leaves `odd` as the next block must start. The shared
// unscrambling starts every text on the first offset: a block due to start on the
// second gets one byte put before it, which comes out as a NUL and is dropped.
QByteArray unscrambleBlock(QByteArray block, bool* odd)
{
    if (*odd)
        block.prepend(static_cast<char>(kScrambleOffset1));
    QByteArray plain = unscrambleToWorkingCopy(block);
    if (*odd)
        plain.remove(0, 1);
    // Skipped carriage returns do not advance the alternation.
    *odd = (block.size() - block.count('\r')) % 2 != 0;
    return plain;
}

// A section header naming the configuration, matched as the program's reader
// matches section names (ASCII letters in any case; no Windows-1250 letter folds
// to an ASCII one).
bool isConfigSectionName(std::string_view name)
{
    static constexpr std::string_view kConfig = "config";
    return name.size() == kConfig.size()
        && std::equal(name.begin(), name.end(), kConfig.begin(), [](char a, char b) { return ini::foldAscii(a) == b; });
}

// The canonical form of a path (links and "." resolved), as bytes: the data
// folder's own name need not be UTF-8. Empty when it does not resolve.
QByteArray canonicalBytes(const QString& path)
{
    char* resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    const QByteArray bytes(resolved);
    std::free(resolved);
    return bytes;
}

}  // namespace

int readDatabaseFileVersionAt(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return readDatabaseFileVersion(file);
}

bool isSafeRelativePath(const std::string& bytes, bool subfolders)
{
    const QString path = utf8(bytes);
    if (path.isEmpty() || path.toUtf8() != QByteArray::fromStdString(bytes))
        return false;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
        if (c == QLatin1Char('/') && !subfolders)
            return false;
    }
    // A leading '/' (an absolute path, or "//" after the folder's prefix) gives an
    // empty first name.
    for (const QString& name : path.split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
    }
    return true;
}

QString fileInside(const QString& dir, const std::string& relativePath, bool subfolders)
{
    if (!isSafeRelativePath(relativePath, subfolders))
        return {};
    // isFile() is false for directories, FIFOs, sockets and devices, so nothing
    // below ever opens one of them (a FIFO would block the reading thread).
    const QString path = QDir(dir).filePath(utf8(relativePath));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {};
    const QByteArray canonicalDir = canonicalBytes(dir);
    const QByteArray canonicalFile = canonicalBytes(path);
    if (canonicalDir.isEmpty() || !canonicalFile.startsWith(canonicalDir + '/'))
        return {};
    const QByteArray below = canonicalFile.mid(canonicalDir.size() + 1);
    if (!subfolders && below.contains('/'))
        return {};
    return QDir(dir).filePath(QFile::decodeName(below));
}

bool isPublishedDatabaseName(const QString& name)
{
    return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
}
bool isPublishedNoteName(const QString& name)
{
    return name.endsWith(QLatin1String(".db") + kNoteSuffix, Qt::CaseInsensitive);
}

QString extensionOf(const std::string& path)
{
    return QFileInfo(utf8(path)).suffix().toLower();
}

bool hasPictureExtension(const std::string& path)
{
    const QString extension = extensionOf(path);
    return std::any_of(std::begin(kPictureKinds), std::end(kPictureKinds),
                       [&](const PictureKind& kind) { return extension == QLatin1String(kind.extension); });
}

std::vector<PublishedFile> scanPublished(const QString& publishedDir,
                                         const std::function<int(const QString& path)>& versionOf)
{
    std::vector<PublishedFile> files;
    // System: broken links, FIFOs and the like are listed too, as not usable.
    const QDir dir(publishedDir);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::System, QDir::Name)) {
        PublishedFile file;
        file.fileName = info.fileName();
        const QString path = fileInside(publishedDir, file.fileName.toStdString(), false);
        file.usable = !path.isEmpty();
        file.tooLarge = file.usable && QFileInfo(path).size() > kMaxDatabaseBytes;
        file.version = file.usable && !file.tooLarge ? versionOf(path) : 0;
        files.push_back(file);
    }
    PublishedFile* best = nullptr;
    for (PublishedFile& file : files) {
        if (file.usable && !file.tooLarge && file.version > 0 && (!best || file.version >= best->version))
            best = &file;
    }
    if (best)
        best->offered = true;
    return files;
}

std::vector<PublishedFile> listPublishedDatabases(const QString& dataDir)
{
    return scanPublished(QDir(dataDir).filePath(kPublishedDirName), readDatabaseFileVersionAt);
}

int readDatabaseFileVersion(QIODevice& file)
{
    constexpr qint64 kBlock = 64 * 1024;
    // The text from the start of the first line not yet looked at, or from the
    // [config] header on once it has been found: the reader below reads nothing
    // before that header, and nothing after the header line that ends its section.
    QByteArray kept;
    qsizetype lineStart = 0;
    bool inConfig = false;
    bool odd = false;
    bool complete = false;
    for (bool ended = false; !complete && !ended;) {
        QByteArray block = file.read(kBlock);
        if (block.isEmpty())
            break;
        // The first 0x1A ends the text.
        const qsizetype stop = block.indexOf('\x1A');
        if (stop >= 0) {
            block.truncate(stop);
            ended = true;
        }
        kept += unscrambleBlock(std::move(block), &odd);
        for (qsizetype end; !complete && (end = kept.indexOf('\n', lineStart)) >= 0; lineStart = end + 1) {
            const auto name =
                ini::headerName(std::string_view(kept.constData() + lineStart, static_cast<size_t>(end - lineStart)));
            if (!name)
                continue;
            if (inConfig) {
                kept.truncate(lineStart);
                complete = true;
            } else if (isConfigSectionName(*name)) {
                inConfig = true;
                kept.remove(0, lineStart);
                end -= lineStart;
            }
        }
        if (!inConfig) {
            kept.remove(0, lineStart);
            lineStart = 0;
        }
    }
    if (!inConfig)
        return 0;
    // The kept text begins with the first [config] section and holds the whole of
    // it, so the program's reader finds in it what it finds in the whole copy.
    return readDatabaseVersion(IniFile(kept, IniFile::FromMemory {}));
}

}  // namespace qm::server
