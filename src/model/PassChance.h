#pragma once

#include "base/QuestionDatabase.h"
#include "model/TestRules.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace qm {

// "Szansa zdania": the probability of passing the real test. A test draws its
// quota of questions from each group, every question of the group equally likely
// and none twice, and passes with at most kAllowedErrors wrong. Each question's
// chance of a right answer is an input: its predicted recall (on the exam date, or
// now) through rightAnswerChance, or the group's prior for a question never
// answered (priorRightChance below).
//
// Computed exactly, not sampled: per group, a dynamic programme over the group's
// questions counts, for every number of drawn questions, the weight of every
// number of wrong answers among them up to the allowed number; the groups' error
// counts are then added up. Linear in the bank.

// The exam the chance is computed for.
struct ExamRules {
    std::array<int, kGroupCount> quotas = kGroupQuotas;
    int allowedErrors = kAllowedErrors;
};

// Every question's chance of a right answer, group by group (any order within a
// group). A group holding fewer questions than its quota cannot be drawn, and a
// test that cannot be drawn cannot be passed: the chance is then 0.
using GroupChances = std::array<std::vector<double>, kGroupCount>;

// What a group adds to a test, as the results window tells it: the chance that
// every question drawn from it is answered right, and the wrong answers to expect
// from it (the quota times the group's mean chance of a wrong answer): both read
// at once by a candidate, where a share of the chance of passing would not be.
struct GroupOutlook {
    double noErrorChance = 0;
    double expectedErrors = 0;
};

struct PassChance {
    double pass = 0;
    std::array<GroupOutlook, kGroupCount> groups {};
};
PassChance passChance(const GroupChances& chances, const ExamRules& rules = {});

// What mastering each question would add to the chance of passing: for question i
// of group g, gains[g][i] is the chance with that question certain to be answered
// right minus the chance now. The chance is linear in each question's own chance,
// so this is (1 - p) times its derivative, which comes for every question of a
// group at once by taking the question back out of the group's programme: linear
// in the bank, where recomputing the chance per question would be quadratic.
GroupChances masteryGains(const GroupChances& chances, const ExamRules& rules = {});

// Derivatives of the chance of passing by each question's chance of a right
// answer (same layout). The change of one question's chance by dp changes the
// chance of passing by exactly derivative * dp.
GroupChances passDerivatives(const GroupChances& chances, const ExamRules& rules = {});

// A question of the bank with what it would gain, as "what to study next" lists it.
struct StudyPick {
    int group = 0;
    int index = 0;  // within the group's list of chances
    double gain = 0;
};
inline constexpr int kStudyPicks = 10;
// The questions whose mastery would raise the chance most, most first (ties in
// group and index order); never one that would raise it by nothing.
std::vector<StudyPick> bestToStudy(const GroupChances& chances, int count = kStudyPicks, const ExamRules& rules = {});

// The chance of a right answer for a question never answered: the group's rate of
// right first answers in tests (answers to questions the user had never answered
// before, in a test: these stand for the unseen questions, where the rate of all
// test answers would count the questions already learned), shrunk towards a guess
// among the seven answer sets:
//
//   prior = (right + k / 7) / (answers + k),  k = kPriorPseudoAnswers
//
// k is the weight of the guess, in answers: with no first answer the prior is a
// guess, after k of them it is halfway between the guess and the group's rate.
// k = 5 gave the lowest log loss on first answers (each predicted from the
// group's first answers before it) for the simulated learners of
// bench/LearnerSimulation, on the demo-sized bank and on a bank of 1,000 questions
// alike (0.678 and 0.644; k = 3 and k = 7 within 0.1 %). The sample history of
// bench/SampleHistory answers every question right at one fixed rate, with no
// memory to shrink towards a guess for, and prefers k = 1 (0.453; 0.489 at k = 5).
// Counting every test answer of the group instead of first answers did worse
// there (best 0.685 and 0.651): it counts the questions already learned.
inline constexpr double kPriorPseudoAnswers = 5;
double priorRightChance(int firstAnswers, int firstAnswersWrong);

// When the chance is not shown: until every group holds at least as many answered
// questions as a test draws from it (what one whole test gives), most questions of
// some group stand on a prior from a handful of answers or on a bare guess, and the
// figure would be mostly guesswork.
bool enoughForPassChance(const std::array<int, kGroupCount>& answeredQuestions, const ExamRules& rules = {});

// The figure as shown, always with what it stands on: "87% (na podstawie 240
// odpowiedzi)", or "za mało odpowiedzi" when it is not shown. `answers` counts
// the scored answers the states were replayed from.
QString passChanceText(std::optional<double> chance, long long answers);
inline const QString kTooFewAnswers = QStringLiteral("za mało odpowiedzi");

}  // namespace qm
