#pragma once

#include "Version.h"
#include "base/QuestionDatabase.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qm {

// The main-window state shared by every window: plain data, no accessors. Arrays
// indexed by test position are 1-based (index 0 is unused) so that the code reads
// like the positions the user sees.
struct MainState {
    std::array<int, 21> TestQuestions {};  // question number of positions 1..20
    std::array<int, 21> TestAnswers {};  // answer code of positions 1..20
    bool LearningMode = false;
    bool AnswersLocked = false;
    int ErrorCount = 0;
    int QuestionCount = 0;
    int CurrentQuestion = 0;
    int SecondsLeft = 0;
    QString InstallationId;
    QString UserName;
    QString WorkingCopyPath;  // temporary directory + "e_database.dbx"
    QString DatabasePath;  // the question database file
    int LearningAnswer = 0;
    GroupStartArray GroupStarts {};
    int AdCount = 0;
    int AdIndex = 0;
    std::int16_t AdOffset = 0;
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
