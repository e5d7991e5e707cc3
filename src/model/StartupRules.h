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

// The database argument: the first argument of the command line exactly as it was
// given. It is taken before Qt reads the command line, because Qt removes the
// options it knows (`-reverse`, `-style x`, ...) and the first argument would then
// be another one, or none.
std::optional<QString> databaseArgument(int argc, const char* const* argv);

// The database file: baza.db in the program's directory, or the command line's
// argument, an absolute path as it is and a relative one from the program's
// directory (as a shortcut made for the installed program expects).
QString databasePathFor(const QString& programDir, const std::optional<QString>& argument);

} // namespace qm
