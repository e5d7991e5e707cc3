#pragma once

#include "model/MemoryModel.h"
#include "model/PassChance.h"
#include "model/StudyPlan.h"

#include <QDate>

#include <array>
#include <functional>
#include <random>
#include <vector>

namespace qm::bench {

// Simulated candidates, to measure the memory model, the chance of passing and the
// study plan against a truth the program cannot see.
//
// The truth is deliberately not the program's model: a stretched-exponential
// forgetting curve R = 0.9 ^ ((t / h) ^ beta) with a shape beta of the learner's own
// (0.45..0.85; the program's curve is a power law with one fixed decay), a memory
// that grows after a successful recall by a factor that depends on how hard the
// recall was (1 + G (1 - R) ^ 0.7, with lognormal noise at every step), falls to a
// third after a lapse, and a part of every group known before any study. A
// candidate who does not recall the answer guesses one of the seven answer sets,
// and now and then slips on an answer they know.

struct SimBank {
    std::array<int, kGroupCount> sizes {};
    std::vector<int> group;  // per question (0-based question index)
    std::vector<double> hardness;  // 1 = average; scales how fast a question is learned
    std::vector<double> seconds;  // the typical time to answer it

    int size() const { return static_cast<int>(group.size()); }
};
SimBank makeBank(const std::array<int, kGroupCount>& sizes, std::mt19937_64& random);

// Day 0 of every simulation, and the date of a moment (in days since day 0).
QDate dateOf(double time);

// One answer as the prediction measures see it, recorded before the answer changed
// anything.
struct Prediction {
    double truth = 0;  // the simulation's own chance, which no predictor can beat on average
    double model = 0;  // the program's chance of a right answer (recall with the guess, or the prior)
    int oldState = 0;  // today's rule: 0 never answered, 1 in the review of mistakes, 2 out of it
    bool first = false;
    bool sameDay = false;  // answered before on the same date
    bool inTest = false;
    int group = 0;
    // The group's first answers before this one: in tests, in tests and checks, and
    // every test answer.
    int testFirst = 0, testFirstWrong = 0, allFirst = 0, allFirstWrong = 0, tests = 0, testsWrong = 0;
    bool right = false;
};

class SimLearner {
public:
    SimLearner(const SimBank& bank, std::mt19937_64& random);

    // The truth.
    double trueRecall(int q, double time) const;
    double trueRightChance(int q, double time) const;
    double meanTrueRecall(double time) const;
    double truePassChance(double time) const;

    // Answers question q at `time` and moves the time on by the seconds it took.
    bool answer(int q, double& time, bool inTest);

    // What the program knows: the history replayed.
    const MemoryState& state(int q) const { return m_states[static_cast<size_t>(q)]; }
    // The prior of a question never answered, from the group's first answers.
    double prior(int group) const;
    double expectedSeconds(int q) const;  // 0 while never answered
    double modelRightChance(int q, const QDate& day) const;
    GroupChances modelChances(const QDate& day) const;
    std::array<int, kGroupCount> answeredQuestions() const;
    bool lastWrong(int q) const { return m_lastWrong[static_cast<size_t>(q)]; }
    long long answers() const { return m_answers; }
    const SimBank& bank() const { return m_bank; }
    std::mt19937_64& random() { return m_random; }

    std::function<void(const Prediction&)> onAnswer;

private:
    struct Memory {
        bool learned = false;
        double h = 0;  // days until recall falls to 0.9
        double last = 0;
    };
    const SimBank& m_bank;
    std::mt19937_64 m_random;
    double m_ability = 1;
    double m_shape = 0.6;
    double m_speed = 1;
    double m_slip = 0.02;
    std::vector<Memory> m_truth;

    std::vector<MemoryState> m_states;
    std::vector<bool> m_lastWrong;
    std::vector<double> m_secondsSum;
    std::array<int, kGroupCount> m_testFirst {}, m_testFirstWrong {}, m_allFirst {}, m_allFirstWrong {}, m_tests {},
        m_testsWrong {};
    long long m_answers = 0;
};

// The study modes compared. Each answers at `time` and moves it on; each stops when
// `seconds` of answering are spent (a question begun is finished).

// A test as the test window draws it; returns the number of wrong answers.
int takeTest(SimLearner& learner, double& time);
// Today's review of mistakes: every question whose latest answer was wrong, again
// and again until each is answered right once.
void reviewMistakes(SimLearner& learner, double& time, double seconds);
// Today's loop: `tests` tests a day, each followed by the review of mistakes.
void todaysLoop(SimLearner& learner, double& time, int tests, double seconds);
// "Powtórki na dziś": the questions due, a wrong one again until right.
void dueSession(SimLearner& learner, double& time, const DueSettings& settings, double seconds);
// The plan's questions of the day.
void planSession(SimLearner& learner, double& time, const QDate& exam, int minutesPerDay);

}  // namespace qm::bench
