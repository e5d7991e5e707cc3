#pragma once

#include <QString>

namespace qm {

// Everything the program takes from its surroundings, in one place. The program
// fills it from the environment; tests point it at a temporary directory and a
// loopback server.
struct Settings {
    QString programDir;  // directory of the executable, with a trailing '/'
    QString tempRoot;    // parent of the private temporary directory ($TMPDIR or /tmp)
    QString serverUrl;   // base address of the maker's server, without a trailing '/'
    QString websiteUrl;  // address of the maker's web site shown to the user
    QString reportKey;   // seven-character text shared with the server for report check values

    // QUIZMARO_SERVER, QUIZMARO_WEBSITE, QUIZMARO_REPORT_KEY and TMPDIR, each with
    // its built-in default.
    static Settings fromEnvironment(const QString& programDir);

    // The help page of the maker's web site.
    QString helpPageUrl() const;
};

// QUIZMARO_REPORT_KEY, or the built-in key when it is not set. The program and the
// maker's server read the same variable, so that both sides agree.
QString reportKeyFromEnvironment();

// Adds a trailing '/' when missing.
QString withTrailingSlash(const QString& dir);

} // namespace qm
