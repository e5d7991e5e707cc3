#pragma once

#include "base/UsableDatabase.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace qm {

struct StartupFacts;
struct Settings;

// ---------------------------------------------------------------- request addresses
// Every value goes through EscapeQueryValue, so an "&", "=" or "#" inside an
// identifier, a user name or a folder name reaches the server as typed instead of
// starting a new key. FetchText encodes the whole address afterwards.

// <server>/script_update.php?s=..&sv=..&dv=..
QString updateRequestAddress(const QString& serverUrl, const StartupFacts& facts);
// <server>/script_log.php?online&s=..&u=..&sv=..&dv=..&d=<folder of the database file>
QString statusReportAddress(const QString& serverUrl, const StartupFacts& facts);
// <server>/baza_demo.db, the basic database fetched when baza.db is missing.
QString recoveryDownloadAddress(const QString& serverUrl);
// The maker's signature beside a database's download address: the same address with
// kSignatureSuffix after the file's name (before a query or fragment).
QString signatureDownloadAddress(const QString& databaseAddress);

// ---------------------------------------------------------------- the update answer

// The server answers the update request either with a message for the user or
// with "<address>|<note>", where the note may carry a leading "<field>#" that the
// program does not use.
struct UpdateAnswer {
    bool isMessage = true;  // no "|": show the whole answer as it is
    QString address;  // text before the first "|", used unchanged
    QString note;  // text after the first "|", without a leading "<field>#"
};
UpdateAnswer parseUpdateAnswer(const QString& answer);

// ---------------------------------------------------------------- installing a database

enum class InstallResult {
    Installed,  // the target now holds the downloaded file
    Unusable,  // the download is empty or damaged; the target is untouched
    WriteFailed,  // the target could not be replaced; it is untouched
};
// What a program that ships the maker's public key asks of a download: a valid
// signature by that key of exactly the downloaded bytes. A program without a key
// (publicKeyFile unset) installs as programs always did, so makers who never sign
// keep working.
struct MakerSignature {
    // The shipped key file's contents; set but empty when a key is shipped and
    // cannot be read, which refuses every download rather than dropping the check.
    std::optional<QByteArray> publicKeyFile;
    QByteArray signatureFile;  // empty when the server has none
};
// The public key the program ships (kMakerKeyFileName): in the shared data folder of
// an installed program, else beside the program and its shipped database. Unset when
// there is none.
std::optional<QByteArray> shippedMakerKey(const Settings& settings);

// Replaces `targetPath` with the downloaded database at `downloadedPath`, but only
// when that download passes isUsableDatabase and, with a maker's key, carries the
// key's signature. The new file is written beside the target and renamed over it, so
// a failure at any moment leaves the old file whole; a broken download therefore can
// never cost the user a working database.
InstallResult installDownloadedDatabase(const QString& downloadedPath, const QString& targetPath,
                                        const MakerSignature& signature = {});
// The same into writableDatabasePath: an installed program first makes the user's
// data folder (mode 0700) when the user has none yet.
InstallResult installDatabaseDownload(const Settings& settings, const QString& downloadedPath,
                                      const MakerSignature& signature = {});

// ---------------------------------------------------------------- pictures of an update
// An update brings only the database file; the pictures it names are fetched
// afterwards from beside the database on the maker's server. Every name comes from
// a downloaded file, so it is checked before it becomes an address or a path.

// The pictures of questions 1..l_pytania of the database file, each once, in
// question order, whose names pass the picture rule (pictureNameProblem) and that
// a question would not find in any of `folders` (pictureFolders). None when the
// file cannot be read.
QStringList missingPictures(const QString& databasePath, const QStringList& folders);

// The picture's address beside the database's download address: the address up to
// its last '/' (a query or fragment left out), then the picture's path with every
// name percent-encoded as UTF-8 and the '/' between them kept.
QString pictureDownloadAddress(const QString& databaseAddress, const QString& pictureName);

// Puts a downloaded picture at `folder` + `name` (a safe name), making its subfolders.
// Written beside the target and renamed over it, so a failure leaves either the old
// state or the whole picture. False when nothing was downloaded, when the target
// cannot be written, or when one of its subfolders or the picture itself is a link
// (which could lead outside `folder`).
bool installDownloadedPicture(const QString& downloadedPath, const QString& folder, const QString& name);

// ---------------------------------------------------------------- notices

// The answers of the status report that announce something. Anything else, a
// different letter case or a trailing line break included, announces nothing.
enum class Notice {
    NewProgram,
    NewDatabase
};
std::optional<Notice> noticeForAnswer(const QString& answer);
QString noticeDescription(Notice notice, const QString& websiteUrl);
// Where the balloon's tip points, measured from the size of the whole desktop (all
// screens together): near the bottom-right corner, above the taskbar's clock.
QPoint noticeTipPoint(Notice notice, const QSize& desktop);

// ---------------------------------------------------------------- texts

// The update request failed, or a downloaded file did not arrive whole.
extern const QString kUpdateFailedMessage;
// baza.db could not be written.
extern const QString kUpdateCopyFailedMessage;
// The text of a successful update with the server's note.
QString updateSucceededMessage(const QString& note);
// The text of a successful recovery download.
extern const QString kRecoverySucceededMessage;
// The help page could not be opened (no web browser): its address to open by hand.
QString helpPageUnavailableMessage(const QString& helpPageUrl);

}  // namespace qm
