#include "model/StudyPlan.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qm;

namespace {

const QDate kToday(2024, 6, 10);

MemoryState answeredOn(std::vector<Review> answers)
{
    return replay(std::move(answers));
}

TEST(StudyPlan, DueTodayTakesLowRecallFirstThenNewQuestions)
{
    const std::vector<QuestionMemory> bank = {
        {1, answeredOn({{kToday.addDays(-1), true}})},  // recall above 90 % after one day
        {2, answeredOn({{kToday.addDays(-30), true}})},  // long ago: low recall
        {3, {}},
        {4, answeredOn({{kToday.addDays(-3), false}})},  // wrong three days ago: lower still
        {5, answeredOn({{kToday.addDays(-2), true}, {kToday, false}})},  // wrong today
        {6, {}},
        {7, answeredOn({{kToday, true}})},  // first answered today, right
        {8, {}},
    };
    ASSERT_GT(recall(bank[0].state, kToday), 0.9);
    ASSERT_LT(recall(bank[3].state, kToday), recall(bank[1].state, kToday));

    // One question was taken up today already, so two more new ones.
    EXPECT_EQ(dueToday(bank, kToday, {0.9, 3}), (std::vector<int> {4, 2, 5, 3, 6}));
    EXPECT_EQ(dueToday(bank, kToday, {0.9, 0}), (std::vector<int> {4, 2, 5}));
    EXPECT_EQ(dueToday(bank, kToday, {0.9, 20}), (std::vector<int> {4, 2, 5, 3, 6, 8}));
    // A lower target leaves out the question recalled better.
    const double between = (recall(bank[3].state, kToday) + recall(bank[1].state, kToday)) / 2;
    EXPECT_EQ(dueToday(bank, kToday, {between, 0}), (std::vector<int> {4, 5}));
}

// The review of mistakes used to drop a question after one right answer; now it
// stays due until the model's recall reaches the target.
TEST(StudyPlan, AQuestionAnsweredWrongStaysDueUntilItsRecallReachesTheTarget)
{
    std::vector<Review> answers = {{kToday, false}};
    QDate day = kToday;
    int rightAnswers = 0;
    for (; rightAnswers < 10; ++rightAnswers) {
        const std::vector<QuestionMemory> bank = {{1, replay(answers)}};
        if (dueToday(bank, day, {0.9, 0}).empty())
            break;
        answers.push_back({day, true});
        day = day.addDays(1);
    }
    // Not dropped after one right answer (the same day): it comes back the next day.
    EXPECT_GE(rightAnswers, 2);
    EXPECT_LT(rightAnswers, 10);
    const MemoryState last = replay(answers);
    EXPECT_GE(recall(last, day), 0.9);
}

TEST(StudyPlan, TodayTextCountsInPolish)
{
    const struct {
        int questions;
        double seconds;
        const char* text;
    } cases[] = {
        {18, 540, "Na dziś: 18 pytań, około 9 minut"}, {1, 20, "Na dziś: 1 pytanie, około 1 minuty"},
        {2, 130, "Na dziś: 2 pytania, około 2 minut"}, {22, 1320, "Na dziś: 22 pytania, około 22 minut"},
        {12, 209, "Na dziś: 12 pytań, około 3 minut"}, {0, 0, "Na dziś: 0 pytań"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(todayText(c.questions, c.seconds), QString::fromUtf8(c.text)) << c.text;
}

// A demo-sized bank: some questions learned at various times, many never answered.
std::vector<PlanQuestion> sampleBank()
{
    std::vector<PlanQuestion> bank;
    for (int n = 1; n <= 126; ++n) {
        PlanQuestion q;
        q.question = n;
        q.group = (n - 1) / 21;
        q.prior = 0.4;
        q.seconds = 20 + (n % 5) * 10;
        if (n % 3 == 0)
            q.state = replay({{kToday.addDays(-(n % 20) - 1), n % 2 == 0}});
        bank.push_back(q);
    }
    return bank;
}

TEST(StudyPlan, PlanFillsEachDayUpToItsMinutesAndRaisesTheChance)
{
    const std::vector<PlanQuestion> bank = sampleBank();
    const StudyPlan plan = planToExam(bank, kToday, kToday.addDays(14), 15);
    ASSERT_EQ(plan.days.size(), 14u);
    for (size_t d = 0; d < plan.days.size(); ++d) {
        const PlanDay& day = plan.days[d];
        EXPECT_EQ(day.day, kToday.addDays(static_cast<qint64>(d)));
        EXPECT_LE(day.seconds, 15 * 60);
        EXPECT_GT(day.seconds, 15 * 60 - 60) << "a day left more than the longest question unused";
        double seconds = 0;
        for (int n : day.questions)
            seconds += bank[static_cast<size_t>(n - 1)].seconds;
        EXPECT_DOUBLE_EQ(seconds, day.seconds);
        std::vector<int> sorted = day.questions;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a question twice in a day";
    }
    EXPECT_GT(plan.chanceIfKept, plan.chanceWithoutStudy + 0.2);
    EXPECT_LE(plan.chanceIfKept, 1.0);
}

TEST(StudyPlan, PlanPrefersTheLargerGainPerSecondAndNeverExceedsTheTime)
{
    // Two groups' worth of alike questions; only the time to answer differs.
    std::vector<PlanQuestion> bank;
    for (int n = 1; n <= 126; ++n)
        bank.push_back({n, (n - 1) / 21, {}, 0.3, n % 2 == 0 ? 30.0 : 90.0});
    const StudyPlan plan = planToExam(bank, kToday, kToday.addDays(1), 2);
    ASSERT_EQ(plan.days.size(), 1u);
    ASSERT_EQ(plan.days[0].questions.size(), 4u);  // 120 s of quick questions
    for (int n : plan.days[0].questions)
        EXPECT_EQ(n % 2, 0) << n;

    // A question longer than the whole day is never planned; unknown times take the
    // user's mean time, or the default when no time is known at all.
    std::vector<PlanQuestion> slow = {{1, 0, {}, 0.3, 200.0}, {2, 0, {}, 0.3, 0.0}, {3, 0, {}, 0.3, 0.0}};
    for (int n = 4; n <= 30; ++n)
        slow.push_back({n, 1 + n % 5, {}, 1.0, 40.0});  // the other groups: sure already
    const StudyPlan two = planToExam(slow, kToday, kToday.addDays(1), 2);
    EXPECT_EQ(two.days[0].questions, (std::vector<int> {2, 3}));
    EXPECT_DOUBLE_EQ(two.days[0].seconds, 2 * (200.0 + 27 * 40.0) / 28);
    for (PlanQuestion& q : slow)
        q.seconds = 0;
    const StudyPlan unknown = planToExam(slow, kToday, kToday.addDays(1), 2);
    EXPECT_EQ(unknown.days[0].questions, (std::vector<int> {1, 2}));
    EXPECT_DOUBLE_EQ(unknown.days[0].seconds, 2 * kDefaultAnswerSeconds);
}

TEST(StudyPlan, NoDaysLeftMeansNoPlan)
{
    const std::vector<PlanQuestion> bank = sampleBank();
    for (const QDate exam : {kToday, kToday.addDays(-3)}) {
        const StudyPlan plan = planToExam(bank, kToday, exam, 15);
        EXPECT_TRUE(plan.days.empty());
        EXPECT_DOUBLE_EQ(plan.chanceIfKept, plan.chanceWithoutStudy);
    }
    const StudyPlan idle = planToExam(bank, kToday, kToday.addDays(5), 0);
    ASSERT_EQ(idle.days.size(), 5u);
    EXPECT_TRUE(idle.days[4].questions.empty());
    EXPECT_DOUBLE_EQ(idle.chanceIfKept, idle.chanceWithoutStudy);
}

}  // namespace
