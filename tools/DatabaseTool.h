#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

namespace qm::tool {

// Source text of a database: the readable INI file the database is made from.
// It may be UTF-8 (with or without a byte-order mark) or Windows-1250; a file that
// is valid UTF-8 and holds at least one non-ASCII character is taken as UTF-8.
// A file that is neither is read line by line: an editor that saved a paste
// without converting it leaves lines of both encodings in one file, and each is
// then read in its own, the file counting as written in the encoding most of its
// lines use (UTF-8 when it starts with a byte-order mark).
struct LineRange {
    int first = 0;  // 1-based
    int last = 0;
};
struct DecodedSource {
    QString text;  // line ends as in the file
    bool utf8 = false;  // which encoding the file is written in
    // Lines in the other encoding; a range spans only ASCII lines between them.
    QList<LineRange> otherEncoding;
    bool mixed() const { return !otherEncoding.isEmpty(); }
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

// Packing: refuses a source of mixed encodings (naming the lines), checks that
// every character can be stored, encodes the text in
// Windows-1250 with LF line ends, scrambles it, checks in memory that the program's
// unscrambling gives back the same text (with CR LF line ends, as the working copy
// has them), and runs every check of checkDatabase on that.
struct PackOptions {
    // Pack even when the check finds errors, or the encodings are mixed (each line is
    // then packed as read in its own); characters that cannot be stored still refuse.
    bool force = false;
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

// Whether the bytes are a database's source (INI text with a [config] section)
// rather than a packed database.
bool isSourceText(const QByteArray& bytes);

// The command line: "pack [--force] [--pictures DIR] SRC OUT",
// "unpack [--utf8] IN OUT", "check [--pictures DIR] IN", "diff [--note FILE] OLD NEW",
// "keygen [--key SECRET]", "sign [--key SECRET] DB", "verify DB PUBLIC".
// Returns the process exit code: 0 success, 1 a file or content problem, 2 wrong
// arguments (what did not fit is named, then the commands' syntax is printed).
int runDatabaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

}  // namespace qm::tool
