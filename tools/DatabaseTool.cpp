#include "tools/DatabaseTool.h"

#include "tools/DatabaseDiff.h"

#include "base/Ansi.h"
#include "base/DatabaseCheck.h"
#include "base/DatabaseSignature.h"
#include "base/IniSyntax.h"
#include "base/NativePath.h"
#include "base/PictureRule.h"
#include "base/PolishText.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <bitset>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::tool {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString codePointText(char32_t cp)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0')).toUpper();
}

QString errorsText(qsizetype n)
{
    return countedNoun(n, QStringLiteral("błąd"), QStringLiteral("błędy"), QStringLiteral("błędów"));
}

QString warningsText(qsizetype n)
{
    return countedNoun(n, QStringLiteral("ostrzeżenie"), QStringLiteral("ostrzeżenia"), QStringLiteral("ostrzeżeń"));
}

// ---------------------------------------------------------------- characters of the source

// The characters Windows-1250 stores as one byte that reads back as the same
// character. Looked up per character: making an encoder per character made packing
// a large source take minutes.
const std::bitset<0x10000>& storableCharacters()
{
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> t;
        for (int byte = 0; byte < 256; ++byte) {
            const QByteArray one(1, static_cast<char>(byte));
            const QString decoded = decodeAnsi(one);
            bool ok = false;
            if (decoded.size() == 1 && encodeAnsi(decoded, &ok) == one && ok)
                t.set(decoded[0].unicode());
        }
        return t;
    }();
    return table;
}

bool isHighByte(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

// How one line of a source reads. A Windows-1250 line is valid UTF-8 only by
// chance, and then mostly decodes to letters of other scripts ("Ół" is U+04F3), so
// a line counts as UTF-8 only when all it decodes to has a place in Windows-1250.
enum class LineEncoding {
    Ascii,
    Utf8,
    Ansi,
};
struct SourceLine {
    QByteArrayView bytes;  // with its line end
    LineEncoding encoding;
};

LineEncoding encodingOf(QByteArrayView line)
{
    if (std::none_of(line.begin(), line.end(), isHighByte))
        return LineEncoding::Ascii;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(line);
    if (utf8.hasError())
        return LineEncoding::Ansi;
    const std::bitset<0x10000>& storable = storableCharacters();
    const bool fits = std::all_of(text.cbegin(), text.cend(), [&](QChar c) {
        return c.unicode() < 0x80 || (!c.isSurrogate() && storable.test(c.unicode()));
    });
    return fits ? LineEncoding::Utf8 : LineEncoding::Ansi;
}

// The lines of a text, each with its line end.
std::vector<SourceLine> sourceLines(QByteArrayView text)
{
    std::vector<SourceLine> lines;
    for (qsizetype begin = 0; begin < text.size();) {
        const qsizetype newline = text.indexOf('\n', begin);
        const qsizetype end = newline < 0 ? text.size() : newline + 1;
        const QByteArrayView bytes = text.sliced(begin, end - begin);
        lines.push_back({bytes, encodingOf(bytes)});
        begin = end;
    }
    return lines;
}

// The runs of lines in `encoding`; a run goes on over ASCII lines (a pasted
// question has its "aa=b" and its header), not over lines in the other encoding.
QList<LineRange> rangesIn(const std::vector<SourceLine>& lines, LineEncoding encoding)
{
    QList<LineRange> ranges;
    std::optional<LineRange> range;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (lines[i].encoding == encoding) {
            if (!range)
                range = LineRange {number, number};
            range->last = number;
        } else if (lines[i].encoding != LineEncoding::Ascii && range) {
            ranges << *range;
            range.reset();
        }
    }
    if (range)
        ranges << *range;
    return ranges;
}

QString linesText(const LineRange& r)
{
    return r.first == r.last ? QStringLiteral("wiersz %1").arg(r.first)
                             : QStringLiteral("wiersze %1–%2").arg(r.first).arg(r.last);
}

// One error per run of lines in the other encoding.
void reportMixedEncodings(const DecodedSource& source, QStringList& errors)
{
    const QString utf8 = QStringLiteral("UTF-8");
    const QString ansi = QStringLiteral("Windows-1250");
    for (const LineRange& r : source.otherEncoding) {
        errors << QStringLiteral("%1: tekst w %2, a reszta pliku jest w %3 — zapisz cały plik w jednym kodowaniu")
                      .arg(linesText(r), source.utf8 ? ansi : utf8, source.utf8 ? utf8 : ansi);
    }
}

// The first word of a line that holds a byte beyond ASCII.
QByteArrayView firstWordBeyondAscii(QByteArrayView line)
{
    const auto high = std::find_if(line.begin(), line.end(), isHighByte);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '=' || c == '\r' || c == '\n'; };
    const auto begin = std::find_if(std::make_reverse_iterator(high), line.rend(), isSpace).base();
    const auto end = std::find_if(high, line.end(), isSpace);
    return line.sliced(begin - line.begin(), end - begin);
}

