#pragma once

#include "base/QuestionDatabase.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace qm {

// How bad one finding of a database check is.
enum class FindingLevel {
    // The program must not install such a database: it was cut short, or a
    // question or advertisement the configuration promises cannot be read whole,
    // or a question can never be answered right.
    Unusable,
    // The program would read the database, but not as it was written (a value cut,
    // a line or a key never read, a group too small for a test): not to be shipped.
    Error,
    // Allowed, but probably not meant.
    Warning,
};

struct DatabaseFinding {
    FindingLevel level = FindingLevel::Error;
    int line = 0;  // 1-based line of the text; 0 when the finding has no one line
    QString text;  // Polish, naming the question, advertisement or key
};

// A question's picture, for the database tool to look up (the check itself reads
// no files).
struct PictureUse {
    int question = 0;
    int line = 0;
    QString name;  // as written, relative to the database file's directory
};

// A question 1..l_pytania as the program's readers return it (readQuestion,
// readAnswerKey, readRemark), for comparing two databases.
struct QuestionEntry {
    int number = 0;
    QuestionRecord record;  // a missing q is kMissingQuestionText, as readQuestion gives it
    QString answerKey;  // `aa`; empty when missing
    QString remark;
};

enum class CheckDepth {
    // Stops at the first Unusable finding and keeps no texts: what the program
    // needs before it installs a download.
    UntilUnusable,
    // Every finding with its text, and the pictures: what the database tool reports.
    Everything,
    // Everything, and every question's texts.
    EverythingWithQuestions,
};

struct DatabaseCheckResult {
    DatabaseConfig config;  // as the start-up loads it
    int databaseVersion = 0;
    bool unusable = false;
    std::vector<DatabaseFinding> findings;  // from CheckDepth::Everything
    std::vector<PictureUse> pictures;  // from CheckDepth::Everything
    std::vector<QuestionEntry> questions;  // CheckDepth::EverythingWithQuestions only, in the file's order
};

// Checks the unscrambled text of a database (the working copy, CR LF or LF line
// ends) in one pass over the text. Unusable when:
// - the start-up would call it damaged (version, question count or a group start 0);
// - the text does not end with a line end (a download cut short);
// - a question 1..l_pytania has no section, or its section lacks q, a, b, c or aa;
// - an aa is not one of the answer keys a marked set of answers can give (a, b, c,
//   ab, ac, bc, abc), or names an answer that is empty;
// - an advertisement 1..adscount has no section.
// The work is bounded by the size of the text, never by the counts it claims.
DatabaseCheckResult checkDatabaseText(const QByteArray& text, CheckDepth depth);

}  // namespace qm
