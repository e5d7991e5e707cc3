#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextStream;

namespace qm::tool {

// Source text of a database: the readable INI file the database is made from.
// It may be UTF-8 (with or without a byte-order mark) or Windows-1250; a file that
// is valid UTF-8 and holds at least one non-ASCII character is taken as UTF-8.
struct DecodedSource {
    QString text;  // line ends as in the file
    bool utf8 = false;  // which encoding was detected
    QString error;  // non-empty when the bytes cannot be decoded
};
DecodedSource decodeSource(const QByteArray& bytes);

// Checking: the check the program makes before it installs a downloaded database,
// plus everything else that the program would read other than it was written, and
// the pictures.
struct CheckReport {
    QStringList problems;  // the database must not be shipped ("wiersz N: " first when a line is known)
    QStringList warnings;  // allowed, but probably not meant
    int questionCount = 0;
    int databaseVersion = 0;
    int missingPictures = 0;  // question pictures not found where they were looked for
    bool installable = false;  // whether the program would install it as an update
    bool ok() const { return problems.isEmpty(); }
};
// pictureDir: the directory the picture names are relative to (the database file's
// own directory, unless told otherwise); a null text: the picture files are not
// looked at (their names are judged all the same).
CheckReport checkDatabase(const QByteArray& databaseBytes, const QString& pictureDir);

// Packing: checks that every character can be stored, encodes the text in
// Windows-1250 with LF line ends, scrambles it, checks in memory that the program's
// unscrambling gives back the same text (with CR LF line ends, as the working copy
// has them), and runs every check of checkDatabase on that.
struct PackOptions {
    bool force = false;  // pack even when the check finds errors (characters that cannot be stored still refuse)
    QString pictureDir;  // null: picture files are not looked at (their names are)
};
struct PackResult {
    QByteArray packed;  // the database file's bytes; empty when refused
    QStringList errors;  // one line per problem, naming the source line
    QStringList warnings;
    bool utf8 = false;  // the encoding the source was read in
    bool installable = false;  // whether the program would install the packed database as an update
    bool ok() const { return errors.isEmpty(); }
};
PackResult packSource(const QByteArray& sourceBytes, const PackOptions& options = {});

// Unpacking: the working copy exactly as the program writes it (Windows-1250,
// CR LF), or, for reading and editing, UTF-8 with LF line ends (which packs back
// into the same database file).
QByteArray unpackDatabase(const QByteArray& databaseBytes, bool utf8);

// The command line: "pack [--force] [--pictures DIR] SRC OUT",
// "unpack [--utf8] IN OUT", "check [--pictures DIR] IN".
// Returns the process exit code: 0 success, 1 a file or content problem, 2 wrong
// arguments (the usage text is printed).
int runDatabaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace qm::tool