// A database packed from UTF-8 lines as if they were Windows-1250 (an older tool,
// or --force over a source whose lines were read as one encoding) shows learners
// "prÄ™dkoĹ›ci". The working copy is Windows-1250 throughout, so a line that reads
// as UTF-8 is such a line.
void reportUtf8InWorkingCopy(QByteArrayView workingCopy, QStringList& problems)
{
    const std::vector<SourceLine> lines = sourceLines(workingCopy);
    for (const LineRange& r : rangesIn(lines, LineEncoding::Utf8)) {
        const QByteArrayView word = firstWordBeyondAscii(lines[static_cast<size_t>(r.first - 1)].bytes);
        problems << QStringLiteral("%1: tekst w UTF-8 zapisany jako Windows-1250 — program pokaże „%2” zamiast „%3”")
                        .arg(linesText(r), decodeAnsi(word), QString::fromUtf8(word));
    }
}

// The characters that the program could not read back exactly: those without a
// place in Windows-1250, and control characters other than tab (0x1A would end the
// reading, CR is dropped by it; the rest are not text). The text has LF line ends.
void validateCharacters(const QString& text, QStringList& errors)
{
    const std::bitset<0x10000>& storable = storableCharacters();
    int line = 1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u == '\n') {
            ++line;
            continue;
        }
        if (u == '\t' || (u >= 0x20 && u < 0x7F))
            continue;
        char32_t cp = u;
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode()))
            cp = QChar::surrogateToUcs4(u, text[++i].unicode());
        if (cp <= 0xFFFF && cp >= 0xA0 && storable.test(cp))
            continue;  // a Polish letter, a typographic quotation mark
        const QString where = QStringLiteral("wiersz %1: ").arg(line);
        if (cp == 0x1A) {
            errors << where + QStringLiteral("znak 0x1A (Ctrl-Z) — program przerwałby w tym miejscu odczyt bazy");
        } else if (cp == '\r') {
            errors << where + QStringLiteral("samotny znak CR (0x0D) bez następującego LF — program by go pominął");
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            errors << where
                    + QStringLiteral("znak sterujący %1 — dozwolony jest tylko tabulator").arg(codePointText(cp));
        } else {
            const QString ch = QString::fromUcs4(&cp, 1);
            errors << where
                    + QStringLiteral("znak „%1” (%2) nie istnieje w kodowaniu Windows-1250").arg(ch, codePointText(cp));
        }
    }
}

// ---------------------------------------------------------------- pictures

QString fileErrorText(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::ReadError: return QStringLiteral("błąd odczytu");
    case QFileDevice::WriteError: return QStringLiteral("błąd zapisu (może brakuje miejsca na dysku)");
    case QFileDevice::FatalError: return QStringLiteral("błąd krytyczny");
    case QFileDevice::ResourceError: return QStringLiteral("brak zasobów (miejsca na dysku lub pamięci)");
    case QFileDevice::OpenError: return QStringLiteral("nie można otworzyć pliku");
    case QFileDevice::AbortError: return QStringLiteral("przerwano");
    case QFileDevice::TimeOutError: return QStringLiteral("przekroczony czas");
    case QFileDevice::RemoveError: return QStringLiteral("nie można usunąć pliku");
    case QFileDevice::RenameError: return QStringLiteral("nie można zastąpić pliku docelowego");
    case QFileDevice::PositionError: return QStringLiteral("błąd pozycji w pliku");
    case QFileDevice::ResizeError: return QStringLiteral("nie można zmienić rozmiaru pliku");
    case QFileDevice::PermissionsError: return QStringLiteral("brak uprawnień");
    case QFileDevice::CopyError: return QStringLiteral("nie można skopiować pliku");
    case QFileDevice::NoError:
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("nieznany błąd");
}

QString imageErrorText(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError: return QStringLiteral("plik nie istnieje");
    case QImageReader::DeviceError: return QStringLiteral("błąd odczytu pliku");
    case QImageReader::UnsupportedFormatError: return QStringLiteral("nieobsługiwany format obrazka");
    case QImageReader::InvalidDataError: return QStringLiteral("uszkodzone dane obrazka");
    case QImageReader::UnknownError: break;
    }
    return QStringLiteral("nieznany błąd");
}

// What a learner would miss: a picture the update cannot bring, or one it brings
// that cannot be shown.
const QString kNotDelivered = QStringLiteral(" (aktualizacja go nie dostarczy)");

