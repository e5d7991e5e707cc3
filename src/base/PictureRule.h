#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qm {

// The one rule for a question picture that has to travel from the maker to a
// learner: the database tool refuses to pack what breaks it, the maker's server
// serves nothing else, and the program's update fetches nothing else. Each answer
// is a reason in Polish that any of the three can show (empty when the picture is
// fine), so the maker reads the same words wherever the picture is stopped. A
// reason reads on from the picture's name: "obrazek „x.png” " + reason.

// The name as written in a question's `p` key. It becomes an address on the
// server and a path below the learner's data folder, so it must be a relative path
// of plain names: no empty name, no "." or "..", no backslash, colon or control
// character, and it must end in an extension the program shows (.jpg, .jpeg,
// .png, .gif, .bmp, in any case; the program picks the decoder by it).
QString pictureNameProblem(const QString& name);

// How many leading bytes pictureContentProblem needs to see.
inline constexpr qsizetype kPictureSignatureBytes = 8;

// The file of a picture whose name passed pictureNameProblem: at most
// kMaxPictureBytes (what the program downloads), and starting with the bytes of
// the format its extension names (a JPEG saved as ".png" is refused). `head` is the
// start of the file, at least kPictureSignatureBytes long when the file is.
QString pictureContentProblem(const QString& name, qint64 size, QByteArrayView head);

// The MIME type of a picture name's format ("image/png"), empty for a name that
// is not one the program shows.
QString pictureContentType(const QString& name);

struct Settings;

// Where a question's picture is found: the question view shows it, the update
// fetches the ones found nowhere.
// The folders a question's picture is looked up in, in order: the folder of the
// database in use, then, when installed, the shipped data folder (a user's copy of
// an updated database still finds the pictures that came with the program).
QStringList pictureFolders(const QString& databaseDir, const Settings& settings);
// The first of `folders` + `name` that is a file, or the empty text.
QString findPicture(const QStringList& folders, const QString& name);

}  // namespace qm
