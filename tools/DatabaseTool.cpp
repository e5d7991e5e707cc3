#include "tools/DatabaseTool.h"

#include "base/Ansi.h"
#include "base/DatabaseCheck.h"
#include "base/NativePath.h"
#include "base/PolishText.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSaveFile>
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

// Why the picture cannot be shown; empty when it can.
QString pictureProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("nie istnieje (%1)").arg(QDir::toNativeSeparators(path));
    if (!info.isFile())
        return QStringLiteral("nie jest zwykłym plikiem (%1)").arg(QDir::toNativeSeparators(path));
    QImageReader reader(path);
    if (reader.read().isNull())
        return QStringLiteral("nie da się odczytać: %1").arg(imageErrorText(reader.error()));
    return QString();
}

QString located(int line, const QString& text)
{
    return line > 0 ? QStringLiteral("wiersz %1: %2").arg(line).arg(text) : text;
}

void checkPictures(const std::vector<PictureUse>& pictures, const QString& pictureDir, QStringList& problems)
{
    const QDir dir(pictureDir);
    // Many questions share a picture (a road sign); each file is read once.
    QHash<QString, QString> problemOf;
    for (const PictureUse& p : pictures) {
        const QString path = dir.filePath(p.name);
        auto it = problemOf.constFind(path);
        if (it == problemOf.cend())
            it = problemOf.insert(path, pictureProblem(path));
        if (!it.value().isEmpty())
            problems << located(p.line,
                                QStringLiteral("pytanie %1: obrazek „%2” %3").arg(p.question).arg(p.name, it.value()));
    }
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
    for (const DatabaseFinding& f : result.findings)
        (f.level == FindingLevel::Warning ? report.warnings : report.problems) << located(f.line, f.text);
    if (!pictureDir.isNull())
        checkPictures(result.pictures, pictureDir, report.problems);
    return report;
}

// ---------------------------------------------------------------- files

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
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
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

QString usageText()
{
    return QStringLiteral("Użycie:\n"
                          "  quizmaro-db pack [--force] [--pictures KATALOG] ŹRÓDŁO.ini WYNIK.db\n"
                          "        pakuje tekst bazy (UTF-8 lub Windows-1250) po sprawdzeniu go tak jak check;\n"
                          "        przy błędach nie pakuje, chyba że podano --force; --pictures: sprawdza\n"
                          "        też obrazki w KATALOGU\n"
                          "  quizmaro-db unpack [--utf8] BAZA.db WYNIK.ini\n"
                          "        rozpakowuje bazę tak, jak robi to program (Windows-1250, CR LF)\n"
                          "        lub do UTF-8 z --utf8\n"
                          "  quizmaro-db check [--pictures KATALOG] BAZA.db\n"
                          "        sprawdza bazę i obrazki obok niej (lub w KATALOGU)\n"
                          "Kody wyjścia: 0 — w porządku, 1 — błąd pliku lub treści, 2 — złe argumenty.\n");
}

int runPack(const QString& sourcePath, const QString& outputPath, const PackOptions& options, QTextStream& out,
            QTextStream& err)
{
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

int runUnpack(const QString& databasePath, const QString& outputPath, bool utf8, QTextStream& out, QTextStream& err)
{
    QByteArray database;
    if (!readWholeFile(databasePath, database, err))
        return kExitFailure;
    const QByteArray text = unpackDatabase(database, utf8);
    if (!writeWholeFile(outputPath, text, err))
        return kExitFailure;
    out << QStringLiteral("Rozpakowano „%1” do „%2” (%3).\n")
               .arg(databasePath, outputPath, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1250, CR LF"));
    return kExitOk;
}

int runCheck(const QString& databasePath, QString pictureDir, QTextStream& out, QTextStream& err)
{
    QByteArray database;
    if (!readWholeFile(databasePath, database, err))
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
    return kExitFailure;
}

struct Arguments {
    QStringList positional;
    bool utf8 = false;
    bool force = false;
    QString pictureDir;  // null when not given
};

// Null when the arguments cannot be understood at all.
std::optional<Arguments> parseArguments(const QStringList& arguments, QTextStream& err)
{
    Arguments a;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--utf8")) {
            a.utf8 = true;
        } else if (arg == QLatin1String("--force")) {
            a.force = true;
        } else if (arg == QLatin1String("--pictures")) {
            if (i + 1 >= arguments.size() || !a.pictureDir.isNull()) {
                err << QStringLiteral("Opcja --pictures wymaga jednego katalogu.\n");
                return std::nullopt;
            }
            a.pictureDir = arguments[++i];
        } else if (arg.startsWith(QLatin1String("--"))) {
            err << QStringLiteral("Nieznana opcja „%1”.\n").arg(arg);
            return std::nullopt;
        } else {
            a.positional << arg;
        }
    }
    return a;
}

}  // namespace

DecodedSource decodeSource(const QByteArray& bytes)
{
    DecodedSource result;
    const bool bom = bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(kUtf8Bom.size()) : QByteArrayView(bytes);
    const bool nonAscii =
        std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError() && (bom || nonAscii)) {
        result.text = text;
        result.utf8 = true;
        return result;
    }
    if (bom) {
        result.error = QStringLiteral("plik zaczyna się znacznikiem UTF-8, ale nie jest poprawnym tekstem UTF-8");
        return result;
    }
    // Plain ASCII reads the same either way; anything else that is not valid UTF-8
    // is the program's own code page.
    result.text = decodeAnsi(body);
    return result;
}

PackResult packSource(const QByteArray& sourceBytes, const PackOptions& options)
{
    PackResult result;
    const DecodedSource decoded = decodeSource(sourceBytes);
    if (!decoded.error.isEmpty()) {
        result.errors << decoded.error;
        return result;
    }

    // CR LF and LF both end a line; a CR on its own is reported by
    // validateCharacters because it stays inside the line it appears in.
    result.utf8 = decoded.utf8;
    QString text = decoded.text;
    if (text.contains(QLatin1Char('\r')))
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Text that cannot be stored is refused even with --force: there is nothing
    // faithful to write.
    validateCharacters(text, result.errors);
    if (!result.errors.isEmpty())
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
    result.errors = report.problems;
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

CheckReport checkDatabase(const QByteArray& databaseBytes, const QString& pictureDir)
{
    return checkWorkingCopy(unscrambleToWorkingCopy(databaseBytes), pictureDir);
}

int runDatabaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help"))) {
        out << usageText();
        return kExitOk;
    }
    const std::optional<Arguments> a = parseArguments(arguments, err);
    int result = -1;
    if (a) {
        const QString command = a->positional.value(0);
        const qsizetype operands = a->positional.size() - 1;
        const bool pictures = !a->pictureDir.isNull();
        if (command == QLatin1String("pack") && operands == 2 && !a->utf8)
            result = runPack(a->positional[1], a->positional[2], {a->force, a->pictureDir}, out, err);
        else if (command == QLatin1String("unpack") && operands == 2 && !a->force && !pictures)
            result = runUnpack(a->positional[1], a->positional[2], a->utf8, out, err);
        else if (command == QLatin1String("check") && operands == 1 && !a->utf8 && !a->force)
            result = runCheck(a->positional[1], a->pictureDir, out, err);
    }
    if (result >= 0) {
        out.flush();
        err.flush();
        return result;
    }
    err << usageText();
    err.flush();
    return kExitUsage;
}

}  // namespace qm::tool