// Why the picture at `path` cannot reach a learner or be shown; empty when it can.
// Its name has passed the picture rule.
QString pictureProblem(const QString& name, const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("nie istnieje (%1)").arg(QDir::toNativeSeparators(path));
    if (!info.isFile())
        return QStringLiteral("nie jest zwykłym plikiem (%1)").arg(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("nie da się odczytać: %1").arg(fileErrorText(file.error()));
    const QString refused = pictureContentProblem(name, info.size(), file.read(kPictureSignatureBytes));
    if (!refused.isEmpty())
        return refused + kNotDelivered;
    QImageReader reader(path);
    if (reader.read().isNull())
        return QStringLiteral("nie da się odczytać: %1").arg(imageErrorText(reader.error()));
    return QString();
}

QString located(int line, const QString& text)
{
    return line > 0 ? QStringLiteral("wiersz %1: %2").arg(line).arg(text) : text;
}

// The names are judged without the files (the packed database is often written
// far from its pictures); the files only when `pictureDir` is given. Returns how
// many pictures were not found there.
int checkPictures(const std::vector<PictureUse>& pictures, const QString& pictureDir, QStringList& problems)
{
    const QDir dir(pictureDir);
    // Many questions share a picture (a road sign); each file is read once.
    QHash<QString, QString> problemOf;
    int missing = 0;
    for (const PictureUse& p : pictures) {
        QString problem = pictureNameProblem(p.name);
        if (!problem.isEmpty()) {
            problem += kNotDelivered;
        } else if (!pictureDir.isNull()) {
            const QString path = dir.filePath(p.name);
            auto it = problemOf.constFind(path);
            if (it == problemOf.cend())
                it = problemOf.insert(path, pictureProblem(p.name, path));
            problem = it.value();
            if (!QFileInfo::exists(path))
                ++missing;
        }
        if (!problem.isEmpty())
            problems << located(p.line,
                                QStringLiteral("pytanie %1: obrazek „%2” %3").arg(p.question).arg(p.name, problem));
    }
    return missing;
}

// Whether `copy` is `plain` with every LF written as CR LF.
bool sameWithCrLf(QByteArrayView plain, QByteArrayView copy)
{
    qsizetype c = 0;
    for (const char ch : plain) {
        if (ch == '\n') {
            if (c >= copy.size() || copy[c] != '\r')
                return false;
            ++c;
        }
        if (c >= copy.size() || copy[c] != ch)
            return false;
        ++c;
    }
    return c == copy.size();
}

// The check of the unscrambled text, as the working copy has it.
CheckReport checkWorkingCopy(const QByteArray& text, const QString& pictureDir)
{
    const DatabaseCheckResult result = checkDatabaseText(text, CheckDepth::Everything);
    CheckReport report;
    report.questionCount = result.config.questionCount;
    report.databaseVersion = result.databaseVersion;
    report.installable = !result.unusable;
    reportUtf8InWorkingCopy(text, report.problems);
    for (const DatabaseFinding& f : result.findings)
        (f.level == FindingLevel::Warning ? report.warnings : report.problems) << located(f.line, f.text);
    report.missingPictures = checkPictures(result.pictures, pictureDir, report.problems);
    return report;
}

// ---------------------------------------------------------------- files

// A device, a pipe or a socket is not a database file: reading a pipe would wait
// for a writer, and replacing a device node (the tool may run as root) would break
// the system.
const QString kNotARegularFile = QStringLiteral("to nie jest zwykły plik, lecz urządzenie, potok lub gniazdo");
const QString kDirectory = QStringLiteral("to jest katalog, nie plik");

// A path from the command line as Qt's file classes reach it: the text itself, or,
// when its bytes are not UTF-8, the same file through the folder or the file held
// open (openablePath). Messages name the path as given.
QString reachable(const QString& path)
{
    return openablePath(encodePathText(path));
}

// Why the path cannot be read as a file; empty when it can be tried.
QString unreadableReason(const QFileInfo& info)
{
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("dowiązanie wskazuje plik, który nie istnieje")
                                : QStringLiteral("plik nie istnieje");
    if (info.isDir())
        return kDirectory;
    if (!info.isFile())
        return kNotARegularFile;
    if (!info.isReadable())
        return QStringLiteral("brak uprawnień do odczytu");
    return QString();
}

bool readWholeFile(const QString& path, QByteArray& bytes, QTextStream& err)
{
    QString reason = unreadableReason(QFileInfo(reachable(path)));
    QFile file(reachable(path));
    if (reason.isEmpty() && !file.open(QIODevice::ReadOnly))
        reason = fileErrorText(file.error());
    if (reason.isEmpty()) {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            reason = fileErrorText(file.error());
    }
    if (!reason.isEmpty()) {
        err << QStringLiteral("Nie można odczytać pliku „%1”: %2.\n").arg(path, reason);
        return false;
    }
    return true;
}

// Why the tool will not write to the path; empty when it can try.
QString unwritableReason(const QString& path)
{
    const QByteArray native = encodePathText(path);
    const QFileInfo info(openablePath(native));
    if (info.exists() && info.isDir())
        return kDirectory;
    if (info.exists() && !info.isFile())
        return kNotARegularFile + QStringLiteral(" — narzędzie go nie zastąpi");
    const QFileInfo dir(QFile::encodeName(path) == native ? info.absolutePath() : openableFolderOf(native));
    if (!dir.exists())
        return QStringLiteral("katalog „%1” nie istnieje").arg(QDir::toNativeSeparators(dir.filePath()));
    if (!dir.isDir())
        return QStringLiteral("„%1” nie jest katalogiem").arg(QDir::toNativeSeparators(dir.filePath()));
    return QString();
}

// What QSaveFile does, for a name that Qt cannot write (bytes that are not UTF-8):
// the bytes go into a new file beside the target, which then takes the target's
// name and, when it replaces one, its mode. The reason of a failure; empty on success.
QString replaceNamedByBytes(const QByteArray& target, const QByteArray& bytes)
{
    const QByteArray temporary = target.left(target.lastIndexOf('/') + 1) + ".quizmaro-db-"
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    struct stat existing {};
    const bool replaces = ::stat(target.constData(), &existing) == 0;
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fileErrorText(QFileDevice::OpenError);
    QFile file;
    const bool written = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
        && file.write(bytes) == bytes.size() && file.flush() && ::fsync(fd) == 0
        && (!replaces || ::fchmod(fd, existing.st_mode & 07777) == 0);
    file.close();
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return fileErrorText(written ? QFileDevice::RenameError : QFileDevice::WriteError);
    }
    return QString();
}

