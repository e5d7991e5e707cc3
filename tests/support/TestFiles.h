#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qm::test {

// A temporary folder for files whose names are not UTF-8, which QTemporaryDir
// cannot remove (Qt reads such names as other names): its contents go with the
// system's own calls first.
class AnyNamesDir : public QTemporaryDir {
public:
    ~AnyNamesDir();
    // The folder's path as bytes, with a trailing '/'.
    QByteArray root() const;
};

// Writes bytes to a file, creating its directory. Returns the path.
QString writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// An INI text (UTF-8 in the test source, LF line ends) as the bytes of a scrambled
// database file in Windows-1250, the way the database tool packs it.
QByteArray packedDatabase(const QString& iniText);
// The same, written to a file. Returns the path.
QString writeDatabase(const QString& path, const QString& iniText);
// An INI text for a small valid database: `perGroup` questions in each of the six
// groups (numbered from 1), answer keys cycling through a, b, c, ab, ac, bc, abc,
// a remark on every third question, db_ver 7.
QString sampleDatabaseIni(int perGroup = 5);
// The key `aa` that sampleDatabaseIni gives question n.
QString sampleAnswerKey(int n);
// sampleDatabaseIni with db_ver `version`, whose first questions name the pictures
// (the key `p`), one each.
QString databaseWithPictures(int version, const QStringList& pictures);

}  // namespace qm::test
