// The maker's commands that change what the server offers: publishing a database and
// withdrawing one.
#include "Publishing.h"

#include "DataDirectory.h"
#include "Listings.h"
#include "PublishedFiles.h"
#include "base/Ansi.h"
#include "base/DatabaseCheck.h"
#include "base/PictureRule.h"
#include "base/PolishText.h"
#include "base/SizeLimits.h"
#include "base/WorkingCopy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qm::server {

namespace {

// Room left in the update answer ("address|version#note", at most the program's
// kMaxTextReplyBytes) for the address and the version.
constexpr qint64 kMaxNoteBytes = kMaxTextReplyBytes - 4096;

// A name as the maker's terminal may show it.
QString shown(const QString& name)
{
    // Every name a message quotes goes through here: control characters are removed first, then
    // the name is put in Polish quotation marks.
    return QStringLiteral("„") + withoutControlCharacters(name) + QStringLiteral("”");
}

bool present(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link, so a link whose target is gone counts only through isSymLink().
    // Such a dangling link therefore still makes a name count as taken.
    return info.exists() || info.isSymLink();
}

// The whole file, or nothing with `error` set.
std::optional<QByteArray> readWhole(const QString& path, qint64 maxBytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // The limit is checked against the size when the file is opened, before anything is read. For
    // example, a 5-byte file with maxBytes 4 is refused with a message giving 5 bytes and the
    // limit 4.
    if (file.size() > maxBytes) {
        *error = QStringLiteral("ma %1, a najwyżej może mieć %2")
                     .arg(countedNoun(file.size(), QStringLiteral("bajt"), QStringLiteral("bajty"),
                                      QStringLiteral("bajtów")))
                     .arg(maxBytes);
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it managed to read, so the device error is what tells a failed
    // read apart from a short file.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

// A picture name as the shared picture rule judges it, and as a path below
// published/ the server can serve (its bytes UTF-8, as the program asks for it).
QString pictureNameRefusal(const QString& name)
{
    const QString problem = pictureNameProblem(name);
    // The picture rule is checked first. The relative-path check runs only on a name the rule
    // accepts, and it is given the name's UTF-8 bytes from toStdString().
    return problem.isEmpty() ? relativePathRefusal(name.toStdString(), true) : problem;
}

// The picture file at `path` through the shared picture rule: empty when it passes.
QString pictureFileRefusal(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("nie można otworzyć pliku: ") + file.errorString();
    // Only the first kPictureSignatureBytes bytes are read for the content check, but the size
    // passed is the whole file's.
    return pictureContentProblem(name, file.size(), file.read(kPictureSignatureBytes));
}

// The note as text: UTF-8 when its bytes are valid UTF-8 (a byte order mark left
// out), else Windows-1250, in which a note written in a Windows editor comes.
QString decodeNote(QByteArray bytes, bool* wasAnsi)
{
    // A UTF-8 byte order mark is dropped, so it reaches neither decoder nor the stored note.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const QString text = fromUtf8(bytes);
    *wasAnsi = fromUtf8.hasError();
    return *wasAnsi ? decodeAnsi(bytes) : text;
}

// A picture of the database to publish, and where it comes from.
struct PlannedPicture {
    QString name;  // as the database names it: below published/
    QString source;  // the file in the pictures folder to copy; empty: already published
};

// The pictures the questions name, each checked. Every problem becomes a line of
// `refusals`; what is to be copied comes back.
std::vector<PlannedPicture> planPictures(const std::vector<PictureUse>& uses, const QString& publishedDir,
                                         const QString& picturesDir, QStringList& refusals, int* alreadyThere)
{
    std::vector<PlannedPicture> toCopy;
    QSet<QString> seen;
    // `seen` makes each picture name judged once. A picture named by several questions is reported
    // only with the first question that names it.
    for (const PictureUse& use : uses) {
        if (seen.contains(use.name))
            continue;
        seen.insert(use.name);
        const QString about = QStringLiteral("pytanie %1: obrazek %2: ").arg(use.question).arg(shown(use.name));
        const QString nameRefusal = pictureNameRefusal(use.name);
        if (!nameRefusal.isEmpty()) {
            refusals << about + nameRefusal;
            continue;
        }
        const std::string bytes = use.name.toStdString();
        QString whyNotPublished;
        const QString published = fileInside(publishedDir, bytes, true, &whyNotPublished);
        // This tells "nothing at that name in published/" apart from "something is there, but
        // fileInside refused it". Only the second case is reported with whyNotPublished.
        const bool publishedPresent = present(QDir(publishedDir).filePath(use.name));
        QString whyNotSource;
        const QString source = picturesDir.isEmpty() ? QString() : fileInside(picturesDir, bytes, true, &whyNotSource);
        // If a usable file is in the pictures folder, it decides the case. It must pass the
        // picture rule. It is copied when nothing is published under the name, and it must match
        // the published file byte for byte when one is.
        if (!source.isEmpty()) {
            const QString refusal = pictureFileRefusal(source, use.name);
            if (!refusal.isEmpty()) {
                refusals << about + QStringLiteral("w %1: ").arg(shown(picturesDir)) + refusal;
            } else if (published.isEmpty() && publishedPresent) {
                refusals << about + QStringLiteral("w published/: ") + whyNotPublished;
            } else if (published.isEmpty()) {
                toCopy.push_back({use.name, source});
            } else {
                QString ignored;
                // Both files are read up to kMaxPictureBytes and compared whole. Any difference is
                // refused, because a program that fetched the old picture would not fetch one of
                // the same name again.
                if (readWhole(source, kMaxPictureBytes, &ignored) != readWhole(published, kMaxPictureBytes, &ignored))
                    refusals << about
                            + QStringLiteral("w published/ jest już inny obrazek o tej nazwie; nadaj nowemu inną "
                                             "nazwę (programy, które mają stary, nowego nie pobiorą)");
                else
                    ++*alreadyThere;
            }
            continue;
        }
        // Something is in the pictures folder under this name, but fileInside refused it. That
        // reason is reported instead of falling back to published/.
        if (!picturesDir.isEmpty() && present(QDir(picturesDir).filePath(use.name))) {
            refusals << about + QStringLiteral("w %1: ").arg(shown(picturesDir)) + whyNotSource;
            continue;
        }
        // From here on the picture can only come from published/.
        if (published.isEmpty()) {
            if (publishedPresent)
                refusals << about + QStringLiteral("w published/: ") + whyNotPublished;
            else if (picturesDir.isEmpty())
                refusals << about
                        + QStringLiteral("nie ma go w published/; podaj folder z obrazkami: --pictures KATALOG");
            else
                refusals << about + QStringLiteral("nie ma go ani w published/, ani w %1").arg(shown(picturesDir));
            continue;
        }
        // A picture found only in published/ is judged by the rule again, and it is counted as
        // already there when it passes.
        const QString refusal = pictureFileRefusal(published, use.name);
        if (!refusal.isEmpty())
            refusals << about + QStringLiteral("w published/: ") + refusal;
        else
            ++*alreadyThere;
    }
    return toCopy;
}

// Puts the bytes at `path` through a file beside it that is renamed into place, so
// that the server sees the old state or the whole file, never a part.
bool placeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // QSaveFile writes to a file beside `path` and renames it into place on commit(). A short
    // write counts as a failure, and then nothing is renamed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = QStringLiteral("nie można zapisać %1: %2").arg(shown(path), file.errorString());
    return false;
}

// Makes the folder `relativeDir` below `dir` when it is missing, but only when the
// part of it that is there stays inside `dir` after links are followed: the server
// serves nothing that lies outside, and nothing is to be made out there. The folders
// made are added to `made`, outermost first.
bool makeFolderInside(const QString& dir, const QString& relativeDir, QStringList& made)
{
    // An empty canonical path means `dir` itself does not exist, and the check below then refuses.
    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    QString existing = QDir::cleanPath(QDir(dir).filePath(relativeDir));
    QStringList missing;
    // This walks up until it reaches an existing folder, collecting the missing ones outermost
    // first. For example, relativeDir "a/b" with only `dir` present gives missing = [dir/a,
    // dir/a/b] and existing = dir. A picture at the top gives ".", which cleanPath turns into
    // `dir` itself, so nothing is missing.
    while (!QFileInfo::exists(existing)) {
        missing.prepend(existing);
        existing = QFileInfo(existing).path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    // The existing part must be a folder whose real path is `dir` or lies below it. Otherwise
    // nothing is made.
    if (canonicalDir.isEmpty() || !QFileInfo(existing).isDir()
        || (canonical != canonicalDir && !canonical.startsWith(canonicalDir + QLatin1Char('/'))))
        return false;
    for (const QString& folder : missing) {
        // If a mkdir fails, the folders made before it stay listed in `made`, so the caller can
        // remove them.
        if (!QDir().mkdir(folder))
            return false;
        made << folder;
    }
    return true;
}

// done stays false. The first line names the database, and each reason follows it indented.
PublishOutcome refused(const QString& databasePath, const QStringList& reasons)
{
    PublishOutcome outcome;
    outcome.lines << QStringLiteral("Nie opublikowano %1, nic nie zostało zmienione:").arg(shown(databasePath));
    for (const QString& reason : reasons)
        outcome.lines << QStringLiteral("  ") + reason;
    return outcome;
}

}  // namespace

// The checks run cheapest first: the folder, the name, names already taken, then reading and
// judging the database. Each of these returns the first problem on its own.
PublishOutcome publishDatabase(const QString& dataDir, const PublishRequest& request)
{
    const QString publishedDir = QDir(dataDir).filePath(kPublishedDirName);
    const QString name = QFileInfo(request.databasePath).fileName();
    const auto refuse = [&](const QString& reason) { return refused(request.databasePath, {reason}); };
    if (!QFileInfo(publishedDir).isDir())
        return refuse(QStringLiteral("nie ma folderu %1 (czy to katalog danych serwera? serwer tworzy go przy "
                                     "pierwszym uruchomieniu)")
                          .arg(shown(publishedDir)));
    // Only a plain file name ending in .db is accepted, with no folders in it.
    if (!isPublishedDatabaseName(name) || !isSafeRelativePath(name.toStdString(), false))
        return refuse(QStringLiteral("nazwa pliku bazy musi kończyć się na .db"));
    // The note and signature names are checked as well, so a leftover note of an earlier database
    // with this name also blocks the publication.
    for (const QString& suffix : {QString(), kNoteSuffix, kSignatureSuffix}) {
        if (present(QDir(publishedDir).filePath(name + suffix)))
            return refuse(QStringLiteral("w published/ jest już %1; nadaj nowej bazie inną nazwę (np. z jej db_ver) "
                                         "albo najpierw wycofaj starą (withdraw)")
                              .arg(shown(name + suffix)));
    }

    QString error;
    const std::optional<QByteArray> database = readWhole(request.databasePath, kMaxDatabaseBytes, &error);
    if (!database)
        return refuse(QStringLiteral("nie można wczytać bazy: ") + error);
    // The program's own check, before it replaces its database with a download.
    const QString refusal = installRefusal(*database);
    if (!refusal.isEmpty())
        return refuse(QStringLiteral("program nie zainstaluje tej bazy: %1 (szczegóły: quizmaro-db check)")
                          .arg(withoutControlCharacters(refusal)));
    // readDatabaseFileVersion reads from a device, and QBuffer needs a non-const array, hence the
    // copy.
    QByteArray copy = *database;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const int version = readDatabaseFileVersion(buffer);
    const std::optional<PublishedDatabase> offered = PublishedFolder(publishedDir).offered();
    // When nothing is offered, any version passes this check. For example, if db_ver 7 is offered,
    // a new database with db_ver 7 is refused and the maker is told to use at least 8.
    if (offered && version <= offered->version)
        return refuse(QStringLiteral("db_ver %1 nie jest wyższe niż db_ver %2 oferowanej bazy %3: programy, które ją "
                                     "mają, nie dostałyby nowej; nadaj nowej bazie db_ver co najmniej %4")
                          .arg(version)
                          .arg(offered->version)
                          .arg(shown(offered->fileName))
                          .arg(offered->version + 1));
    // A withdrawn version stays installed with the learners who got it: only a higher
    // one reaches them.
    for (const PublishedFile& withdrawn : PublishedFolder(QDir(dataDir).filePath(kWithdrawnDirName)).scan(false)) {
        // Equal counts as too low: if a withdrawn database had db_ver 9, a new one must have at
        // least 10.
        if (withdrawn.version >= version)
            return refuse(QStringLiteral("db_ver %1 miała wycofana baza %2 (withdrawn/): programy, które ją "
                                         "zainstalowały, nie dostałyby nowej; nadaj nowej bazie db_ver co najmniej %3")
                              .arg(withdrawn.version)
                              .arg(shown(withdrawn.fileName))
                              .arg(withdrawn.version + 1));
    }

    // From here on, problems are collected instead of returned one by one, so the maker sees every
    // reason for the refusal at once.
    QStringList refusals;
    std::optional<QByteArray> note;
    bool noteWasAnsi = false;
    if (!request.notePath.isEmpty()) {
        // The limit is applied twice: to the bytes read, and then to the UTF-8 text actually
        // stored. Polish letters read as Windows-1250 grow from one byte to two, so a note within
        // the limit on disk can exceed it after conversion.
        const std::optional<QByteArray> bytes = readWhole(request.notePath, kMaxNoteBytes, &error);
        if (bytes)
            note = decodeNote(*bytes, &noteWasAnsi).toUtf8();
        if (note && note->size() > kMaxNoteBytes)
            error =
                QStringLiteral("w UTF-8 ma %1 bajtów, a najwyżej może mieć %2").arg(note->size()).arg(kMaxNoteBytes);
        // When reading failed, `error` holds readWhole's reason. Otherwise it holds the UTF-8 size
        // message set just above.
        if (!bytes || note->size() > kMaxNoteBytes)
            refusals << QStringLiteral("notatka %1: %2").arg(shown(request.notePath), error);
    }
    std::optional<QByteArray> signature;
    const QString signaturePath = request.databasePath + kSignatureSuffix;
    // The signature is optional. Only a file named FILE.db plus kSignatureSuffix next to the
    // database is taken along.
    if (QFileInfo::exists(signaturePath)) {
        signature = readWhole(signaturePath, kMaxDatabaseBytes, &error);
        if (!signature)
            refusals << QStringLiteral("podpis %1: %2").arg(shown(signaturePath), error);
    }
    // The pictures come from a full check of the unscrambled text, one PictureUse for each time a
    // question names a picture.
    const DatabaseCheckResult check = checkDatabaseText(unscrambleToWorkingCopy(*database), CheckDepth::Everything);
    int picturesThere = 0;
    const std::vector<PlannedPicture> toCopy =
        planPictures(check.pictures, publishedDir, request.picturesDir, refusals, &picturesThere);
    // Any problem stops the publication here, before anything is written to published/.
    if (!refusals.isEmpty())
        return refused(request.databasePath, refusals);

    // Pictures first, the database last: the server offers the database as soon as
    // it is there, and a program fetches its pictures right after the download.
    QStringList placed;
    QStringList madeFolders;
    // Each successful write is recorded in `placed`, so that a later failure can take it back. A
    // failed write leaves its reason in the shared `error`.
    const auto place = [&](const QString& path, const QByteArray& bytes) {
        if (!placeFile(path, bytes, &error))
            return false;
        placed << path;
        return true;
    };
    bool written = true;
    for (const PlannedPicture& picture : toCopy) {
        const std::optional<QByteArray> bytes = readWhole(picture.source, kMaxPictureBytes, &error);
        const QString target = QDir(publishedDir).filePath(picture.name);
        // The picture's folder is made first, and only inside published/. A picture whose read
        // failed stops the loop through `written` without being placed.
        if (!makeFolderInside(publishedDir, QFileInfo(picture.name).path(), madeFolders)) {
            error = QStringLiteral("folder %1 prowadzi poza published/ albo nie można go utworzyć")
                        .arg(shown(QFileInfo(picture.name).path()));
            written = false;
        } else {
            written = bytes && place(target, *bytes);
        }
        if (!written)
            break;
    }
    const QString target = QDir(publishedDir).filePath(name);
    // The && chain keeps the order and stops at the first failure: note, then signature, then the
    // database last. If a picture already failed, none of them is written.
    written = written && (!note || place(target + kNoteSuffix, *note))
        && (!signature || place(target + kSignatureSuffix, *signature)) && place(target, *database);
    if (!written) {
        // Rollback removes every placed file. Then it removes the new folders innermost first,
        // because rmdir only removes an empty folder and an outer folder is empty only after its
        // inner ones are gone.
        for (const QString& path : placed)
            QFile::remove(path);
        for (auto folder = madeFolders.crbegin(); folder != madeFolders.crend(); ++folder)
            QDir().rmdir(*folder);
        return refuse(QStringLiteral("zapis się nie udał, to, co zdążyło trafić do published/, zostało usunięte: ")
                      + error);
    }

    PublishOutcome outcome;
    outcome.done = true;
    outcome.lines
        << QStringLiteral("Opublikowano %1 (db_ver %2) w %3.").arg(shown(name)).arg(version).arg(shown(publishedDir));
    outcome.lines << QStringLiteral("Obrazki: skopiowane do published/: %1, już tam były: %2.")
                         .arg(toCopy.size())
                         .arg(picturesThere);
    if (note)
        outcome.lines << QStringLiteral("Notatka: %1 (zapisana w UTF-8%2).")
                             .arg(shown(name + kNoteSuffix),
                                  noteWasAnsi ? QStringLiteral(", przeczytana jako Windows-1250") : QString());
    else
        outcome.lines << QStringLiteral("Notatka: brak, program pokaże „Nowa baza pytań w wersji %1.”").arg(version);
    outcome.lines << (signature ? QStringLiteral("Podpis: %1.").arg(shown(name + kSignatureSuffix))
                                : QStringLiteral("Podpis: brak (nie ma %1 obok bazy).").arg(shown(signaturePath)));
    outcome.lines << QStringLiteral("Programy z bazą starszą niż db_ver %1 dostaną ją przy najbliższej aktualizacji.")
                         .arg(version);
    return outcome;
}

PublishOutcome withdrawDatabase(const QString& dataDir, int version)
{
    const QString publishedDir = QDir(dataDir).filePath(kPublishedDirName);
    const QString withdrawnDir = QDir(dataDir).filePath(kWithdrawnDirName);
    PublishOutcome outcome;
    std::vector<PublishedFile> matching;
    PublishedFolder folder(publishedDir);
    // Only regular files count, and every published database with this db_ver is withdrawn, not
    // just the offered one.
    for (const PublishedFile& file : folder.scan(false)) {
        if (file.regularFile && file.version == version)
            matching.push_back(file);
    }
    if (matching.empty()) {
        outcome.lines << QStringLiteral("Żadna opublikowana baza w %1 nie ma db_ver %2; nic nie zostało zmienione "
                                        "(co jest opublikowane, pokazuje quizmaro-server published).")
                             .arg(shown(publishedDir))
                             .arg(version);
        return outcome;
    }
    // withdrawn/ is made only when there is something to move into it.
    if (!QDir().mkpath(withdrawnDir)) {
        outcome.lines
            << QStringLiteral("Nie można utworzyć folderu %1; nic nie zostało zmienione.").arg(shown(withdrawnDir));
        return outcome;
    }
    for (const PublishedFile& file : matching) {
        // A name free in withdrawn/ for the database and whatever goes with it.
        const QString stem = file.fileName.chopped(3);
        QString name = file.fileName;
        // The name must be free for the database, its note and its signature alike, so that all
        // three share one name. For example, if "baza.db" or "baza.db" plus kNoteSuffix is taken
        // in withdrawn/, "baza-2.db" is tried, then "baza-3.db".
        for (int n = 2;
             present(QDir(withdrawnDir).filePath(name)) || present(QDir(withdrawnDir).filePath(name + kNoteSuffix))
             || present(QDir(withdrawnDir).filePath(name + kSignatureSuffix));
             ++n)
            name = QStringLiteral("%1-%2.db").arg(stem).arg(n);
        // The database first: from this rename on the server no longer offers it.
        QStringList moved;
        // The database moves first, then its note and signature. A companion that is not there is
        // skipped.
        for (const QString& suffix : {QString(), kNoteSuffix, kSignatureSuffix}) {
            const QString from = QDir(publishedDir).filePath(file.fileName + suffix);
            if (!present(from))
                continue;
            const QString to = QDir(withdrawnDir).filePath(name + suffix);
            // std::rename moves a file without copying it. On failure the function returns at once
            // with done false, and the lines so far say what was already moved.
            if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
                outcome.lines << QStringLiteral("Nie można przenieść %1 do %2: %3")
                                     .arg(shown(from), shown(to), QString::fromLocal8Bit(std::strerror(errno)));
                return outcome;
            }
            moved << shown(file.fileName + suffix);
        }
        outcome.lines << QStringLiteral("Wycofano %1 (db_ver %2) do %3.")
                             .arg(moved.join(QStringLiteral(", ")))
                             .arg(version)
                             .arg(shown(QDir(withdrawnDir).filePath(name)));
    }
    outcome.done = true;
    // The same folder object is asked again after the moves, so the line reports what the server
    // offers from now on.
    const std::optional<PublishedDatabase> now = folder.offered();
    outcome.lines
        << (now ? QStringLiteral("Teraz oferowana jest %1 (db_ver %2).").arg(shown(now->fileName)).arg(now->version)
                : QStringLiteral("Teraz żadna baza nie jest oferowana."));
    outcome.lines << QStringLiteral("Programy, które zdążyły zainstalować db_ver %1, zachowają ją, dopóki nie "
                                    "opublikujesz poprawionej bazy z db_ver wyższym niż %1.")
                         .arg(version);
    return outcome;
}

}  // namespace qm::server