// Replaces the output only when everything has been written, so a failed run never
// leaves a half-written database where the program would pick it up.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QTextStream& err)
{
    QString reason = unwritableReason(path);
    const QByteArray native = encodePathText(path);
    if (reason.isEmpty() && QFile::encodeName(path) != native) {
        reason = replaceNamedByBytes(native, bytes);
    } else if (reason.isEmpty()) {
        QSaveFile file(path);
        // The flush first: Qt 6.4's commit() forgets an error of its own flush
        // (a full disk) and renames the short file into place.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
            reason = fileErrorText(file.error());
    }
    if (!reason.isEmpty()) {
        err << QStringLiteral("Nie można zapisać pliku „%1”: %2.\n").arg(path, reason);
        return false;
    }
    return true;
}

bool pictureDirUsable(const QString& dir, QTextStream& err)
{
    const QFileInfo info(reachable(dir));
    if (info.isDir())
        return true;
    err << QStringLiteral("Katalog obrazków „%1”: %2.\n")
               .arg(dir, info.exists() ? QStringLiteral("to nie jest katalog") : QStringLiteral("nie istnieje"));
    return false;
}

// ---------------------------------------------------------------- commands

// The program checks a downloaded database the same way before it installs it.
const QString kNotInstallable = QStringLiteral("Program nie zainstaluje tej bazy przy aktualizacji.\n");

struct Arguments {
    QStringList positional;  // the command and its operands
    QStringList options;  // the options given, as written
    bool utf8 = false;
    bool force = false;
    QString pictureDir;  // null when not given
    QString note;  // null when not given
    QString key;  // null when not given
};

// A database file, not its source: a source "checked" or "unpacked" as a database
// gives pages of nonsense (its text unscrambled).
bool refuseSource(const QString& path, const QByteArray& bytes, QTextStream& err)
{
    if (!isSourceText(bytes))
        return false;
    err << QStringLiteral("„%1”: to jest plik źródłowy, nie baza: użyj pack (quizmaro-db pack %1 WYNIK.db).\n")
               .arg(path);
    return true;
}

int runPack(const Arguments& a, QTextStream& out, QTextStream& err)
{
    const QString& sourcePath = a.positional[1];
    const QString& outputPath = a.positional[2];
    const PackOptions options {a.force, a.pictureDir};
    QByteArray source;
    if (!readWholeFile(sourcePath, source, err))
        return kExitFailure;
    if (!options.pictureDir.isNull() && !pictureDirUsable(options.pictureDir, err))
        return kExitFailure;
    PackOptions reached = options;
    if (!reached.pictureDir.isNull())
        reached.pictureDir = reachable(reached.pictureDir);
    const PackResult result = packSource(source, reached);
    for (const QString& e : result.errors)
        err << sourcePath << QStringLiteral(": ") << e << '\n';
    for (const QString& w : result.warnings)
        err << sourcePath << QStringLiteral(": ostrzeżenie: ") << w << '\n';
    if (result.packed.isEmpty()) {
        err << QStringLiteral("Nie spakowano: %1.\n").arg(errorsText(result.errors.size()));
        return kExitFailure;
    }
    if (!writeWholeFile(outputPath, result.packed, err))
        return kExitFailure;
    out << QStringLiteral("Spakowano „%1” (%2) do „%3”: %4.\n")
               .arg(sourcePath, result.utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1250"), outputPath,
                    countedNoun(result.packed.size(), QStringLiteral("bajt"), QStringLiteral("bajty"),
                                QStringLiteral("bajtów")));
    if (!result.ok())
        out << QStringLiteral("Spakowano mimo błędów (--force): %1.\n").arg(errorsText(result.errors.size()));
    if (!result.installable)
        out << kNotInstallable;
    return kExitOk;
}

