/*
 * Tests the history model: turning an ended test and a check into stored records, and summing
 * stored tallies into charts and lists. `kWorkingCopy` is parsed into a `QuestionBank` whose keys
 * cover each judging case. `endedTest` supplies a matching `TestState` for `testRecord`. The
 * `tally` helper builds `QuestionTally` rows for `groupErrorRates`, `mostOftenWrong` and
 * `reviewQuestions`. Every test builds its own inputs, so they share no state and can run in any
 * order.
 */
#include "model/History.h"

#include "base/IniFile.h"
#include "base/QuestionBank.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qm;

namespace {

// Turns whole seconds since the epoch into a `QDateTime`, so expected instants can be written as
// plain numbers.
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds);
}

// Questions 1..20 at positions 1..20, keyed "a" except for these:
// 2 "ab", 3 present but empty, 4 without any key, 5 "AB" (never matches).
const char* const kWorkingCopy = "[config]\ndb_ver=7\n"
                                 "[1]\naa=a\n[2]\naa=ab\n[3]\naa=\n[4]\nq=Bez klucza\n[5]\naa=AB\n"
                                 "[6]\naa=a\n[7]\naa=a\n[8]\naa=a\n[9]\naa=a\n[10]\naa=a\n"
                                 "[11]\naa=a\n[12]\naa=a\n[13]\naa=a\n[14]\naa=a\n[15]\naa=a\n"
                                 "[16]\naa=a\n[17]\naa=a\n[18]\naa=a\n[19]\naa=a\n[20]\naa=BUG\n";

// Position p asks question p, so each position meets the bank section of the same number. The
// error count is taken as given, not worked out from the answers, so callers must pass a count
// that fits them.
TestState endedTest(bool scored, int errors, int secondsLeft)
{
    TestState s;
    s.AnswersLocked = scored;
    s.ErrorCount = errors;
    s.SecondsLeft = secondsLeft;
    for (int p = 1; p <= kTestLength; ++p) {
        s.TestQuestions[static_cast<size_t>(p)] = p;
        s.TestAnswers[static_cast<size_t>(p)] = 1;  // A everywhere
    }
    // These overrides must follow the loop, which first sets code 1 on every position.
    s.TestAnswers[2] = 4;  // AB: right
    s.TestAnswers[3] = 0;  // nothing, against an empty key: right
    s.TestAnswers[5] = 4;  // AB, against the key "AB": wrong
    s.TestAnswers[6] = 2;  // B: wrong
    return s;
}

