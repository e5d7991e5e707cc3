#pragma once

#include "base/QuestionDatabase.h"
#include "model/TestRules.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace qm {

class QuestionBank;

// What the results history keeps and what the results window makes of it. The
// records are built from a mode's state at the moment a test ends or an
// answer is checked; the store (HistoryStore.h) writes and reads them. Nothing
// here is ever sent to the maker's server.

enum class TestOutcome {
    Passed = 0,
    Failed = 1,
    BrokenOff = 2
};
// "ZALICZONY", "NIE ZALICZONY", "PRZERWANY".
QString testOutcomeText(TestOutcome outcome);

// One of the 20 positions of a test as the test ended.
struct TestPositionRecord {
    int question = 0;
    QString given;  // answer key of the marked answers, "" for none
    std::optional<QString> expected;  // the question's key `aa`; nullopt when its record has none
    std::optional<bool> right;  // nullopt in a broken-off test, which was never scored
    // questionFingerprint of the question asked: what pairs the answer with the same
    // question in a later database version. Empty for an answer recorded before
    // answers carried it, whose question cannot be told any more.
    QByteArray fingerprint;
};

struct TestRecord {
    QDateTime started;
    int secondsUsed = 0;
    int databaseVersion = 0;
    TestOutcome outcome = TestOutcome::BrokenOff;
    std::optional<int> errors;  // nullopt for a broken-off test
    std::array<TestPositionRecord, kTestLength + 1> positions {};  // 1..20; index 0 unused
};

// The test that has just ended, from the state the test window leaves behind:
// AnswersLocked clear means it was broken off before any scoring. `started` is
// when its window opened; the state itself does not keep it.
TestRecord testRecord(const TestState& state, int databaseVersion, const QuestionBank& bank, const QDateTime& started);

// One answer check in the learning window.
struct CheckRecord {
    QDateTime time;
    int databaseVersion = 0;
    int question = 0;
    bool right = false;
    QByteArray fingerprint;  // as in TestPositionRecord
};
// The check that has just been judged: the question on show and the verdict.
CheckRecord checkRecord(int question, int databaseVersion, const QuestionBank& bank, bool right, const QDateTime& time);

// One recorded test, as the results window lists it.
struct TestEntry {
    qint64 id = 0;
    QDateTime started;  // in UTC; toLocalTime() for the rows on show
    int secondsUsed = 0;
    int databaseVersion = 0;
    std::optional<int> errors;  // nullopt for a broken-off test
    TestOutcome outcome = TestOutcome::BrokenOff;
};

// Everything answered about one question under one database version: the scored
// positions of tests and the checks in the learning window.
struct QuestionTally {
    int question = 0;
    int testAnswers = 0;
    int testWrong = 0;
    int checks = 0;
    int checksWrong = 0;
    bool lastWrong = false;  // the latest of all these answers was wrong

    // 64-bit: each count fits an int, their sum need not.
    qint64 wrong() const { return qint64 {testWrong} + checksWrong; }
    qint64 answered() const { return qint64 {testAnswers} + checks; }
    bool operator==(const QuestionTally&) const = default;
};

// A point of the errors chart.
struct ErrorPoint {
    QDateTime started;
    int errors = 0;
    bool operator==(const ErrorPoint&) const = default;
};

struct GroupErrorRate {
    // Sums over the questions of a group, each of which may count up to the top of int.
    qint64 answered = 0;
    qint64 wrong = 0;
    // Wrong answers per answered question, 0..1; nullopt before any answer.
    std::optional<double> rate() const;
};

// The scored tests of one database version, oldest first (the order of the chart,
// whose pass line is kAllowedErrors). `newestFirst` is the list of HistoryStore::tests.
std::vector<ErrorPoint> errorsOverTime(const std::vector<TestEntry>& newestFirst, int databaseVersion);

// Test answers only: the checks in the learning window are practice and would
// flatter the groups the user has browsed most. Questions outside every group
// count nowhere.
std::array<GroupErrorRate, kGroupCount> groupErrorRates(const std::vector<QuestionTally>& tallies,
                                                        const GroupStartArray& groupStarts);

inline constexpr std::size_t kMostOftenWrongCount = 10;
// The questions with the most wrong answers (tests and checks together), most
// first, ties by question number; never a question without a wrong answer.
std::vector<QuestionTally> mostOftenWrong(std::vector<QuestionTally> tallies, std::size_t limit = kMostOftenWrongCount);

// The questions whose latest answer was wrong, in question order: a wrong answer
// puts a question in the review, any right answer since takes it out.
std::vector<int> reviewQuestions(const std::vector<QuestionTally>& tallies);

// One scored answer (a scored test position or a learning check) to a question of
// the database in use, as the memory model replays it.
struct ScoredAnswer {
    int question = 0;  // its number in the database in use
    qint64 time = 0;  // seconds since 1970-01-01 UTC; a test's answers carry the test's end
    bool right = false;
    bool inTest = false;
    // How long answering it took, in seconds, as far as the history tells: a test's
    // time used shared among its 20 positions; for a check the time since the check
    // before it, when that was a few minutes at most (one sitting); 0 when unknown.
    double seconds = 0;
};

// What the candidate chose for the learning plan, kept with the history: the
// recall under which a question is due, the new questions a day, the exam date
// and the minutes a day. A plan exists with an exam date and some minutes.
struct StudySettings {
    int targetPercent = 90;
    int newPerDay = 20;
    QDate examDate;  // invalid: none set
    int minutesPerDay = 0;

    bool hasPlan() const { return examDate.isValid() && minutesPerDay > 0; }
    bool operator==(const StudySettings&) const = default;
};
// The ranges the settings window offers and the store accepts.
inline constexpr int kLowestTargetPercent = 70;
inline constexpr int kHighestTargetPercent = 99;
inline constexpr int kMostNewPerDay = 200;
inline constexpr int kMostMinutesPerDay = 600;

// Everything the results window shows, loaded in one go.
struct ResultsOverview {
    std::vector<TestEntry> tests;  // newest first, every database version
    std::vector<ErrorPoint> errorsOverTime;
    std::array<GroupErrorRate, kGroupCount> groupErrorRates {};
    std::vector<QuestionTally> mostOftenWrong;
    std::vector<int> reviewQuestions;
    // Of the questions told by HistoryStore::setQuestions, when the overview is of
    // their version: how many there are, and how many have a scored answer.
    int questionCount = 0;
    int questionsWithHistory = 0;
};

}  // namespace qm
