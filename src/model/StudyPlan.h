#pragma once

#include "model/MemoryModel.h"
#include "model/PassChance.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qm {

// What to study: "Powtórki na dziś" (the questions due today) and the plan to the
// exam date. Both work on every question's memory state, replayed from the history.

struct QuestionMemory {
    int question = 0;
    MemoryState state;
};

struct DueSettings {
    double targetRecall = 0.9;  // a question is due once its predicted recall falls under this
    int newPerDay = 20;  // questions never answered, taken up each day
};

// The questions due on `today`, in the order to answer them: first those answered
// before whose predicted recall has fallen under the target, lowest recall first
// (ties in question order); then questions never answered, in question order, up
// to the daily number less those taken up today already.
//
// Recall is counted in whole days, so a question answered today has recall 1 until
// tomorrow whatever the answer. A question answered wrong today therefore stays due
// today until it is answered right (it comes after the others: it was just seen);
// from tomorrow on the model decides, and a question answered wrong keeps coming
// back until its recall stays at the target, not after one right answer.
std::vector<int> dueToday(const std::vector<QuestionMemory>& questions, const QDate& today,
                          const DueSettings& settings = {});

// A question as the plan sees it.
struct PlanQuestion {
    int question = 0;
    int group = 0;  // 0..5
    MemoryState state;
    double prior = kGuessChance;  // chance of a right answer while never answered
    double seconds = 0;  // expected time to answer; 0 when the history has no time for it
};
// A question with no answer time of its own is expected to take the mean time of
// the questions that have one: the user's own pace. With no answer time at all, a
// minute, which a question of the exam rarely needs (a test gives 90 seconds each):
// a plan that guessed too short would not fit into the minutes given.
inline constexpr double kDefaultAnswerSeconds = 60;
// The candidate's usual time for an answer: the mean of the questions whose own time
// the history knows, else kDefaultAnswerSeconds. A question without a time of its
// own is counted at this pace.
double usualAnswerSeconds(const std::vector<PlanQuestion>& questions);

struct PlanDay {
    QDate day;
    std::vector<int> questions;  // in the order picked, best first
    double seconds = 0;
};

struct StudyPlan {
    std::vector<PlanDay> days;  // today up to the day before the exam
    double chanceIfKept = 0;  // on the exam day, after every planned day
    double chanceWithoutStudy = 0;  // on the exam day, studying nothing more
};

// The plan to the exam: each day from `today` to the day before `exam`, the
// questions with the largest gain in the chance of passing on the exam day per
// expected second of answering, as many as fit into the day's minutes (a question
// that does not fit is passed over for a shorter one; never over the time).
//
// The gain of answering a question on a day: with its chance of a right answer
// that day it grades Good, else Again; the two states it may be left in give its
// chance on the exam day, and their expectation less its chance now, times the
// derivative of the chance of passing by that question (exact for one question, as
// the chance is linear in each). Days are planned one after another: after each,
// every planned question is in either of its two states, with their chances as
// weights (a few of the likeliest branches kept per question), and the next day
// is picked from there. The chance on the exam day comes from the same branches.
StudyPlan planToExam(const std::vector<PlanQuestion>& questions, const QDate& today, const QDate& exam,
                     int minutesPerDay, const ExamRules& rules = {});

// "Na dziś: 18 pytań, około 9 minut": the day's questions and its time in whole
// minutes, at least one when there is anything to do; "Na dziś: 0 pytań" otherwise.
QString todayText(int questions, double seconds);

}  // namespace qm