TEST(History, TestRecordTakesEverythingFromTheEndedTest)
{
    const QuestionBank bank = QuestionBank::fromIni(IniFile(QByteArray(kWorkingCopy), IniFile::FromMemory {}));
    const QDateTime started = at(1'700'000'000);

    // Errors 4, 5 (wrong key case), 6 (wrong letter) and 20 (a key that says BUG).
    const TestRecord r = testRecord(endedTest(true, 4, 1800 - 725), 7, bank, started);
    // The cases imply a test of 1800 seconds, with seconds used being 1800 less what was left:
    // 1800 - (1800 - 725) = 725.
    EXPECT_EQ(r.started, started);
    EXPECT_EQ(r.secondsUsed, 725);
    EXPECT_EQ(r.databaseVersion, 7);
    EXPECT_EQ(r.outcome, TestOutcome::Failed);
    EXPECT_EQ(r.errors, 4);

    // `given` is the marked code as lower-case letters. `expected` is `nullopt` only where the
    // section has no key at all (question 4), and an empty string where the key is present but
    // empty (question 3).
    const struct {
        int position;
        const char* given;
        std::optional<QString> expected;
        bool right;
    } positions[] = {
        {1, "a", QStringLiteral("a"), true},
        {2, "ab", QStringLiteral("ab"), true},
        {3, "", QString(""), true},
        {4, "a", std::nullopt, false},
        {5, "ab", QStringLiteral("AB"), false},
        {6, "b", QStringLiteral("a"), false},
        {19, "a", QStringLiteral("a"), true},
        {20, "a", QStringLiteral("BUG"), false},
    };
    for (const auto& c : positions) {
        const TestPositionRecord& p = r.positions[static_cast<size_t>(c.position)];
        EXPECT_EQ(p.question, c.position);
        EXPECT_EQ(p.given, QString::fromLatin1(c.given)) << c.position;
        EXPECT_EQ(p.expected, c.expected) << c.position;
        EXPECT_EQ(p.right, c.right) << c.position;
    }
    // `right` is optional, and comparing it with `false` counts only verdicts that are set and
    // wrong. The per-position verdicts must therefore add up to the recorded error count.
    int wrong = 0;
    for (int p = 1; p <= kTestLength; ++p)
        wrong += r.positions[static_cast<size_t>(p)].right == false;
    EXPECT_EQ(wrong, r.errors);
}

TEST(History, OutcomeFollowsThePassMarkAndTheLock)
{
    const QuestionBank bank = QuestionBank::fromIni(IniFile(QByteArray(kWorkingCopy), IniFile::FromMemory {}));
    const struct {
        bool scored;
        int errors;
        int secondsLeft;
        TestOutcome outcome;
        std::optional<int> recordedErrors;
        int secondsUsed;
    } cases[] = {
        {true, 3, 600, TestOutcome::Passed, 3, 1200},
        {true, 4, 0, TestOutcome::Failed, 4, 1800},
        // Broken off: never scored, so no error count and no verdict per position.
        {false, 0, 1700, TestOutcome::BrokenOff, std::nullopt, 100},
    };
    // Three errors pass and four fail, so the pass mark lies between them. An unlocked test is
    // `BrokenOff` whatever its count, and keeps no error count.
    for (const auto& c : cases) {
        const TestRecord r = testRecord(endedTest(c.scored, c.errors, c.secondsLeft), 7, bank, at(0));
        EXPECT_EQ(r.outcome, c.outcome) << c.errors;
        EXPECT_EQ(r.errors, c.recordedErrors) << c.errors;
        EXPECT_EQ(r.secondsUsed, c.secondsUsed) << c.errors;
        // A verdict per position exists only when the test was scored.
        EXPECT_EQ(r.positions[1].right.has_value(), c.scored);
        // The given and the correct answers are kept either way.
        EXPECT_EQ(r.positions[6].given, QStringLiteral("b"));
        EXPECT_EQ(r.positions[6].expected, QStringLiteral("a"));
        // Each answer carries its question's content identity.
        EXPECT_EQ(r.positions[6].fingerprint, bank.fingerprint(6));
        // Questions 2 and 6 differ only in their key ("ab" against "a"), so the fingerprint must
        // depend on the key.
        EXPECT_NE(r.positions[6].fingerprint, r.positions[2].fingerprint);  // another key
    }
}

TEST(History, CheckRecordNamesTheQuestionOnShow)
{
    const QuestionBank bank = QuestionBank::fromIni(IniFile(QByteArray(kWorkingCopy), IniFile::FromMemory {}));
    // Question 42 lies past the bank's twenty sections; the record's fingerprint must still equal
    // whatever the bank gives for it.
    const CheckRecord c = checkRecord(42, 9, bank, false, at(77));
    EXPECT_EQ(c.question, 42);
    EXPECT_EQ(c.fingerprint, bank.fingerprint(42));
    EXPECT_EQ(c.databaseVersion, 9);
    EXPECT_FALSE(c.right);
    EXPECT_EQ(c.time, at(77));
}

TEST(History, OutcomeTexts)
{
    EXPECT_EQ(testOutcomeText(TestOutcome::Passed), QStringLiteral("ZALICZONY"));
    EXPECT_EQ(testOutcomeText(TestOutcome::Failed), QStringLiteral("NIE ZALICZONY"));
    EXPECT_EQ(testOutcomeText(TestOutcome::BrokenOff), QStringLiteral("PRZERWANY"));
}

TEST(History, ErrorsOverTimeAreTheScoredTestsOfOneVersionOldestFirst)
{
    // Only version-7 entries with an error count are kept, and they are reversed to oldest first.
    // Entry 3 is dropped for being broken off, and entry 2 for version 6, which leaves (100, 0)
    // and (400, 5).
    const std::vector<TestEntry> newestFirst = {
        {4, at(400), 100, 7, 5, TestOutcome::Failed},
        {3, at(300), 100, 7, std::nullopt, TestOutcome::BrokenOff},
        {2, at(200), 100, 6, 1, TestOutcome::Passed},
        {1, at(100), 100, 7, 0, TestOutcome::Passed},
    };
    const std::vector<ErrorPoint> expected = {{at(100), 0}, {at(400), 5}};
    EXPECT_EQ(errorsOverTime(newestFirst, 7), expected);
    EXPECT_TRUE(errorsOverTime(newestFirst, 8).empty());
}

// Arguments follow the field order of `QuestionTally`; `lastWrong` defaults to false.
QuestionTally tally(int question, int testAnswers, int testWrong, int checks, int checksWrong, bool lastWrong = false)
{
    return {question, testAnswers, testWrong, checks, checksWrong, lastWrong};
}

TEST(History, GroupRatesCountTestAnswersInTheirGroupOnly)
{
    // Seven starts make six groups, the last value being the final question: 70 still falls in
    // group 6, while 71 falls nowhere. Group 1 (10-19) sums to 4 + 4 = 8 answered and 1 + 3 = 4
    // wrong, a rate of 0.5. Group 3 has no answers, so its rate is `nullopt`.
    const GroupStartArray starts = {10, 20, 30, 40, 50, 60, 70};
    const std::vector<QuestionTally> tallies = {
        tally(5, 9, 9, 0, 0),  // below the first group: nowhere
        tally(10, 4, 1, 8, 8),  // checks do not count
        tally(19, 4, 3, 0, 0),  // last of group 1
        tally(20, 2, 0, 0, 0),  // first of group 2
        tally(70, 5, 5, 0, 0),  // the last question
        tally(71, 9, 9, 0, 0),  // beyond the count: nowhere
    };
    const auto rates = groupErrorRates(tallies, starts);
    EXPECT_EQ(rates[0].answered, 8);
    EXPECT_EQ(rates[0].wrong, 4);
    EXPECT_EQ(rates[0].rate(), 0.5);
    EXPECT_EQ(rates[1].answered, 2);
    EXPECT_EQ(rates[1].rate(), 0.0);
    EXPECT_EQ(rates[2].rate(), std::nullopt);
    EXPECT_EQ(rates[5].answered, 5);
    EXPECT_EQ(rates[5].rate(), 1.0);
}

TEST(History, MostOftenWrongKeepsTheTopTenByWrongAnswers)
{
    // `wrong()` adds test and check mistakes, so question q has q % 4 + 1 wrong; for example
    // question 3 has 3 + 1 = 4. Ties are ordered by ascending question number.
    std::vector<QuestionTally> tallies;
    for (int q = 1; q <= 15; ++q)
        tallies.push_back(tally(q, 10, q % 4, 2, 1));  // wrong: q % 4 + 1
    tallies.push_back(tally(16, 10, 0, 5, 0));  // never wrong
    const std::vector<QuestionTally> top = mostOftenWrong(tallies);
    ASSERT_EQ(top.size(), 10u);
    // 4 wrong: 3, 7, 11, 15; 3 wrong: 2, 6, 10, 14; 2 wrong: 1, 5 (ties by number).
    const int expected[] = {3, 7, 11, 15, 2, 6, 10, 14, 1, 5};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(top[i].question, expected[i]) << i;
    EXPECT_EQ(top[0].wrong(), 4);

    // Fewer than ten wrong: only those, never a question answered right every time.
    EXPECT_EQ(mostOftenWrong({tally(16, 10, 0, 5, 0), tally(4, 1, 1, 0, 0)}).size(), 1u);
    EXPECT_TRUE(mostOftenWrong({}).empty());
}

// Every count of a tally fits an int; the sums over a question or a group need not,
// and must neither wrap round nor change the ranking.
TEST(History, SumsOfTalliesNearTheTopOfIntDoNotOverflow)
{
    // Group 1 covers questions 1-100, so it sums kMax + kMax + 10 answered and kMax + 1 + 5 wrong,
    // both beyond int. The rate is (kMax + 6) / (2kMax + 10), just above 0.5. The ranking gives
    // question 1 with 2kMax wrong, then question 3 with 5, then question 2 with 1.
    constexpr int kMax = std::numeric_limits<int>::max();
    const std::vector<QuestionTally> tallies = {tally(1, kMax, kMax, kMax, kMax), tally(2, kMax, 1, 0, 0),
                                                tally(3, 10, 5, 0, 0)};
    const auto rates = groupErrorRates(tallies, {1, 101, 201, 301, 401, 501, 600});
    EXPECT_EQ(rates[0].answered, 2LL * kMax + 10);
    EXPECT_EQ(rates[0].wrong, kMax + 1LL + 5);
    EXPECT_GT(*rates[0].rate(), 0.5);

    const std::vector<QuestionTally> top = mostOftenWrong(tallies);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].question, 1);
    EXPECT_EQ(top[0].wrong(), 2LL * kMax);
    EXPECT_EQ(top[0].answered(), 2LL * kMax);
    EXPECT_EQ(top[1].question, 3);
}

TEST(History, ReviewHoldsTheQuestionsLastAnsweredWrong)
{
    // Only questions whose last answer was wrong are kept, whether it came from a test or a check,
    // and they are returned in ascending order: 7, then 30.
    const std::vector<QuestionTally> tallies = {tally(30, 1, 1, 0, 0, true), tally(2, 3, 3, 1, 0, false),
                                                tally(7, 0, 0, 1, 1, true)};
    EXPECT_EQ(reviewQuestions(tallies), (std::vector<int> {7, 30}));
}

}  // namespace
