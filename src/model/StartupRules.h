#pragma once

#include <QString>

#include <optional>

namespace qm {

// The texts of the start-up and where it finds the database.

inline const QString kNoTempDirMessage =
    QStringLiteral("Brak dostępu do katalogu tymczasowego!\nUruchom program z uprawnieniami administratora systemu.");
// A database named on the command line is missing.
QString missingNamedDatabaseMessage(const QString& website);
// baza.db is missing: the recovery download follows.
QString missingDefaultDatabaseMessage(const QString& website);
// The information line's first text, until the rotation takes over.
extern const QString kWelcomeText;

// The database file: baza.db in the program's directory, or the command line's
// argument, an absolute path as it is and a relative one from the program's
// directory (as a shortcut made for the installed program expects).
QString databasePathFor(const QString& programDir, const std::optional<QString>& argument);

} // namespace qm
