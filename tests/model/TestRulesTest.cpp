/*
 * Tests the exam-draw rules: which of six groups each of the 20 positions draws from, the mm:ss
 * clock, the end-of-test question and unanswered count, the random draw of a whole test from group
 * start numbers, the message for a short group and the summary of a finished or broken-off test.
 * drawTest fills TestState::TestQuestions at indexes 1 to 20 through DrawQuestion, returning
 * nullopt on success or the index of a group that cannot meet its quota. Random draws are repeated
 * many times so that ranges, distinctness and reachable ends show up.
 */
#include "model/TestRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

using namespace qm;

namespace {

TEST(TestRules, PositionsFollowTheGroupQuotas)
{
    // Index 0 is not a position, hence -1; the quotas read off as 3, 3, 4, 3, 4 and 3 positions
    // for groups 0 to 5, 20 in all.
    const int expected[21] = {-1, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5};
    for (int p = 1; p <= 20; ++p)
        EXPECT_EQ(groupOfPosition(p), expected[p]) << "position " << p;
}

TEST(TestRules, ClockTextHasTwoDigitsEach)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{1800, "30:00"}, {1799, "29:59"}, {307, "05:07"}, {59, "00:59"}, {5, "00:05"}, {0, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(clockText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TestRules, EndQuestionNamesUnansweredCountOnlyWhenThereAreAny)
{
    EXPECT_EQ(endTestQuestion(0), QStringLiteral("Jesteś pewny że chcesz już zakończyć test?"));
    EXPECT_EQ(endTestQuestion(5),
              QStringLiteral("Jesteś pewny że chcesz już zakończyć test?\nLiczba pytań bez odpowiedzi: 5"));

    TestState s;
    s.TestAnswers.fill(0);
    s.TestAnswers[0] = 3;  // index 0 is not a position and must not count
    s.TestAnswers[2] = 1;
    s.TestAnswers[20] = 7;
    // Twenty positions with two answered (2 and 20) leave 18 unanswered; the code at index 0 adds
    // nothing.
    EXPECT_EQ(countUnanswered(s), 18);
}

// Puts positions 1 to 20 into a set, skipping index 0; a set of 20 means no number came up twice.
bool isDistinct(const TestState& s)
{
    std::set<int> seen(s.TestQuestions.begin() + 1, s.TestQuestions.end());
    return seen.size() == 20;
}

TEST(TestRules, EveryDrawKeepsGroupsAndIsDistinct)
{
    TestState s;
    // Each group runs from its start to one below the next start, and the last from 501 up to and
    // including 600, so every range is far larger than its quota.
    GroupStartArray starts = {1, 101, 201, 301, 401, 501, 600};
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (int draw = 0; draw < 2000; ++draw) {
        ASSERT_EQ(drawTest(s, starts), std::nullopt);
        ASSERT_TRUE(isDistinct(s)) << "draw " << draw;
        for (int p = 1; p <= 20; ++p) {
            const int n = s.TestQuestions[static_cast<size_t>(p)];
            const GroupRange r = groupRange(starts, groupOfPosition(p));
            ASSERT_GE(n, r.low) << "position " << p;
            ASSERT_LE(n, r.high) << "position " << p;
            // 101 is group 1's lowest number, so it may only sit at positions 4 to 6.
            if (n == 101) {
                ASSERT_TRUE(p >= 4 && p <= 6);
            }
        }
        // Position 1 belongs to group 0 and position 20 to group 5, so these track how far the
        // draws reach at the two outer ends.
        lowest = std::min(lowest, s.TestQuestions[1]);
        highest = std::max(highest, s.TestQuestions[20]);
    }
    // Both ends of a range are reachable.
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 600);
}

TEST(TestRules, GroupOfExactlyItsQuotaYieldsAllItsQuestionsInVaryingOrder)
{
    TestState s;
    // Each group holds exactly its quota (3, 3, 4, 3, 4, 3 numbers) and the numbers mirror the
    // positions, so groupOfPosition can also name a drawn number's group.
    GroupStartArray starts = {1, 4, 7, 11, 14, 18, 20};
    std::set<std::array<int, 3>> orders;
    for (int draw = 0; draw < 300; ++draw) {
        ASSERT_EQ(drawTest(s, starts), std::nullopt);
        for (int p = 1; p <= 20; ++p)
            ASSERT_EQ(groupOfPosition(s.TestQuestions[static_cast<size_t>(p)]), groupOfPosition(p));
        ASSERT_TRUE(isDistinct(s));
        // Positions 1 to 3 record the order in which group 0's three numbers came out; there are
        // six possible orders.
        orders.insert({s.TestQuestions[1], s.TestQuestions[2], s.TestQuestions[3]});
    }
    EXPECT_EQ(orders.size(), 6u);  // all orders of 1, 2, 3 turn up
}

TEST(TestRules, DrawSkipsNumbersAlreadyTaken)
{
    // Positions 1 to 3 hold 1, 2 and 4 of group 0's range 1 to 4, so a draw for position 4 can
    // only give 3.
    std::array<int, 21> q {};
    q[1] = 1;
    q[2] = 2;
    q[3] = 4;
    const GroupStartArray starts = {1, 5, 9, 13, 17, 21, 25};
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(DrawQuestion(q, 4, 0, starts), 3);
    // Positions at or after p do not count as taken.
    q[4] = 3;
    // A draw for position 3 treats only positions 1 and 2 as taken, so 3 and 4 are both open
    // although q[3] and q[4] hold them.
    for (int i = 0; i < 50; ++i) {
        const std::optional<int> n = DrawQuestion(q, 3, 0, starts);
        ASSERT_TRUE(n == 3 || n == 4) << n.value_or(-1);
    }
}

TEST(TestRules, DrawRefusesGroupsThatCannotSupplyANumber)
{
    std::array<int, 21> q {};
    const struct {
        const char* name;
        GroupStartArray starts;
        int group;
    } cases[] = {
        {"starts descend", {1, 50, 40, 60, 70, 80, 90}, 1},
        {"equal starts", {1, 10, 10, 20, 30, 40, 50}, 1},
        {"last group beyond the count", {1, 10, 20, 30, 40, 50, 45}, 5},
    };
    // Each case leaves the asked group with no numbers: group 1 from 50 up to 39 or from 10 up to
    // 9, group 5 from 50 up to 45; the draw answers nullopt instead of a number.
    for (const auto& c : cases)
        EXPECT_EQ(DrawQuestion(q, 1, c.group, c.starts), std::nullopt) << c.name;

    // All numbers of the group taken.
    q[1] = 1;
    q[2] = 2;
    // Group 0 spans 1 to 2 and both are taken at positions 1 and 2, so position 3 has nothing
    // left.
    EXPECT_EQ(DrawQuestion(q, 3, 0, {1, 3, 10, 20, 30, 40, 50}), std::nullopt);

    TestState s;
    GroupStartArray starts = {1, 4, 6, 11, 14, 18, 20};  // the second group holds 2 of its 3
    // Group 1 spans 4 to 5, two numbers for a quota of three; drawTest reports it as the first
    // short group, the same index firstGroupShortOfQuota finds from the starts alone.
    EXPECT_EQ(drawTest(s, starts), 1);
    EXPECT_EQ(firstGroupShortOfQuota(starts), 1);
}

TEST(TestRules, DrawCopesWithTheWholeNumberRange)
{
    TestState s;
    // Ranges touching INT_MAX here and INT_MIN below test the draw at int's limits: group 5 spans
    // 5000 to INT_MAX, and later group 0 spans INT_MIN to -11.
    GroupStartArray starts = {1, 1000, 2000, 3000, 4000, 5000, INT_MAX};
    ASSERT_EQ(drawTest(s, starts), std::nullopt);
    for (int p = 18; p <= 20; ++p)
        EXPECT_GE(s.TestQuestions[static_cast<size_t>(p)], 5000);
    starts = {INT_MIN, -10, 0, 10, 20, 30, 40};
    ASSERT_EQ(drawTest(s, starts), std::nullopt);
    // Group 0 holds only numbers below -10, so position 1 must be one of them.
    EXPECT_LT(s.TestQuestions[1], -10);
}

TEST(TestRules, ShortGroupMessageNamesTheGroup)
{
    // The message names the group picked by its index: group 1 by its quoted name, group 5 by its
    // own.
    const QString text = shortGroupMessage(1);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Egzamin praktyczny\""))) << text.toStdString();
    EXPECT_TRUE(shortGroupMessage(5).contains(QStringLiteral("Znaki drogowe")));
}

