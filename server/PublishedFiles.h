#pragma once

#include "DataDirectory.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::server {

inline QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The database offered as an update: the published file with the highest db_ver.
struct PublishedDatabase {
    QString fileName;  // plain name inside DIR/published
    int version = 0;  // db_ver read from the file itself
    QString note;  // DIR/published/<name>.note, UTF-8; a default text when missing
    bool signature = false;  // hasSignature
};

// The note the program shows after installing a published database: the text of
// <name>.note (UTF-8, blanks around it dropped, no more than the program takes of
// a text answer), or "Nowa baza pytań w wersji N." when there is no such file.
struct PublishedNote {
    bool fromFile = false;
    QString text;
};
PublishedNote readNote(const QString& publishedDir, const QString& databaseName, int version);

// Whether a signature (<name>.sig, a regular file inside the folder) lies beside the
// published database. Only its presence: whether it is valid is the program's to
// check, with the maker's public key.
bool hasSignature(const QString& publishedDir, const QString& databaseName);

// One "*.db" in DIR/published as the maker's listing shows it.
struct PublishedFile {
    QString fileName;
    bool regularFile = false;  // a regular file inside the folder (not a link leading out)
    // Larger than kMaxDatabaseBytes: the program would refuse the download, so the
    // file is neither read, offered nor served.
    bool tooLarge = false;
    int version = 0;  // db_ver read from the file; 0: none, the file is never offered
    // Whether the program's install check (isUsableDatabase) has looked at the file,
    // and why it would refuse it (empty: it would install it).
    bool checked = false;
    QString refusal;
    bool offered = false;  // the one update answers name now
    qint64 modified = 0;  // the file's modification time, nanoseconds since 1970
    bool signature = false;  // hasSignature
    PublishedNote note;  // listPublishedDatabases only
};

// Why the program would refuse to install these scrambled bytes as its database
// (isUsableDatabase), in the database tool's words: the first such finding, and how
// many more there are. Empty when it would install them.
QString installRefusal(const QByteArray& scrambled);

// The databases of DIR/published and what is known of each, kept per file until the
// file changes (its size, times or inode), so that the install check, which reads the
// whole file, runs once per published file and not for every request. The check
// reads one file at a time, at most kMaxDatabaseBytes of it. Safe to use from several
// threads at once.
class PublishedFolder {
public:
    explicit PublishedFolder(QString publishedDir);
    ~PublishedFolder();
    PublishedFolder(const PublishedFolder&) = delete;
    PublishedFolder& operator=(const PublishedFolder&) = delete;

    // Every "*.db" of the folder by name, with the offered one marked: among the
    // files the program's install check takes, the one with the highest db_ver, the
    // later name on equal versions; a file without db_ver is never offered. With
    // `checkEvery` every file with a db_ver is checked (the maker's listing);
    // otherwise the check goes from the highest db_ver down and stops at the first
    // file it takes.
    std::vector<PublishedFile> scan(bool checkEvery);
    // The offered database with its note; none when nothing is offered.
    std::optional<PublishedDatabase> offered();

private:
    struct Known;
    Known* known(const QString& path, bool check);

    QString m_dir;
    std::mutex m_mutex;
    std::map<QString, Known> m_known;
};

// Every "*.db" in DIR/published by name, each checked, the offered one marked, with
// their notes.
std::vector<PublishedFile> listPublishedDatabases(const QString& dataDir);

// db_ver of a scrambled database file, by the program's rules for its working copy
// (the [config] section's first occurrence, the profile functions' integer rule; 0
// when there is none). The file is unscrambled as it is read, block by block, and
// reading stops at the end of that section, so a large database costs no more than
// its first blocks when [config] comes first, as the database tool writes it.
int readDatabaseFileVersion(QIODevice& file);

// A path below a folder the file endpoints may serve: names joined by '/', none of
// them empty, "." or "..", and nothing that a file name on the maker's disk or the
// program's Windows side would read differently (NUL, backslash, control
// characters, bytes that are not UTF-8). With `subfolders` false: one plain name.
// Empty when the path is one; else why not (Polish, like every reason below).
QString relativePathRefusal(const std::string& bytes, bool subfolders);
inline bool isSafeRelativePath(const std::string& bytes, bool subfolders)
{
    return relativePathRefusal(bytes, subfolders).isEmpty();
}

// The regular file at `relativePath` below `dir`, also after symbolic links are
// followed: directly inside it, or anywhere below it with `subfolders`; empty when
// there is none, and then `whyNot` (when given) says why. Links are allowed as long
// as they stay inside. The path returned is the resolved one below `dir` as given,
// so that opening it follows no link of the folder's own again.
QString fileInside(const QString& dir, const std::string& relativePath, bool subfolders, QString* whyNot = nullptr);

// What /published/ serves by plain name besides pictures: the databases, their
// notes and signatures. Anything else the maker keeps there (a draft, a private
// text) stays there.
bool isPublishedDatabaseName(const QString& name);
bool isPublishedNoteName(const QString& name);
bool isPublishedSignatureName(const QString& name);

// Whether a path names a picture by its extension (the shared picture rule's
// formats), so that /published/ serves it as a picture rather than by plain name.
bool hasPictureExtension(const std::string& path);

}  // namespace qm::server
