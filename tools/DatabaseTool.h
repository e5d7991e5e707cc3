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
    QString text;        // line ends as in the file
    bool utf8 = false;   // which encoding was detected
    QString error;       // non-empty when the bytes cannot be decoded
};
DecodedSource decodeSource(const QByteArray& bytes);

// Packing: validates the text, encodes it in Windows-1250 with LF line ends,
// scrambles it and checks in memory that the program's unscrambling gives back the
// same text (with CR LF line ends, as the working copy has them).
struct PackResult {
    QByteArray packed;   // the database file's bytes; empty when errors is not
    QStringList errors;  // one line per problem, naming the source line
    bool ok() const { return errors.isEmpty(); }
};
PackResult packSource(const QByteArray& sourceBytes);

// Unpacking: the working copy exactly as the program writes it (Windows-1250,
// CR LF), or, for reading and editing, UTF-8 with LF line ends (which packs back
// into the same database file).
QByteArray unpackDatabase(const QByteArray& databaseBytes, bool utf8);

// Checking: the program's own start-up checks on the unscrambled text, plus what the
// test and the learning windows rely on without checking it themselves.
struct CheckReport {
    QStringList problems;  // the database must not be shipped
    QStringList warnings;  // allowed, but probably not meant
    int questionCount = 0;
    int databaseVersion = 0;
    bool ok() const { return problems.isEmpty(); }
};
// databaseDir: the directory the picture names are relative to (the database
// file's own directory).
CheckReport checkDatabase(const QByteArray& databaseBytes, const QString& databaseDir);

// The command line: "pack SRC OUT", "unpack [--utf8] IN OUT", "check IN".
// Returns the process exit code: 0 success, 1 a file or content problem, 2 wrong
// arguments (the usage text is printed).
int runDatabaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

} // namespace qm::tool
