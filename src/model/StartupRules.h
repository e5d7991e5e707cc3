#pragma once

#include "base/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// The texts of the start-up and where it finds the database.

// The main window's high-contrast choice.
inline const QString kHighContrastDescription =
    QStringLiteral("Czarne tło, białe i czarne napisy o mocnym kontraście; działa od następnego uruchomienia");
inline const QString kLookChangesAtRestartMessage =
    QStringLiteral("Wygląd zmieni się po ponownym uruchomieniu programu.");
inline const QString kLookNotSavedMessage =
    QStringLiteral("Nie udało się zapisać wyboru wyglądu. Program zachowa obecny wygląd.");
inline const QString kNoTempDirMessage =
    QStringLiteral("Brak dostępu do katalogu tymczasowego!\nUruchom program z uprawnieniami administratora systemu.");
// A database named on the command line is missing.
QString missingNamedDatabaseMessage(const QString& website);
// baza.db is missing: the recovery download follows.
QString missingDefaultDatabaseMessage(const QString& website);
// The information line's first text, until the rotation takes over.
extern const QString kWelcomeText;

// The database argument: the first argument of the command line exactly as it was
// given, its bytes unchanged, or the one after "--", which ends the options (a file
// whose name starts with '-'). It is taken before Qt reads the command line,
// because Qt removes the options it knows (`-reverse`, `-style x`, ...) and the
// first argument would then be another one, or none.
std::optional<QByteArray> databaseArgument(int argc, const char* const* argv);
// The database argument as a path for databasePathFor: its text, or, when its bytes
// are not UTF-8, a path that reaches the very same file (openablePath; relative to
// `programDir` like any argument).
QString databaseArgumentPath(const QByteArray& argument, const QString& programDir);

// --help and --version answer on the terminal and end the program before any
// window opens (so they work without a display, too). The first of them among the
// arguments (without the program's name, and before a "--") counts.
enum class InfoOption {
    None,
    Help,
    Version
};
InfoOption infoOptionIn(const QStringList& arguments);
// An option the program does not know ("--bogus", "-x") where the database would
// be: never taken as a file name. Empty when there is none.
QString unknownOptionIn(const QStringList& arguments);
// What the program says on the terminal to an unknown option, before its usage.
QString unknownOptionText(const QString& option);
inline constexpr int kUsageExitCode = 2;
QString helpText();
QString versionText();

// The database file: baza.db in the program's directory, or the command line's
// argument, an absolute path as it is and a relative one from the program's
// directory (as a shortcut made for the installed program expects).
QString databasePathFor(const QString& programDir, const std::optional<QString>& argument);

// The database in use. Run from its own folder (portable), the program keeps to
// databasePathFor. Installed, the shipped database is read-only and shared by every
// user, so each user's updates live in the user's own data folder: that copy is used
// when it is there, the shipped one otherwise. A command-line argument means the
// same in both cases. `isFile` tells whether a path names a file (tests pass a
// table instead of touching the disk).
QString databaseInUse(const Settings& settings, const std::optional<QString>& argument,
                      const std::function<bool(const QString&)>& isFile);
QString databaseInUse(const Settings& settings, const std::optional<QString>& argument);

// The file the update and the recovery download replace: baza.db in the program's
// folder when portable (also when another database was named on the command line),
// the user's own baza.db when installed. Never a shipped file.
QString writableDatabasePath(const Settings& settings);

}  // namespace qm