int runUnpack(const Arguments& a, QTextStream& out, QTextStream& err)
{
    const QString& databasePath = a.positional[1];
    const QString& outputPath = a.positional[2];
    const bool utf8 = a.utf8;
    QByteArray database;
    if (!readWholeFile(databasePath, database, err) || refuseSource(databasePath, database, err))
        return kExitFailure;
    const QByteArray text = unpackDatabase(database, utf8);
    if (!writeWholeFile(outputPath, text, err))
        return kExitFailure;
    out << QStringLiteral("Rozpakowano „%1” do „%2” (%3).\n")
               .arg(databasePath, outputPath, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1250, CR LF"));
    return kExitOk;
}

int runCheck(const Arguments& a, QTextStream& out, QTextStream& err)
{
    const QString& databasePath = a.positional[1];
    QString pictureDir = a.pictureDir;
    QByteArray database;
    if (!readWholeFile(databasePath, database, err) || refuseSource(databasePath, database, err))
        return kExitFailure;
    if (pictureDir.isNull()) {
        const QByteArray native = encodePathText(databasePath);
        pictureDir = QFile::encodeName(databasePath) == native ? QFileInfo(databasePath).absolutePath()
                                                               : openableFolderOf(native);
    } else if (!pictureDirUsable(pictureDir, err)) {
        return kExitFailure;
    }
    const CheckReport report = checkDatabase(database, reachable(pictureDir));
    for (const QString& p : report.problems)
        out << QStringLiteral("błąd: ") << p << '\n';
    for (const QString& w : report.warnings)
        out << QStringLiteral("ostrzeżenie: ") << w << '\n';
    if (report.ok()) {
        out << QStringLiteral("OK: %1, wersja bazy %2")
                   .arg(countedNoun(report.questionCount, QStringLiteral("pytanie"), QStringLiteral("pytania"),
                                    QStringLiteral("pytań")))
                   .arg(report.databaseVersion);
        if (!report.warnings.isEmpty())
            out << QStringLiteral(", %1").arg(warningsText(report.warnings.size()));
        out << '\n';
        return kExitOk;
    }
    out << QStringLiteral("Znaleziono %1 i %2: „%3”.\n")
               .arg(errorsText(report.problems.size()), warningsText(report.warnings.size()), databasePath);
    if (!report.installable)
        out << kNotInstallable;
    // The pictures are often kept apart from the packed file.
    if (report.missingPictures > 0 && a.pictureDir.isNull()) {
        out << QStringLiteral("Obrazków szukano obok bazy, w „%1”; jeśli leżą gdzie indziej, podaj ich katalog: "
                              "quizmaro-db check --pictures KATALOG %2\n")
                   .arg(QDir::toNativeSeparators(pictureDir), databasePath);
    }
    return kExitFailure;
}

int runDiff(const Arguments& a, QTextStream& out, QTextStream& err)
{
    QByteArray oldBytes;
    QByteArray newBytes;
    if (!readWholeFile(a.positional[1], oldBytes, err) || !readWholeFile(a.positional[2], newBytes, err))
        return kExitFailure;
    const DatabaseDiff diff = diffDatabases(oldBytes, newBytes);
    for (const QString& line : diffReport(diff))
        out << line << '\n';
    if (!a.note.isNull()) {
        if (!writeWholeFile(a.note, diff.note.toUtf8() + '\n', err))
            return kExitFailure;
        out << QStringLiteral("Szkic notatki zapisano w „%1”.\n").arg(a.note);
    }
    return kExitOk;
}

// ---------------------------------------------------------------- signatures

// The maker's secret key lives in the user's own configuration, away from the
// folders that are published or shipped.
QString defaultSecretKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/quizmaro-db/podpis.key");
}

QString secretKeyPath(const Arguments& a)
{
    return a.key.isNull() ? defaultSecretKeyPath() : a.key;
}

// "podpis.key" -> "podpis.pub", anything else gets ".pub" added.
QString publicKeyPathFor(const QString& secretPath)
{
    const QString base = secretPath.endsWith(QLatin1String(".key")) ? secretPath.chopped(4) : secretPath;
    return base + QStringLiteral(".pub");
}

// Writes a new file, never one that exists (O_EXCL), with its permissions from
// the start: a secret key must never be readable by others, not even for a moment.
QString writeNewFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return fileErrorText(file.error());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = fileErrorText(file.error());
        file.remove();
        return reason;
    }
    return QString();
}

