// The databases, notes and pictures of the data directory's published/ folder:
// which names are served, the db_ver read from a database file, and which file is
// offered.
#include "PublishedFiles.h"

#include "base/DatabaseCheck.h"
#include "base/IniFile.h"
#include "base/IniSyntax.h"
#include "base/PictureRule.h"
#include "base/PolishText.h"
#include "base/QuestionDatabase.h"
#include "base/SizeLimits.h"
#include "base/UsableDatabase.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString relativePathRefusal(const std::string& bytes, bool subfolders)
{
    const QString notAPath = subfolders
        ? QStringLiteral("nazwa nie jest ścieżką w folderze (nazwy rozdzielone „/”, bez pustych nazw, „.”, „..”, "
                         "„\\” i znaków sterujących, w UTF-8)")
        : QStringLiteral("nazwa nie jest zwykłą nazwą pliku w folderze");
    const QString path = utf8(bytes);
    if (path.isEmpty() || path.toUtf8() != QByteArray::fromStdString(bytes))
        return notAPath;
    for (const QChar c : path) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return notAPath;
        if (c == QLatin1Char('/') && !subfolders)
            return notAPath;
    }
    // A leading '/' (an absolute path, or "//" after the folder's prefix) gives an
    // empty first name.
    for (const QString& name : path.split(QLatin1Char('/'))) {
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return notAPath;
    }
    return {};
}

