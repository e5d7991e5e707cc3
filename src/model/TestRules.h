#pragma once

#include "base/QuestionDatabase.h"

#include <QString>

#include <array>
#include <optional>

namespace qm {

// The exam: 20 questions in 30 minutes, passed with at most 3 wrong answers.
inline constexpr int kTestLength = 20;
inline constexpr int kTestSeconds = 1800;
inline constexpr int kAllowedErrors = 3;

class QuestionBank;

// The state of one test, owned by the test session and worked on by the test
// window. Arrays indexed by test position are 1-based (index 0 is unused) so that
// the code reads like the positions the user sees.
struct TestState {
    std::array<int, kTestLength + 1> TestQuestions {};  // question number of positions 1..20
    std::array<int, kTestLength + 1> TestAnswers {};  // answer code of positions 1..20
    // "Oznacz": positions the candidate means to come back to. Only the question map
    // and the end-of-test question read them; the draw, the clock and the scoring never do.
    std::array<bool, kTestLength + 1> Flagged {};
    bool AnswersLocked = false;  // evaluated: the answers can no longer change
    int ErrorCount = 0;
    int CurrentQuestion = 0;  // the position on show, 1..20
    int SecondsLeft = 0;
};

// The rules of an exam, kept apart from the test window so that they can be
// checked without it: which group a position draws from, the draw itself, the
// clock text, the scoring and the summary on the main window.

// Group (0..5) that test position 1..20 draws from: positions 1-3, 4-6, 7-10,
// 11-13, 14-17 and 18-20 follow the quotas 3, 3, 4, 3, 4, 3.
int groupOfPosition(int position);

// One question number of group k that positions 1..p-1 of `questions` do not hold
// yet, chosen uniformly among the free numbers of the group. The generator is
// seeded afresh from the high-resolution clock at every call. The choice is made
// among the free numbers directly rather than by retrying, so it cannot loop; it
// returns nullopt when the group has no free number left (a group smaller than
// its quota, or group starts that do not ascend).
std::optional<int> DrawQuestion(const std::array<int, kTestLength + 1>& questions, int p, int k,
                                const GroupStartArray& groupStarts);

// Fills positions 1..20 of state.TestQuestions from the groups of `groupStarts`. The caller has made sure that
// every group can supply its quota (firstGroupShortOfQuota); should one still run
// out, the draw stops there and that group is returned.
std::optional<int> drawTest(TestState& state, const GroupStartArray& groupStarts);

// The warning shown instead of a test when group k cannot supply its quota.
QString shortGroupMessage(int group);

// "mm:ss", two digits each: 1799 -> "29:59", 307 -> "05:07", 0 -> "00:00".
QString clockText(int secondsLeft);

// Positions 1..20 with nothing marked.
int countUnanswered(const TestState& state);
// The end-of-test question, with the number of unanswered positions when there are any.
QString endTestQuestion(int unanswered);

inline const QString kAbortTestQuestion = QStringLiteral("Napewno chcesz przerwać egzamin?");
inline const QString kPassedVerdict = QStringLiteral("BRAWO! EGZAMIN ZALICZONY!");
inline const QString kFailedVerdict = QStringLiteral("EGZAMIN NIE ZALICZONY!");
inline const QString kErrorCountCaption = QStringLiteral("ILOŚĆ BŁĘDÓW: ");

// The outcome of scoring one test against the working copy.
struct TestScore {
    int errors = 0;
    // For each position 1..20: empty when answered right, otherwise the correct
    // answer upper-cased ("XXX" when the question has no key).
    std::array<QString, kTestLength + 1> correctAnswers;
};
// Compares every position's answer key with the question's `aa` exactly (case and
// order of letters count; a missing key never matches).
TestScore scoreTest(const QuestionBank& bank, const TestState& state);

bool isPassed(int errorCount);

// The last-test lines of the main window after the test window has closed: time
// used, errors and verdict for an evaluated test, or the note of a broken-off one.
struct TestSummary {
    QString timeUsed;  // Label2
    QString errors;  // Label3
    QString verdict;  // Label4
};
TestSummary testSummary(const TestState& state);
// The same lines for a test of the results history, so that the main window reads
// alike after a test and after a restart: `errors` is nullopt for a test broken
// off before its evaluation.
TestSummary testSummary(std::optional<int> errors, int secondsUsed);

}  // namespace qm
