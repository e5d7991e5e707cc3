/*
 * Connects the edited Database to the database tool and to files on disk. checkDatabase packs the
 * text the editor would save and turns each error and warning into a Finding, pointed through the
 * line origins of that text at a question and field. replaceFile writes with a "~" backup, and
 * copyPicture uses it to put a picture beside the database under a name the picture rule allows.
 * packDatabase and sourceText give the packed bytes or the source in either encoding.
 */
#include "tools/editor/EditorFiles.h"

#include "base/Ansi.h"
#include "base/PictureRule.h"
#include "base/SizeLimits.h"
#include "tools/DatabaseTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace qm::editor {

namespace {

Finding locate(const Database& database, const QString& text, bool blocking)
{
    // Tool messages about a line start with "wiersz N: "; other messages keep question 0.
    static const QRegularExpression line(QStringLiteral("^wiersz (\\d+): "));
    Finding finding {blocking, text, 0, std::nullopt};
    if (const QRegularExpressionMatch match = line.match(text); match.hasMatch()) {
        // originOfLine reads the origins of the last text() call; checkDatabase calls text() for
        // the tool's input just before, so N refers to that same text.
        const Database::LineOrigin origin = database.originOfLine(match.captured(1).toInt());
        finding.question = origin.question;
        finding.field = origin.field;
        // The line is one of the text the editor writes, which the maker never sees;
        // the finding names its question itself.
        if (origin.question > 0)
            finding.text = text.mid(match.capturedLength());
    }
    return finding;
}

}  // namespace

CheckOutcome checkDatabase(const Database& database, const QString& pictureDir)
{
    tool::PackOptions options;
    options.force = true;
    options.pictureDir = pictureDir;
    const tool::PackResult pack = tool::packSource(database.text().toUtf8(), options);
    CheckOutcome outcome;
    outcome.packable = pack.ok();
    outcome.installable = pack.installable;
    // Errors become blocking findings and warnings non-blocking ones, errors listed first.
    for (const QString& error : pack.errors)
        outcome.findings.push_back(locate(database, error, true));
    for (const QString& warning : pack.warnings)
        outcome.findings.push_back(locate(database, warning, false));
    return outcome;
}

QString replaceFile(const QString& path, const QByteArray& bytes)
{
    const QString backup = path + u'~';
    if (QFileInfo::exists(path)) {
        // QFile::copy does not overwrite, so the old backup goes first; when the copy fails, the
        // function returns before the file is touched.
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            return QStringLiteral("nie można zachować poprzedniego pliku jako „%1”").arg(backup);
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it only at commit; on any failure the
    // temporary is discarded and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return QString();
}

PackOutcome packDatabase(const Database& database, bool force)
{
    tool::PackOptions options;
    options.force = force;
    const tool::PackResult pack = tool::packSource(database.text().toUtf8(), options);
    return {pack.packed, pack.errors};
}

QByteArray sourceText(const Database& database, bool utf8, QString* error)
{
    const QString text = database.text();
    if (utf8)
        return text.toUtf8();
    bool ok = true;
    QByteArray bytes = encodeAnsi(text, &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("tekst ma znaki, których nie ma w kodowaniu Windows-1250");
        return QByteArray();
    }
    // Line ends become CR LF after encoding; Windows-1250 is one byte per character, so every 0x0A
    // byte is a line end.
    bytes.replace("\n", "\r\n");
    return bytes;
}

PictureCopy copyPicture(const QString& sourceFile, const QString& databaseDir)
{
    QFile source(sourceFile);
    if (!source.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("nie można odczytać pliku „%1”").arg(sourceFile)};
    const QByteArray content = source.read(kMaxPictureBytes + 1);
    const QFileInfo info(sourceFile);
    // The file's own name, with anything the rule refuses turned into '_'.
    QString base = info.completeBaseName();
    // Backslash, slash, colon and control characters become '_': "a:b.PNG" gives base "a_b" and,
    // after lowering the suffix, "a_b.png".
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:\\x00-\\x1f]")), QStringLiteral("_"));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("obrazek");
    const QString suffix = info.suffix().toLower();
    QString name = base + u'.' + suffix;
    // A name problem quotes the cleaned name, a content problem the source file's own name.
    if (const QString problem = pictureNameProblem(name); !problem.isEmpty())
        return {QString(), QStringLiteral("obrazek „%1” %2").arg(name, problem)};
    if (const QString problem = pictureContentProblem(name, source.size(), content.left(kPictureSignatureBytes));
        !problem.isEmpty())
        return {QString(), QStringLiteral("obrazek „%1” %2").arg(info.fileName(), problem)};

    const QDir dir(databaseDir);
    // Tries "kot.png", then "kot_2.png", "kot_3.png", ... until a free name or a file with the
    // same bytes turns up.
    for (int n = 2;; ++n) {
        const QString target = dir.filePath(name);
        QFile existing(target);
        if (!existing.exists())
            break;
        // An identical file is reused without writing anything.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
            return {name, QString()};
        name = QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix);
    }
    if (const QString error = replaceFile(dir.filePath(name), content); !error.isEmpty())
        return {QString(), error};
    QFile::remove(dir.filePath(name) + u'~');
    return {name, QString()};
}

}  // namespace qm::editor
