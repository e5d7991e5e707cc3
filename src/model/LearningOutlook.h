#pragma once

#include "base/QuestionDatabase.h"
#include "model/History.h"
#include "model/PassChance.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace qm {

// What the memory model makes of the history for the windows: today's reviews,
// the chance of passing with what it rests on, what to study next, the plan to the
// exam date and how far the questions are learned. Everything comes from the
// answers given on this machine; nothing is sent anywhere.

// The group (0..5) of each question 1..questionCount by the group starts, as the
// learning window's group list shows membership; -1 for a question outside every
// group. Index 0 is unused.
std::vector<int> questionGroups(const GroupStartArray& starts, int questionCount);

// A question counts as mastered once its memory holds for three weeks (stability,
// the days until its recall falls to 90 %) and its recall is at the target: one
// right answer today gives recall 1 but a stability of days, which is learning.
inline constexpr double kMasteredStability = 21;

// The chance of passing as it stood at the end of one day of answers.
struct ChancePoint {
    QDate day;
    double chance = 0;
    long long answers = 0;  // the answers it rested on
    bool operator==(const ChancePoint&) const = default;
};
// The chart keeps the latest days with answers.
inline constexpr int kChancePoints = 60;

// A question of "what to study next".
struct StudyQuestion {
    int question = 0;
    int group = 0;
    bool operator==(const StudyQuestion&) const = default;
};

struct LearningOutlook {
    QDate today;
    // The day the chance is computed for: the exam date when it is set and not
    // past, else today.
    QDate chanceDay;
    long long answers = 0;  // scored answers to questions of the database in use
    std::array<int, kGroupCount> answeredQuestions {};  // per group, questions with an answer
    std::array<long long, kGroupCount> groupAnswers {};  // per group, scored answers

    // "Powtórki na dziś": the questions due today, in the order to answer them.
    std::vector<int> dueToday;
    // The review of mistakes by the model's rule: the due questions that were ever
    // answered wrong. A wrong answer keeps a question here until its recall reaches
    // the target, not only until one right answer.
    std::vector<int> mistakes;

    // The chance of passing on chanceDay, its groups and the questions to study:
    // nullopt / empty while enoughForPassChance says the figure would be guesswork.
    std::optional<double> passChance;
    std::array<GroupOutlook, kGroupCount> groups {};
    std::vector<StudyQuestion> toStudy;  // most gain first

    // The plan to the exam date, when one is set: today's planned questions not
    // answered yet today, their expected time, and the chance on the exam day if
    // the plan is kept. Without a plan, today's work is dueToday.
    bool hasPlan = false;
    double chanceIfKept = 0;
    std::vector<int> todayQuestions;
    double todaySeconds = 0;

    std::vector<ChancePoint> chanceOverTime;  // oldest first

    int mastered = 0;
    int learning = 0;
    int fresh = 0;  // never answered
};

// `groups` from questionGroups; `answers` in the order given
// (HistoryStore::scoredAnswers), each dated by the user's local date.
LearningOutlook learningOutlook(const std::vector<int>& groups, const std::vector<ScoredAnswer>& answers,
                                const StudySettings& settings, const QDate& today);

// The texts the windows show, each saying what it rests on.
// "Na dziś: 18 pytań, około 9 minut".
QString todayWorkText(const LearningOutlook& outlook);
// "Szansa zdania: 87% (na podstawie 240 odpowiedzi)", with the exam date when the
// chance is for it; "Szansa zdania: za mało odpowiedzi" otherwise.
QString passChanceLine(const LearningOutlook& outlook);
// "Szansa zdania 10.01.2027, jeśli plan zostanie wykonany: 91% (...)"; empty without
// a plan or while the chance is not shown.
QString planChanceLine(const LearningOutlook& outlook);
// "Pytanie 17 (grupa ...)": a line of the questions to study.
QString studyLineText(const StudyQuestion& study);
// "Opanowane: 40, w nauce: 25, nowe: 61 (na podstawie 240 odpowiedzi)".
QString masteryText(const LearningOutlook& outlook);
// One line per group: its name, the chance of no error in it and the errors to
// expect, with its answers; "za mało odpowiedzi" while the chance is not shown.
QString groupChanceText(const LearningOutlook& outlook, int group);
// The same as the cells of the results window's group table: the group's name,
// the chance of no error, the errors to expect and its answers; the name alone
// while the chance is not shown.
QStringList groupChanceCells(const LearningOutlook& outlook, int group);
// The chart's words for screen readers: the first and the latest point, the
// highest and the lowest, and how many days it shows.
QString chanceOverTimeDescription(const std::vector<ChancePoint>& points);

}  // namespace qm
