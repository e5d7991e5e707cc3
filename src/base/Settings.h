#pragma once

#include <QString>

namespace qm {

// Everything the program takes from its surroundings, in one place. The program
// fills it from the environment; tests point it at a temporary directory and a
// loopback server.
struct Settings {
    QString programDir;  // directory of the executable, with a trailing '/'
    QString tempRoot;  // parent of the private temporary directory ($TMPDIR or /tmp)
    QString serverUrl;  // base address of the maker's server, without a trailing '/'
    QString websiteUrl;  // address of the maker's web site shown to the user
    QString reportKey;  // seven-character text shared with the server for report check values
    // The user's own files (the results history), with a trailing '/'. Nothing
    // creates it until something is written there (makeUserDataDir), so a user who
    // only looks around leaves no folder behind.
    QString userDataDir;
    // The data an installed program ships (the database and its pictures, read-only),
    // with a trailing '/'; empty when the program runs from its own folder with
    // baza.db beside it (portable), as from the build folder.
    QString sharedDataDir;

    bool isInstalled() const { return !sharedDataDir.isEmpty(); }

    // QUIZMARO_SERVER, QUIZMARO_WEBSITE, QUIZMARO_REPORT_KEY, TMPDIR and the data
    // folder, each with its built-in default.
    static Settings fromEnvironment(const QString& programDir);

    // The help page of the maker's web site.
    QString helpPageUrl() const;
};

// QUIZMARO_REPORT_KEY, or the built-in key when it is not set. The program and the
// maker's server read the same variable, so that both sides agree.
QString reportKeyFromEnvironment();

// $XDG_DATA_HOME/quizmaro/ when XDG_DATA_HOME is set and absolute (the XDG rule:
// a relative value is invalid and ignored), else $HOME/.local/share/quizmaro/.
QString userDataDirFromEnvironment();

// The shipped data folder of a program installed with its executable in
// `programDir`: the installation's share/quizmaro/ (found from the executable's
// folder, so an installation under any prefix works), or the empty text when there
// is none and the program is portable.
QString sharedDataDirFor(const QString& programDir);

// Creates the folder and any missing parents with mode 0700, as the XDG rules ask
// for a user's data folders; a folder that already exists keeps its mode. True when
// the folder exists afterwards.
bool makeUserDataDir(const QString& dir);

// The user's choice of the high-contrast look, kept in `userDataDir`'s
// "wyglad.ini" (the results history holds results, not the look, and the look is
// needed before the history is opened). Off when the file or the key is missing.
bool readHighContrast(const QString& userDataDir);
// Keeps the choice, creating the folder when needed; false when it could not be written.
bool writeHighContrast(const QString& userDataDir, bool on);

// Adds a trailing '/' when missing.
QString withTrailingSlash(const QString& dir);

}  // namespace qm