QString fileInside(const QString& dir, const std::string& relativePath, bool subfolders, QString* whyNot)
{
    const auto refused = [whyNot](const QString& reason) {
        if (whyNot)
            *whyNot = reason;
        return QString();
    };
    const QString notAPath = relativePathRefusal(relativePath, subfolders);
    if (!notAPath.isEmpty())
        return refused(notAPath);
    // isFile() is false for directories, FIFOs, sockets and devices, so nothing
    // below ever opens one of them (a FIFO would block the reading thread).
    const QString path = QDir(dir).filePath(utf8(relativePath));
    const QFileInfo info(path);
    if (!info.exists())
        return refused(QStringLiteral("nie ma takiego pliku"));
    if (!info.isFile())
        return refused(QStringLiteral("nie jest zwykłym plikiem"));
    const QByteArray canonicalDir = canonicalBytes(dir);
    const QByteArray canonicalFile = canonicalBytes(path);
    if (canonicalDir.isEmpty() || !canonicalFile.startsWith(canonicalDir + '/'))
        return refused(QStringLiteral("prowadzi poza folder"));
    const QByteArray below = canonicalFile.mid(canonicalDir.size() + 1);
    if (!subfolders && below.contains('/'))
        return refused(QStringLiteral("prowadzi do podfolderu"));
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
bool isPublishedSignatureName(const QString& name)
{
    return name.endsWith(QLatin1String(".db") + kSignatureSuffix, Qt::CaseInsensitive);
}

PublishedNote readNote(const QString& publishedDir, const QString& databaseName, int version)
{
    QFile noteFile(QDir(publishedDir).filePath(databaseName + kNoteSuffix));
    // No more than the program takes of a text answer: a larger note could only
    // make the update answer fail.
    if (noteFile.open(QIODevice::ReadOnly))
        return {true, QString::fromUtf8(noteFile.read(kMaxTextReplyBytes)).trimmed()};
    return {false, QStringLiteral("Nowa baza pytań w wersji %1.").arg(version)};
}

bool hasSignature(const QString& publishedDir, const QString& databaseName)
{
    return !fileInside(publishedDir, (databaseName + kSignatureSuffix).toStdString(), false).isEmpty();
}

bool hasPictureExtension(const std::string& path)
{
    return !pictureContentType(utf8(path)).isEmpty();
}

QString installRefusal(const QByteArray& scrambled)
{
    if (isUsableDatabase(scrambled))
        return {};
    // The same check made to name what it finds; it finds the same, and each text
    // names the question or key.
    const DatabaseCheckResult result = checkDatabaseText(unscrambleToWorkingCopy(scrambled), CheckDepth::Everything);
    QStringList reasons;
    for (const DatabaseFinding& finding : result.findings) {
        if (finding.level == FindingLevel::Unusable)
            reasons << finding.text;
    }
    if (reasons.isEmpty())
        return QStringLiteral("program uzna bazę za uszkodzoną");
    QString text = reasons.first();
    if (reasons.size() > 1)
        text +=
            QStringLiteral(" (i %1)").arg(countedNoun(reasons.size() - 1, QStringLiteral("inny błąd"),
                                                      QStringLiteral("inne błędy"), QStringLiteral("innych błędów")));
    return text;
}

// What identifies one state of a file: one replaced (another inode) or written again
// (size or times) is read anew.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;  // nanoseconds
    qint64 changed = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct PublishedFolder::Known {
    FileIdentity identity;
    bool tooLarge = false;
    int version = 0;
    bool checked = false;
    QString refusal;
};

PublishedFolder::PublishedFolder(QString publishedDir)
    : m_dir(std::move(publishedDir))
{
}

PublishedFolder::~PublishedFolder() = default;

// What is known of the database at `path` (a regular file inside the folder), read
// again when the file has changed, and checked when `check` asks for it; none when it
// cannot be opened.
PublishedFolder::Known* PublishedFolder::known(const QString& path, bool check)
{
    // Not blocking: a FIFO swapped in after the listing must not hold the thread.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    QFile file;
    struct stat st {};
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    const FileIdentity identity {st.st_dev, st.st_ino, st.st_size,
                                 qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                                 qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    Known& known = m_known[path];
    if (!(known.identity == identity)) {
        known = Known {identity, st.st_size > kMaxDatabaseBytes, 0, false, QString()};
        if (!known.tooLarge)
            known.version = readDatabaseFileVersion(file);
    }
    if (check && !known.checked && !known.tooLarge) {
        // The bytes checked are those of the state named by the identity: the same
        // open file.
        QByteArray bytes;
        if (file.seek(0))
            bytes = file.read(kMaxDatabaseBytes + 1);
        if (file.error() != QFileDevice::NoError)
            known.refusal = QStringLiteral("nie można odczytać pliku: %1").arg(file.errorString());
        else if (bytes.size() > kMaxDatabaseBytes)
            known.tooLarge = true;
        else
            known.refusal = installRefusal(bytes);
        known.checked = true;
    }
    return &known;
}

std::vector<PublishedFile> PublishedFolder::scan(bool checkEvery)
{
    std::lock_guard lock(m_mutex);
    std::vector<PublishedFile> files;
    std::vector<QString> paths;
    const auto fill = [](PublishedFile& file, const Known* known) {
        file.regularFile = known != nullptr;
        if (!known)
            return;
        file.tooLarge = known->tooLarge;
        file.version = known->version;
        file.checked = known->checked;
        file.refusal = known->refusal;
        file.modified = known->identity.modified;
    };
    // System: broken links, FIFOs and the like are listed too, as not regular files.
    const QDir dir(m_dir);
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files | QDir::System, QDir::Name)) {
        PublishedFile file;
        file.fileName = info.fileName();
        const QString path = fileInside(m_dir, file.fileName.toStdString(), false);
        fill(file, path.isEmpty() ? nullptr : known(path, checkEvery));
        file.signature = file.regularFile && hasSignature(m_dir, file.fileName);
        files.push_back(file);
        paths.push_back(path);
    }
    // What is no longer there is forgotten.
    for (auto it = m_known.begin(); it != m_known.end();)
        it = std::find(paths.begin(), paths.end(), it->first) == paths.end() ? m_known.erase(it) : std::next(it);

    const auto candidate = [](const PublishedFile& f) { return f.regularFile && !f.tooLarge && f.version > 0; };
    // From the highest db_ver down, the later name first on equal versions.
    std::vector<size_t> order;
    for (size_t i = files.size(); i-- > 0;) {
        if (candidate(files[i]))
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return files[a].version > files[b].version; });
    bool found = false;
    for (const size_t i : order) {
        PublishedFile& file = files[i];
        if (!file.checked)
            fill(file, known(paths[i], true));
        if (!found && candidate(file) && file.checked && file.refusal.isEmpty()) {
            file.offered = true;
            found = true;
            if (!checkEvery)
                break;
        }
    }
    return files;
}

std::optional<PublishedDatabase> PublishedFolder::offered()
{
    const std::vector<PublishedFile> files = scan(false);
    const auto offered = std::find_if(files.begin(), files.end(), [](const PublishedFile& f) { return f.offered; });
    if (offered == files.end())
        return std::nullopt;
    return PublishedDatabase {offered->fileName, offered->version,
                              readNote(m_dir, offered->fileName, offered->version).text, offered->signature};
}

std::vector<PublishedFile> listPublishedDatabases(const QString& dataDir)
{
    const QString dir = QDir(dataDir).filePath(kPublishedDirName);
    std::vector<PublishedFile> files = PublishedFolder(dir).scan(true);
    for (PublishedFile& file : files) {
        if (file.version > 0)
            file.note = readNote(dir, file.fileName, file.version);
    }
    return files;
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
