#pragma once

#include "model/StartupFacts.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace qm::test {

// A database made for the test window. Special questions, outside every group:
//   1 no key `aa`, 2 key "AB" (upper case), 3 key present but empty,
//   4 key "  ab  " with blanks, 5 a picture file that is not a picture,
//   6 a picture file that does not exist, 7 a PNG picture, 8 JPEG, 9 GIF,
//   10 BMP, 11 a PNG larger than the picture area (642 x 300).
// Regular questions 12..31 in six groups of exactly their test quotas, so that a
// draw takes all of them; keys from sampleAnswerKey, no pictures.
inline constexpr int kFirstRegular = 12;
QString testDatabaseIni();

// Answer codes that match sampleAnswerKey(n): a, b, c, ab, ac, bc, abc.
int correctCodeFor(int question);
// A code that never matches sampleAnswerKey(n).
int wrongCodeFor(int question);

// Writes the database, its pictures and the working copy into a temporary
// directory and fills the paths of a state.
// A picture of the given size, encoded in `format` ("JPEG", "PNG", ...).
QByteArray pictureBytes(QSize size, const char* format);

class TestDatabase {
public:
    TestDatabase();
    QString programDir() const { return m_programDir; }
    QString databasePath() const { return m_programDir + QStringLiteral("baza.db"); }
    QString workingCopyPath() const { return m_tempDir + QStringLiteral("e_database.dbx"); }
    void fillPaths(StartupFacts& state) const;

private:
    QTemporaryDir m_dir;
    QString m_programDir;
    QString m_tempDir;
};

}  // namespace qm::test
