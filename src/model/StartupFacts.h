#pragma once

#include "Version.h"
#include "base/QuestionDatabase.h"

#include <QString>

namespace qm {

// What the start-up learns about this run: who and where the program is, and the
// database it loaded. The start-up (the main window's FormCreate) fills it step by
// step, once; every other part of the program reads it and never writes it. The
// state of a mode lives with that mode: a test's in TestState (the test session),
// the learning window's in LearningState (the learning session), the information
// line's in AdRotator.
struct StartupFacts {
    QString InstallationId;
    QString UserName;
    QString WorkingCopyPath;  // temporary directory + "e_database.dbx"
    QString DatabasePath;  // the question database file
    GroupStartArray GroupStarts {};
    int QuestionCount = 0;
    int SoftwareVersion = 0;
    int DatabaseVersion = 0;

    // Directory of the working copy (the temporary directory), with its trailing '/'.
    QString tempDir() const;
    // Directory of the database file (the pictures' folder), with its trailing '/'.
    QString databaseDir() const;
};

// The folder of a file's path, with its trailing '/'; empty for a bare name.
QString directoryOf(const QString& path);

inline constexpr int kSoftwareVersion = QUIZMARO_VERSION_NUMBER;

}  // namespace qm
