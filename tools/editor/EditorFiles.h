#pragma once

#include "tools/editor/EditorDocument.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qm::editor {

// One finding of the database tool's check on the edited database, pointed at
// the question and field it concerns.
struct Finding {
    bool blocking = false;  // the tool would refuse to pack without --force
    QString text;  // Polish, as the tool prints it
    int question = 0;  // 0: the database as a whole
    std::optional<Field> field;
};
struct CheckOutcome {
    std::vector<Finding> findings;
    bool packable = false;  // packs without --force
    bool installable = false;  // the program would install it
};
// The tool's pack and check, run on the text the editor would save. pictureDir:
// the folder the picture names are relative to (null: the files are not looked at).
CheckOutcome checkDatabase(const Database& database, const QString& pictureDir);

// Writes the bytes in place of the file so that a failure at any point leaves the
// previous file whole: they go into a new file beside it, which then takes its
// name; the previous file is kept as "NAME~". Returns the reason of a failure
// (Polish), empty on success.
QString replaceFile(const QString& path, const QByteArray& bytes);

// The packed database, or the errors that keep it from being packed (with
// force, only characters that cannot be stored do).
struct PackOutcome {
    QByteArray packed;
    QStringList errors;
};
PackOutcome packDatabase(const Database& database, bool force);

// The source text in UTF-8 (LF) or Windows-1250 (CR LF, as the working copy).
// Empty with *error set when a character has no place in Windows-1250.
QByteArray sourceText(const Database& database, bool utf8, QString* error = nullptr);

// Copies a picture file beside the database under a name the picture rule allows
// (the file's own name, with what the rule refuses replaced, and a number added
// when another file holds that name); an identical file already there is reused.
struct PictureCopy {
    QString name;  // for the question's `p`
    QString error;  // Polish; empty on success
};
PictureCopy copyPicture(const QString& sourceFile, const QString& databaseDir);

}  // namespace qm::editor