TEST(TestRules, SummaryOfAnEvaluatedOrBrokenOffTest)
{
    // l2 to l4 are the expected time, error and verdict lines; the test lasts 1800 s, so time used
    // is 1800 minus secondsLeft, e.g. 1735 left gives 65 s, "1m 5s", and 1000 left gives "13m
    // 20s".
    const struct {
        const char* name;
        bool evaluated;
        int secondsLeft;
        int errors;
        const char* l2;
        const char* l3;
        const char* l4;
    } cases[] = {
        {"ended after 65 s", true, 1735, 0, "Wykorzystany czas: 1m 5s.", "Ilość błędów: 0 (Dozwolone: 3)", "ZALICZONY"},
        {"three errors pass", true, 1800 - 725, 3, "Wykorzystany czas: 12m 5s.", "Ilość błędów: 3 (Dozwolone: 3)",
         "ZALICZONY"},
        {"four errors fail", true, 1000, 4, "Wykorzystany czas: 13m 20s.", "Ilość błędów: 4 (Dozwolone: 3)",
         "NIE ZALICZONY"},
        {"time ran out", true, 0, 20, "Wykorzystany czas: 30m 0s.", "Ilość błędów: 20 (Dozwolone: 3)", "NIE ZALICZONY"},
        {"broken off", false, 1234, 0, "Brak danych dotyczących czasu trwania testu.", "", "TEST PRZERWANO"},
    };
    for (const auto& c : cases) {
        TestState s;
        // AnswersLocked marks an evaluated test; when false the time left and errors are not shown
        // and the errors line is empty.
        s.AnswersLocked = c.evaluated;
        s.SecondsLeft = c.secondsLeft;
        s.ErrorCount = c.errors;
        const TestSummary summary = testSummary(s);
        EXPECT_EQ(summary.timeUsed, QString::fromUtf8(c.l2)) << c.name;
        EXPECT_EQ(summary.errors, QString::fromUtf8(c.l3)) << c.name;
        EXPECT_EQ(summary.verdict, QString::fromUtf8(c.l4)) << c.name;
        // A test read back from the results history gives the same lines.
        const TestSummary recorded =
            testSummary(c.evaluated ? std::optional<int>(c.errors) : std::nullopt, 1800 - c.secondsLeft);
        // The history overload gets errors as nullopt for a broken-off test and the seconds used
        // instead of the seconds left, and must give the same three lines.
        EXPECT_EQ(recorded.timeUsed, summary.timeUsed) << c.name;
        EXPECT_EQ(recorded.errors, summary.errors) << c.name;
        EXPECT_EQ(recorded.verdict, summary.verdict) << c.name;
    }
}

}  // namespace
