#include "model/LearningOutlook.h"

#include "model/MemoryModel.h"

#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qm;

namespace {

// Twenty questions, each group exactly as large as a test's quota from it, so a
// test asks every question: 1-3, 4-6, 7-10, 11-13, 14-17, 18-20.
const GroupStartArray kStarts = {1, 4, 7, 11, 14, 18, 20};
const std::vector<int> kGroups = questionGroups(kStarts, 20);
const QDate kToday(2027, 2, 10);

// An answer at local noon of the day `daysAgo` before kToday (plus `second`s, to
// keep several of one day in order).
ScoredAnswer answer(int question, int daysAgo, bool right, bool inTest = false, int second = 0)
{
    const QDateTime time(kToday.addDays(-daysAgo), QTime(12, 0).addSecs(second));
    return {question, time.toSecsSinceEpoch(), right, inTest, 0};
}

// A test of all twenty questions on one day.
void addTest(std::vector<ScoredAnswer>& answers, int daysAgo, bool right)
{
    for (int q = 1; q <= 20; ++q)
        answers.push_back(answer(q, daysAgo, right, true, q));
}

bool holds(const std::vector<int>& list, int question)
{
    return std::find(list.begin(), list.end(), question) != list.end();
}

}  // namespace

TEST(LearningOutlookTest, QuestionGroupsFollowTheGroupStarts)
{
    EXPECT_EQ(kGroups, (std::vector<int> {-1, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5}));
    // Questions before the first start belong to no group; none past the count are made.
    EXPECT_EQ(questionGroups({3, 4, 5, 6, 7, 8, 8}, 4), (std::vector<int> {-1, -1, -1, 0, 1}));
    EXPECT_EQ(questionGroups(kStarts, 0), (std::vector<int> {-1}));
}

TEST(LearningOutlookTest, NoFigureIsShownUntilEveryGroupHoldsAWholeTestOfAnsweredQuestions)
{
    std::vector<ScoredAnswer> answers;
    for (int q = 1; q <= 19; ++q)
        answers.push_back(answer(q, 3, true, false, q));
    const LearningOutlook few = learningOutlook(kGroups, answers, {}, kToday);
    EXPECT_EQ(few.answers, 19);
    EXPECT_FALSE(few.passChance.has_value());
    EXPECT_TRUE(few.toStudy.empty());
    EXPECT_TRUE(few.chanceOverTime.empty());
    EXPECT_EQ(passChanceLine(few), QStringLiteral("Szansa zdania: za mało odpowiedzi"));
    EXPECT_EQ(groupChanceText(few, 5), kGroupNames[5] + QStringLiteral(": za mało odpowiedzi"));
    EXPECT_EQ(chanceOverTimeDescription(few.chanceOverTime),
              QStringLiteral("Wykres szansy zdania: za mało odpowiedzi."));

    answers.push_back(answer(20, 3, true, false, 20));
    const LearningOutlook enough = learningOutlook(kGroups, answers, {}, kToday);
    ASSERT_TRUE(enough.passChance.has_value());
    EXPECT_GT(*enough.passChance, 0);
    EXPECT_LT(*enough.passChance, 1);
    EXPECT_TRUE(passChanceLine(enough).endsWith(QStringLiteral("% (na podstawie 20 odpowiedzi)")))
        << passChanceLine(enough).toStdString();
    EXPECT_TRUE(groupChanceText(enough, 2).endsWith(QStringLiteral("(na podstawie 4 odpowiedzi)")))
        << groupChanceText(enough, 2).toStdString();
    EXPECT_EQ(enough.toStudy.size(), static_cast<size_t>(kStudyPicks));
    ASSERT_EQ(enough.chanceOverTime.size(), 1u);
    EXPECT_EQ(enough.chanceOverTime[0].day, kToday.addDays(-3));
    EXPECT_EQ(enough.chanceOverTime[0].answers, 20);
}

TEST(LearningOutlookTest, TheChanceOverTimeHasAPointForEachDayOfAnswers)
{
    std::vector<ScoredAnswer> answers;
    addTest(answers, 9, false);
    addTest(answers, 5, true);
    answers.push_back(answer(4, 5, true));
    addTest(answers, 2, true);
    const LearningOutlook outlook = learningOutlook(kGroups, answers, {}, kToday);
    ASSERT_EQ(outlook.chanceOverTime.size(), 3u);
    EXPECT_EQ(outlook.chanceOverTime[0].day, kToday.addDays(-9));
    EXPECT_EQ(outlook.chanceOverTime[1].answers, 41);
    EXPECT_EQ(outlook.chanceOverTime[2].answers, 61);
    // A test all wrong, then right twice: the chance rises. Recall counts whole days,
    // so the day's own answers must not read as certain: all wrong is a poor chance.
    EXPECT_LT(outlook.chanceOverTime[0].chance, 0.5);
    EXPECT_LT(outlook.chanceOverTime[0].chance, outlook.chanceOverTime[1].chance);
    EXPECT_LT(outlook.chanceOverTime[1].chance, outlook.chanceOverTime[2].chance);
    const QString description = chanceOverTimeDescription(outlook.chanceOverTime);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Wykres szansy zdania z 3 dni nauki: na początku ")))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(QStringLiteral("Ostatni punkt (na podstawie 61 odpowiedzi).")))
        << description.toStdString();
}

