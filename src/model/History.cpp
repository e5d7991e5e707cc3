/*
 * Builds history records when a test ends or a learning answer is checked, and derives the results
 * window's figures from stored entries and tallies. testRecord and checkRecord capture a record
 * for the store; errorsOverTime, groupErrorRates, mostOftenWrong and reviewQuestions turn lists
 * the store loads into chart points, per-group rates, the most-wrong list and the review list. The
 * functions keep no state of their own.
 */
#include "model/History.h"

#include "base/AnswerTables.h"
#include "base/QuestionBank.h"
#include "model/TestRules.h"

#include <algorithm>

namespace qm {

QString testOutcomeText(TestOutcome outcome)
{
    switch (outcome) {
    case TestOutcome::Passed: return QStringLiteral("ZALICZONY");
    case TestOutcome::Failed: return QStringLiteral("NIE ZALICZONY");
    // BrokenOff leaves the switch for the final return, which also serves any value outside the
    // three enumerators.
    case TestOutcome::BrokenOff: break;
    }
    return QStringLiteral("PRZERWANY");
}

TestRecord testRecord(const TestState& state, int databaseVersion, const QuestionBank& bank, const QDateTime& started)
{
    TestRecord record;
    record.started = started;
    // The clamp keeps the time within 0..kTestSeconds even when SecondsLeft is negative or above
    // kTestSeconds.
    record.secondsUsed = std::clamp(kTestSeconds - state.SecondsLeft, 0, kTestSeconds);
    record.databaseVersion = databaseVersion;
    // Unscored, the record keeps its defaults: outcome BrokenOff, errors nullopt, and every
    // position's right nullopt.
    const bool scored = state.AnswersLocked;
    if (scored) {
        record.outcome = isPassed(state.ErrorCount) ? TestOutcome::Passed : TestOutcome::Failed;
        record.errors = state.ErrorCount;
    }
    // Positions 1..kTestLength index TestQuestions, TestAnswers and positions alike; index 0 stays
    // default.
    for (int p = 1; p <= kTestLength; ++p) {
        const auto i = static_cast<std::size_t>(p);
        TestPositionRecord& position = record.positions[i];
        position.question = state.TestQuestions[i];
        position.given = AnswerKeyForCode(state.TestAnswers[i]);
        position.expected = bank.answerKey(position.question);
        position.fingerprint = bank.fingerprint(position.question);
        // The scoring's rule: the whole key, case-sensitive; no key never matches.
        if (scored)
            position.right = position.expected && *position.expected == position.given;
    }
    return record;
}

CheckRecord checkRecord(int question, int databaseVersion, const QuestionBank& bank, bool right, const QDateTime& time)
{
    // The values follow the order of CheckRecord's fields: time, version, question, right,
    // fingerprint.
    return {time, databaseVersion, question, right, bank.fingerprint(question)};
}

std::optional<double> GroupErrorRate::rate() const
{
    // No answers gives nullopt instead of dividing by zero; 3 wrong of 12 gives 0.25.
    if (answered <= 0)
        return std::nullopt;
    return static_cast<double>(wrong) / answered;
}

std::vector<ErrorPoint> errorsOverTime(const std::vector<TestEntry>& newestFirst, int databaseVersion)
{
    std::vector<ErrorPoint> points;
    // Walking in reverse turns the newest-first list into the chart's oldest-first order; unscored
    // tests (no errors) and other versions are skipped.
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        if (it->databaseVersion == databaseVersion && it->errors)
            points.push_back({it->started, *it->errors});
    }
    return points;
}

std::array<GroupErrorRate, kGroupCount> groupErrorRates(const std::vector<QuestionTally>& tallies,
                                                        const GroupStartArray& groupStarts)
{
    std::array<GroupErrorRate, kGroupCount> rates {};
    for (const QuestionTally& tally : tallies) {
        for (int k = 0; k < kGroupCount; ++k) {
            const GroupRange range = groupRange(groupStarts, k);
            if (tally.question >= range.low && tally.question <= range.high) {
                rates[static_cast<std::size_t>(k)].answered += tally.testAnswers;
                rates[static_cast<std::size_t>(k)].wrong += tally.testWrong;
                // Only the first group in order k whose range holds the question counts it, so a
                // question in overlapping ranges counts once.
                break;
            }
        }
    }
    return rates;
}

std::vector<QuestionTally> mostOftenWrong(std::vector<QuestionTally> tallies, std::size_t limit)
{
    // Tallies with no wrong answer are dropped first, so the result may hold fewer than `limit`
    // entries.
    std::erase_if(tallies, [](const QuestionTally& t) { return t.wrong() <= 0; });
    const auto moreWrong = [](const QuestionTally& a, const QuestionTally& b) {
        // Tallies (q7, 3 wrong), (q2, 3), (q5, 4) come out as q5, q2, q7.
        return a.wrong() != b.wrong() ? a.wrong() > b.wrong() : a.question < b.question;
    };
    // A limit of 0 gives an empty list; a limit above the size keeps every remaining tally.
    const std::size_t kept = std::min(limit, tallies.size());
    // Only the first `kept` entries end up ordered; the rest are left in no set order and cut off
    // by the resize.
    std::partial_sort(tallies.begin(), tallies.begin() + static_cast<std::ptrdiff_t>(kept), tallies.end(), moreWrong);
    tallies.resize(kept);
    return tallies;
}

std::vector<int> reviewQuestions(const std::vector<QuestionTally>& tallies)
{
    std::vector<int> questions;
    for (const QuestionTally& tally : tallies) {
        if (tally.lastWrong)
            questions.push_back(tally.question);
    }
    // The order of the input tallies does not matter: the numbers come out ascending.
    std::sort(questions.begin(), questions.end());
    return questions;
}

}  // namespace qm