int runKeygen(const Arguments& a, QTextStream& out, QTextStream& err)
{
    const QString secretPath = secretKeyPath(a);
    const QString publicPath = publicKeyPathFor(secretPath);
    for (const QString& path : {secretPath, publicPath}) {
        // A key replaced is a key lost: every program that ships the old public
        // key would refuse what the new one signs.
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            err << QStringLiteral("Plik „%1” już istnieje: narzędzie nie zastępuje kluczy (programy z dotychczasowym "
                                  "kluczem publicznym odrzuciłyby bazy podpisane nowym).\n")
                       .arg(path);
            return kExitFailure;
        }
    }
    const QString dir = QFileInfo(secretPath).path();
    if (a.key.isNull() && !QFileInfo::exists(dir)) {
        if (!QDir().mkpath(dir)
            || !QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            err << QStringLiteral("Nie można utworzyć katalogu „%1”.\n").arg(dir);
            return kExitFailure;
        }
    }
    const SigningKeys keys = makeSigningKeys();
    QString reason = writeNewFile(secretPath, keys.secretKeyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!reason.isEmpty()) {
        err << QStringLiteral("Nie można zapisać pliku „%1”: %2.\n").arg(secretPath, reason);
        return kExitFailure;
    }
    reason = writeNewFile(publicPath, keys.publicKeyFile,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);
    if (!reason.isEmpty()) {
        QFile::remove(secretPath);  // half a pair is no use
        err << QStringLiteral("Nie można zapisać pliku „%1”: %2.\n").arg(publicPath, reason);
        return kExitFailure;
    }
    out << QStringLiteral("Klucz prywatny: „%1” (czytelny tylko dla Ciebie; zrób jego kopię zapasową i nikomu go "
                          "nie dawaj).\n"
                          "Klucz publiczny: „%2”, id %3: dołącz go do programu jako „%4” (obok bazy albo w "
                          "folderze danych pakietu).\n")
               .arg(secretPath, publicPath, publicKeyId(keys.publicKeyFile), kMakerKeyFileName);
    return kExitOk;
}

int runSign(const Arguments& a, QTextStream& out, QTextStream& err)
{
    const QString& databasePath = a.positional[1];
    const QString keyPath = secretKeyPath(a);
    QByteArray database;
    QByteArray secretKey;
    if (!readWholeFile(databasePath, database, err) || refuseSource(databasePath, database, err)
        || !readWholeFile(keyPath, secretKey, err))
        return kExitFailure;
    const DatabaseSigning signing = signDatabase(database, secretKey);
    secretKey.fill('\0');
    if (!signing.error.isEmpty()) {
        err << QStringLiteral("Nie podpisano: „%1”: %2.\n").arg(keyPath, signing.error);
        return kExitFailure;
    }
    if (QFileInfo(keyPath).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
        err << QStringLiteral("ostrzeżenie: klucz prywatny „%1” mogą czytać inni użytkownicy (chmod 600 „%1”).\n")
                   .arg(keyPath);
    }
    const QString signaturePath = databasePath + kSignatureSuffix;
    if (!writeWholeFile(signaturePath, signing.signatureFile, err))
        return kExitFailure;
    out << QStringLiteral("Podpisano „%1”: „%2”.\n").arg(databasePath, signaturePath);
    // A signature vouches for the file, not for its content.
    if (checkDatabaseText(unscrambleToWorkingCopy(database), CheckDepth::UntilUnusable).unusable)
        out << QStringLiteral("Uwaga: ") + kNotInstallable;
    return kExitOk;
}

int runVerify(const Arguments& a, QTextStream& out, QTextStream& err)
{
    const QString& databasePath = a.positional[1];
    const QString signaturePath = databasePath + kSignatureSuffix;
    QByteArray database;
    QByteArray signature;
    QByteArray publicKey;
    // No signature file is an answer of its own ("baza nie ma podpisu").
    const QFileInfo signatureInfo(signaturePath);
    const bool signatureThere = signatureInfo.exists() || signatureInfo.isSymLink();
    if (!readWholeFile(databasePath, database, err) || (signatureThere && !readWholeFile(signaturePath, signature, err))
        || !readWholeFile(a.positional[2], publicKey, err))
        return kExitFailure;
    const SignatureCheck check = verifyDatabaseSignature(database, signature, publicKey);
    if (!check.valid()) {
        err << QStringLiteral("„%1”: %2.\n").arg(databasePath, check.reason);
        return kExitFailure;
    }
    out << QStringLiteral("Podpis prawidłowy: „%1” podpisano kluczem %2.\n").arg(databasePath, check.keyId);
    return kExitOk;
}

// ---------------------------------------------------------------- the command line

struct Command {
    QLatin1StringView name;
    QString syntax;  // after "quizmaro-db "
    QString description;  // lines of the full usage
    QStringList options;  // the options it takes
    qsizetype operands;
    int (*run)(const Arguments&, QTextStream& out, QTextStream& err);
};