TEST(LearningOutlookTest, AQuestionAnsweredWrongStaysInReviewUntilItsRecallReachesTheTarget)
{
    const struct {
        const char* history;
        std::vector<ScoredAnswer> answers;  // of question 1
        bool due;
        bool mistake;
    } cases[] = {
        {"never answered: a new question", {}, true, false},
        {"right yesterday", {answer(1, 1, true)}, false, false},
        {"wrong yesterday, then right the same day", {answer(1, 1, false), answer(1, 1, true, false, 60)}, true, true},
        {"wrong today", {answer(1, 0, false)}, true, true},
        {"wrong, then right today", {answer(1, 0, false), answer(1, 0, true, false, 60)}, false, false},
    };
    for (const auto& c : cases) {
        const LearningOutlook outlook = learningOutlook(kGroups, c.answers, {}, kToday);
        EXPECT_EQ(holds(outlook.dueToday, 1), c.due) << c.history;
        EXPECT_EQ(holds(outlook.mistakes, 1), c.mistake) << c.history;
        // Without a plan, today's work is the due list.
        EXPECT_EQ(outlook.todayQuestions, outlook.dueToday) << c.history;
    }
    // The daily number of new questions, less those taken up today.
    std::vector<ScoredAnswer> two = {answer(5, 0, true), answer(6, 0, true, false, 1)};
    EXPECT_EQ(learningOutlook(kGroups, two, {90, 3, {}, 0}, kToday).dueToday, (std::vector<int> {1}));
}

TEST(LearningOutlookTest, QuestionsCountAsMasteredLearningOrNew)
{
    std::vector<ScoredAnswer> answers;
    // Question 1 right, at ever longer gaps, for months: mastered.
    for (int daysAgo : {200, 190, 170, 130, 80, 30, 1})
        answers.push_back(answer(1, daysAgo, true));
    // Question 2 right yesterday for the first time, question 3 wrong: learning.
    answers.push_back(answer(2, 1, true));
    answers.push_back(answer(3, 1, false));
    const LearningOutlook outlook = learningOutlook(kGroups, answers, {}, kToday);
    EXPECT_EQ(outlook.mastered, 1);
    EXPECT_EQ(outlook.learning, 2);
    EXPECT_EQ(outlook.fresh, 17);
    EXPECT_EQ(masteryText(outlook), QStringLiteral("Opanowane: 1, w nauce: 2, nowe: 17 (na podstawie 9 odpowiedzi)"));
}

TEST(LearningOutlookTest, ThePlanFillsTodayWithinTheMinutesAndWhatIsDoneTodayLeavesIt)
{
    std::vector<ScoredAnswer> answers;
    addTest(answers, 6, false);
    for (ScoredAnswer& a : answers)
        a.seconds = 30;
    const StudySettings settings {90, 20, kToday.addDays(14), 3};
    const LearningOutlook planned = learningOutlook(kGroups, answers, settings, kToday);
    EXPECT_TRUE(planned.hasPlan);
    EXPECT_EQ(planned.chanceDay, settings.examDate);
    // Three minutes of questions of 30 seconds each.
    EXPECT_EQ(planned.todayQuestions.size(), 6u);
    EXPECT_DOUBLE_EQ(planned.todaySeconds, 180);
    EXPECT_EQ(todayWorkText(planned), QStringLiteral("Na dziś: 6 pytań, około 3 minut"));
    ASSERT_TRUE(planned.passChance.has_value());
    EXPECT_GT(planned.chanceIfKept, *planned.passChance);
    EXPECT_TRUE(planChanceLine(planned).startsWith(QStringLiteral("Szansa zdania w dniu egzaminu (24.02.2027), "
                                                                  "jeśli plan zostanie wykonany: ")))
        << planChanceLine(planned).toStdString();

    // Two of today's questions answered: the rest of the day's plan stays as it was.
    const int first = planned.todayQuestions[0];
    const int second = planned.todayQuestions[1];
    answers.push_back(answer(first, 0, true));
    answers.push_back(answer(second, 0, false, false, 1));
    const LearningOutlook later = learningOutlook(kGroups, answers, settings, kToday);
    EXPECT_EQ(later.todayQuestions, std::vector<int>(planned.todayQuestions.begin() + 2, planned.todayQuestions.end()));

    // An exam date gone by is no plan: the chance is for today, today's work the due list.
    const LearningOutlook past = learningOutlook(kGroups, answers, {90, 20, kToday.addDays(-1), 3}, kToday);
    EXPECT_FALSE(past.hasPlan);
    EXPECT_EQ(past.chanceDay, kToday);
    EXPECT_EQ(past.todayQuestions, past.dueToday);
    EXPECT_TRUE(planChanceLine(past).isEmpty());
}