const std::vector<Command>& commands()
{
    static const std::vector<Command> list = {
        {QLatin1StringView("pack"),
         QStringLiteral("pack [--force] [--pictures KATALOG] ŹRÓDŁO.ini WYNIK.db"),
         QStringLiteral("pakuje tekst bazy (UTF-8 lub Windows-1250) po sprawdzeniu go tak jak check;\n"
                        "przy błędach nie pakuje, chyba że podano --force; --pictures: sprawdza\n"
                        "też obrazki w KATALOGU"),
         {QStringLiteral("--force"), QStringLiteral("--pictures")},
         2,
         runPack},
        {QLatin1StringView("unpack"),
         QStringLiteral("unpack [--utf8] BAZA.db WYNIK.ini"),
         QStringLiteral("rozpakowuje bazę tak, jak robi to program (Windows-1250, CR LF)\n"
                        "lub do UTF-8 z --utf8"),
         {QStringLiteral("--utf8")},
         2,
         runUnpack},
        {QLatin1StringView("check"),
         QStringLiteral("check [--pictures KATALOG] BAZA.db"),
         QStringLiteral("sprawdza bazę i obrazki obok niej (lub w KATALOGU)"),
         {QStringLiteral("--pictures")},
         1,
         runCheck},
        {QLatin1StringView("diff"),
         QStringLiteral("diff [--note PLIK] STARA NOWA"),
         QStringLiteral("porównuje dwie bazy (spakowane lub źródła) po treści pytań: dodane, zmienione,\n"
                        "usunięte i przeniesione pytania, nowe i zbędne obrazki, szkic notatki o\n"
                        "aktualizacji dla uczących się; --note: zapisuje szkic do PLIKU (UTF-8)"),
         {QStringLiteral("--note")},
         2,
         runDiff},
        {QLatin1StringView("keygen"),
         QStringLiteral("keygen [--key TAJNY]"),
         QStringLiteral("tworzy parę kluczy do podpisywania baz: prywatny TAJNY (domyślnie\n"
                        "~/.config/quizmaro-db/podpis.key, tryb 0600) i publiczny obok niego (.pub);\n"
                        "istniejących kluczy nie zastępuje"),
         {QStringLiteral("--key")},
         0,
         runKeygen},
        {QLatin1StringView("sign"),
         QStringLiteral("sign [--key TAJNY] BAZA.db"),
         QStringLiteral("podpisuje bazę kluczem prywatnym; podpis zapisuje obok niej w BAZA.db.sig"),
         {QStringLiteral("--key")},
         1,
         runSign},
        {QLatin1StringView("verify"),
         QStringLiteral("verify BAZA.db KLUCZ.pub"),
         QStringLiteral("sprawdza podpis BAZA.db.sig kluczem publicznym, tak jak zrobi to program"),
         {},
         2,
         runVerify},
    };
    return list;
}

QString usageText(bool withDescriptions)
{
    QString text = QStringLiteral("Użycie:\n");
    for (const Command& c : commands()) {
        text += QStringLiteral("  quizmaro-db ") + c.syntax + QLatin1Char('\n');
        if (withDescriptions) {
            for (const QString& line : c.description.split(QLatin1Char('\n')))
                text += QStringLiteral("        ") + line + QLatin1Char('\n');
        }
    }
    if (withDescriptions)
        text += QStringLiteral("Kody wyjścia: 0 — w porządku, 1 — błąd pliku lub treści, 2 — złe argumenty.\n");
    else
        text += QStringLiteral("Opis poleceń: quizmaro-db --help\n");
    return text;
}

// The options that take a value: the Arguments field it goes to, and what it names.
struct ValueOption {
    QLatin1StringView name;
    QString Arguments::*field;
    QString what;  // in the genitive: "Opcja --pictures wymaga jednego katalogu."
};
const ValueOption kValueOptions[] = {
    {QLatin1StringView("--pictures"), &Arguments::pictureDir, QStringLiteral("katalogu")},
    {QLatin1StringView("--note"), &Arguments::note, QStringLiteral("pliku")},
    {QLatin1StringView("--key"), &Arguments::key, QStringLiteral("pliku klucza")},
};

// Null when the arguments cannot be understood; what was wrong is written to `err`.
std::optional<Arguments> parseArguments(const QStringList& arguments, QTextStream& err)
{
    Arguments a;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const auto valueOption = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                              [&](const ValueOption& o) { return arg == o.name; });
        if (arg == QLatin1String("--utf8")) {
            a.utf8 = true;
        } else if (arg == QLatin1String("--force")) {
            a.force = true;
        } else if (valueOption != std::end(kValueOptions)) {
            QString& value = a.*(valueOption->field);
            if (i + 1 >= arguments.size() || !value.isNull()) {
                err << QStringLiteral("Opcja %1 wymaga jednego %2.\n").arg(arg, valueOption->what);
                return std::nullopt;
            }
            value = arguments[++i];
        } else if (arg.startsWith(QLatin1String("--"))) {
            err << QStringLiteral("Nieznany argument: %1\n").arg(arg);
            return std::nullopt;
        } else {
            a.positional << arg;
            continue;
        }
        a.options << arg;
    }
    return a;
}

// The command the arguments name, when they fit it; null otherwise, with what did
// not fit written to `err`.
const Command* commandFor(const Arguments& a, QTextStream& err)
{
    const QString name = a.positional.value(0);
    const auto& list = commands();
    const auto command = std::find_if(list.begin(), list.end(), [&](const Command& c) { return name == c.name; });
    if (command == list.end()) {
        if (!name.isEmpty())
            err << QStringLiteral("Nieznany argument: %1\n").arg(name);
        return nullptr;
    }
    for (const QString& option : a.options) {
        if (!command->options.contains(option)) {
            err << QStringLiteral("Polecenie %1 nie przyjmuje opcji %2.\n").arg(name, option);
            return nullptr;
        }
    }
    const qsizetype operands = a.positional.size() - 1;
    if (operands > command->operands) {
        err << QStringLiteral("Nieznany argument: %1\n").arg(a.positional[command->operands + 1]);
        return nullptr;
    }
    if (operands < command->operands) {
        err << QStringLiteral("Za mało argumentów polecenia %1.\n").arg(name);
        return nullptr;
    }
    return &*command;
}

}  // namespace

DecodedSource decodeSource(const QByteArray& bytes)
{
    DecodedSource result;
    const bool bom = bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(kUtf8Bom.size()) : QByteArrayView(bytes);
    const bool nonAscii = std::any_of(body.begin(), body.end(), isHighByte);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError() && (bom || nonAscii)) {
        result.text = text;
        result.utf8 = true;
        return result;
    }
    if (!nonAscii) {
        result.text = decodeAnsi(body);  // plain ASCII reads the same either way
        return result;
    }

    // Not UTF-8 as a whole: each line in the encoding it reads as. Whole-file
    // Windows-1250 would turn the UTF-8 lines into "prÄ™dkoĹ›ci", and the errors
    // would then point at those correct lines rather than at the pasted ones.
    const std::vector<SourceLine> lines = sourceLines(body);
    const auto count = [&](LineEncoding e) {
        return std::count_if(lines.begin(), lines.end(), [&](const SourceLine& l) { return l.encoding == e; });
    };
    const auto utf8Lines = count(LineEncoding::Utf8);
    result.utf8 = bom || (utf8Lines > 0 && utf8Lines >= count(LineEncoding::Ansi));
    for (const SourceLine& line : lines)
        result.text += line.encoding == LineEncoding::Utf8 ? QString::fromUtf8(line.bytes) : decodeAnsi(line.bytes);
    result.otherEncoding = rangesIn(lines, result.utf8 ? LineEncoding::Ansi : LineEncoding::Utf8);
    return result;
}

PackResult packSource(const QByteArray& sourceBytes, const PackOptions& options)
{
    PackResult result;
    const DecodedSource decoded = decodeSource(sourceBytes);
    result.utf8 = decoded.utf8;
    reportMixedEncodings(decoded, result.errors);

    // CR LF and LF both end a line; a CR on its own is reported by
    // validateCharacters because it stays inside the line it appears in.
    QString text = decoded.text;
    if (text.contains(QLatin1Char('\r')))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Text that cannot be stored is refused even with --force: there is nothing
    // faithful to write.
    const qsizetype before = result.errors.size();
    validateCharacters(text, result.errors);
    if (result.errors.size() > before || (decoded.mixed() && !options.force))
        return result;

    const QByteArray plain = encodeAnsi(text);
    QByteArray packed = scramble(plain);

    // The program must get back exactly this text, with CR LF line ends.
    const QByteArray workingCopy = unscrambleToWorkingCopy(packed);
    if (!sameWithCrLf(plain, workingCopy)) {
        result.errors << QStringLiteral("kontrola odczytu nie powiodła się: program odczytałby inny tekst");
        return result;
    }

    const CheckReport report = checkWorkingCopy(workingCopy, options.pictureDir);
    result.errors << report.problems;
    result.warnings = report.warnings;
    result.installable = report.installable;
    if (report.ok() || options.force)
        result.packed = std::move(packed);
    return result;
}

QByteArray unpackDatabase(const QByteArray& databaseBytes, bool utf8)
{
    QByteArray copy = unscrambleToWorkingCopy(databaseBytes);
    if (!utf8)
        return copy;
    copy.replace("\r\n", "\n");
    return decodeAnsi(copy).toUtf8();
}

bool isSourceText(const QByteArray& bytes)
{
    // A scrambled file never holds a plain "[config]" line: '[' scrambles to 'g' or 'V'.
    const QByteArrayView body = bytes.startsWith(kUtf8Bom) ? QByteArrayView(bytes).sliced(kUtf8Bom.size()) : bytes;
    for (qsizetype begin = 0; begin < body.size();) {
        const qsizetype newline = body.indexOf('\n', begin);
        const qsizetype end = newline < 0 ? body.size() : newline;
        const std::string_view text(body.data() + begin, static_cast<size_t>(end - begin));
        begin = end + 1;
        const std::optional<std::string_view> name = ini::headerName(text);
        if (name && name->size() == 6
            && std::equal(name->begin(), name->end(), "config", [](char a, char b) { return ini::foldAscii(a) == b; }))
            return true;
    }
    return false;
}

CheckReport checkDatabase(const QByteArray& databaseBytes, const QString& pictureDir)
{
    return checkWorkingCopy(unscrambleToWorkingCopy(databaseBytes), pictureDir);
}

int runDatabaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help"))) {
        out << usageText(true);
        return kExitOk;
    }
    const std::optional<Arguments> a = parseArguments(arguments, err);
    const Command* command = a ? commandFor(*a, err) : nullptr;
    const int result = command ? command->run(*a, out, err) : kExitUsage;
    if (!command)
        err << usageText(false);
    out.flush();
    err.flush();
    return result;
}

}  // namespace qm::tool
