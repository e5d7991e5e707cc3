// The memory model, the chance of passing and the study plan measured on simulated
// candidates (LearnerSimulation.h) and on the sample history (SampleHistory.h).
// Prints every figure beside its goal:
//
//   build/bench/quizmaro-learning-sim [learners]
//
// Goals:
// - Prediction: the log loss of the predicted chance of a right answer at most
//   0.95 x that of the constant average and 0.75 x that of today's rule.
// - Efficiency: over 30 days, reaching a mean recall of 0.90 over the bank takes at
//   least 20 % fewer answers with "Powtórki na dziś" than with today's loop.
// - Readiness: the Brier score of "Szansa zdania" for the next test at most 0.85 x
//   that of the pass rate of the last five tests; calibration error at most 0.05.
// - Plan: 14 and 30 days before the exam with 15 minutes a day, the chance of passing
//   on the exam day at least 5 points above a fixed 90 % target and 15 above today's
//   loop.
#include "LearnerSimulation.h"
#include "SampleHistory.h"

#include "model/TestRules.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace qm;
using namespace qm::bench;

struct BankShape {
    const char* name;
    std::array<int, kGroupCount> sizes;
};
// The demo database's groups (data/baza.ini: 126 questions, 21 a group) and a bank
// the size of a real one.
const BankShape kBanks[] = {{"demo bank (126)", {21, 21, 21, 21, 21, 21}},
                            {"large bank (1000)", {150, 150, 200, 150, 200, 150}}};

double logLoss(double p, bool right)
{
    const double clipped = std::clamp(p, 1e-6, 1 - 1e-6);
    return -std::log(right ? clipped : 1 - clipped);
}

// Log loss of a set of answers under three predictors: the program's, the constant
// average and today's rule. The two baselines get their best probabilities, fitted
// on the very answers they are judged on.
struct PredictionScore {
    double model = 0, constant = 0, oldRule = 0, truth = 0;
    long long answers = 0;
};

PredictionScore scorePredictions(const std::vector<Prediction>& predictions)
{
    PredictionScore score;
    double right = 0;
    std::array<double, 3> stateRight {}, stateCount {};
    for (const Prediction& p : predictions) {
        right += p.right ? 1 : 0;
        stateRight[static_cast<size_t>(p.oldState)] += p.right ? 1 : 0;
        stateCount[static_cast<size_t>(p.oldState)] += 1;
    }
    const double n = static_cast<double>(predictions.size());
    for (const Prediction& p : predictions) {
        score.model += logLoss(p.model, p.right);
        score.truth += logLoss(p.truth, p.right);
        score.constant += logLoss(right / n, p.right);
        const auto s = static_cast<size_t>(p.oldState);
        score.oldRule += logLoss(stateRight[s] / stateCount[s], p.right);
    }
    score.model /= n;
    score.constant /= n;
    score.oldRule /= n;
    score.truth /= n;
    score.answers = static_cast<long long>(predictions.size());
    return score;
}

// The prior's weight k: the log loss of every first answer, predicted by the prior
// from the group's answers before it, for each k and for three ways of counting
// the group's answers.
const double kPriorWeights[] = {0, 1, 2, 3, 5, 7, 10, 14, 20, 30, 50, 100};
enum PriorBasis {
    FirstAnswers,  // first answers, tests and checks (the program's)
    TestFirstAnswers,  // first answers in tests only
    TestAnswers,  // every test answer
    kPriorBases
};
const char* const kPriorBasisNames[] = {"first answers, tests and checks", "first answers in tests",
                                        "every test answer"};

std::array<std::vector<double>, kPriorBases> priorLosses(const std::vector<Prediction>& predictions)
{
    std::array<std::vector<double>, kPriorBases> losses;
    for (auto& l : losses)
        l.assign(std::size(kPriorWeights), 0.0);
    long long n = 0;
    for (const Prediction& p : predictions) {
        if (!p.first)
            continue;
        ++n;
        const int counts[kPriorBases][2] = {
            {p.allFirst, p.allFirstWrong}, {p.testFirst, p.testFirstWrong}, {p.tests, p.testsWrong}};
        for (size_t b = 0; b < kPriorBases; ++b) {
            for (size_t k = 0; k < std::size(kPriorWeights); ++k) {
                const double right = counts[b][0] - counts[b][1];
                const double prior = (right + kPriorWeights[k] * kGuessChance) / (counts[b][0] + kPriorWeights[k]);
                losses[b][k] += logLoss(counts[b][0] + kPriorWeights[k] > 0 ? prior : kGuessChance, p.right);
            }
        }
    }
    for (auto& l : losses)
        for (double& v : l)
            v /= static_cast<double>(std::max<long long>(n, 1));
    return losses;
}

void printPriorLosses(const char* source, const std::vector<Prediction>& predictions)
{
    const auto losses = priorLosses(predictions);
    std::printf("  prior weight k on %s (log loss of first answers):\n", source);
    for (size_t b = 0; b < kPriorBases; ++b) {
        std::printf("    %-32s", kPriorBasisNames[b]);
        size_t best = 0;
        for (size_t k = 0; k < std::size(kPriorWeights); ++k) {
            std::printf(" k=%g:%.4f", kPriorWeights[k], losses[b][k]);
            if (losses[b][k] < losses[b][best])
                best = k;
        }
        std::printf("  best k=%g\n", kPriorWeights[best]);
    }
}

void printPrediction(const char* source, const std::vector<Prediction>& predictions)
{
    const PredictionScore s = scorePredictions(predictions);
    std::printf("  prediction on %s, %lld answers: log loss model %.4f, constant %.4f (ratio %.3f, goal <= 0.95), "
                "today's rule %.4f (ratio %.3f, goal <= 0.75); the truth itself %.4f (ratio to today's rule %.3f)\n",
                source, s.answers, s.model, s.constant, s.model / s.constant, s.oldRule, s.model / s.oldRule, s.truth,
                s.truth / s.oldRule);
    // Where the losses come from: first answers (the prior), a second answer the
    // same day, and answers on a later day (the memory model proper).
    const char* const kinds[] = {"first answers", "again the same day", "on a later day"};
    for (int kind = 0; kind < 3; ++kind) {
        std::vector<Prediction> part;
        for (const Prediction& p : predictions) {
            if ((p.first ? 0 : p.sameDay ? 1 : 2) == kind)
                part.push_back(p);
        }
        if (part.empty())
            continue;
        double right = 0, predicted = 0;
        for (const Prediction& p : part) {
            right += p.right ? 1 : 0;
            predicted += p.model;
        }
        const PredictionScore k = scorePredictions(part);
        std::printf(
            "    %-20s %7lld answers, right %.3f, predicted %.3f: model %.4f, constant %.4f, today's rule %.4f, "
            "truth %.4f\n",
            kinds[kind], k.answers, right / k.answers, predicted / k.answers, k.model, k.constant, k.oldRule, k.truth);
    }
}

// Learners of one bank, each with a seed of its own, so that every study mode
// meets the very same candidates.
SimLearner learner(const SimBank& bank, int index)
{
    std::mt19937_64 seed(1000 + static_cast<unsigned>(index));
    return SimLearner(bank, seed);
}

// Prediction and the prior: 30 days, each day studied with 80 % chance; half the
// candidates keep to today's loop (two tests and their mistakes), half to the due
// questions with a test every other day.
std::vector<Prediction> predictionRun(const SimBank& bank, int learners)
{
    std::vector<Prediction> predictions;
    for (int l = 0; l < learners; ++l) {
        SimLearner candidate = learner(bank, l);
        candidate.onAnswer = [&](const Prediction& p) { predictions.push_back(p); };
        std::bernoulli_distribution studies(0.8);
        for (int day = 0; day < 30; ++day) {
            double time = day + 0.75;
            if (!studies(candidate.random()))
                continue;
            if (l % 2 == 0) {
                todaysLoop(candidate, time, 2, 1e9);
            } else {
                if (day % 2 == 0)
                    takeTest(candidate, time);
                dueSession(candidate, time, {}, 1e9);
            }
        }
    }
    return predictions;
}

// The sample history, answer by answer in time order, as the program would replay
// it: its tests as SampleHistory records them, and its checks drawn alike (a
// random question, right seven times in ten).
std::vector<Prediction> sampleHistoryRun()
{
    SimBank bank;
    bank.sizes = {100, 100, 100, 100, 100, 100};
    std::vector<MemoryState> states(kSampleQuestionCount + 1);
    std::vector<int> lastWrong(kSampleQuestionCount + 1, -1);
    std::array<int, kGroupCount> allFirst {}, allFirstWrong {}, testFirst {}, testFirstWrong {}, tests {},
        testsWrong {};
    std::vector<Prediction> predictions;
    const auto record = [&](int question, qint64 seconds, bool right, bool inTest) {
        const auto q = static_cast<size_t>(question);
        const auto g = static_cast<size_t>((question - 1) / 100);
        const QDate day = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date();
        Prediction p;
        p.first = states[q].isNew();
        p.model = p.first ? priorRightChance(allFirst[g], allFirstWrong[g]) : rightAnswerChance(recall(states[q], day));
        p.oldState = p.first ? 0 : lastWrong[q] == 1 ? 1 : 2;
        p.inTest = inTest;
        p.group = static_cast<int>(g);
        p.testFirst = testFirst[g];
        p.testFirstWrong = testFirstWrong[g];
        p.allFirst = allFirst[g];
        p.allFirstWrong = allFirstWrong[g];
        p.tests = tests[g];
        p.testsWrong = testsWrong[g];
        p.truth = inTest ? 0.875 : 0.7;  // SampleHistory's rates: every answer stands alone
        p.right = right;
        predictions.push_back(p);
        if (p.first) {
            ++allFirst[g];
            allFirstWrong[g] += right ? 0 : 1;
            testFirst[g] += inTest ? 1 : 0;
            testFirstWrong[g] += inTest && !right ? 1 : 0;
        }
        tests[g] += inTest ? 1 : 0;
        testsWrong[g] += inTest && !right ? 1 : 0;
        states[q] = review(states[q], {day, right});
        lastWrong[q] = right ? 0 : 1;
    };
    std::mt19937 random(2012);
    std::uniform_int_distribution<int> question(1, kSampleQuestionCount);
    std::bernoulli_distribution checkRight(0.7);
    for (int i = 0; i < kSampleTests; ++i) {
        const qint64 start = kSampleFirstStart + qint64(i) * 86'400;
        const TestRecord test = sampleTest(random, start);
        if (test.errors) {
            for (int p = 1; p <= kTestLength; ++p) {
                const TestPositionRecord& position = test.positions[static_cast<size_t>(p)];
                record(position.question, start, position.right.value_or(false), true);
            }
        }
        for (int c = 0; c < kSampleChecks / kSampleTests; ++c)
            record(question(random), start + 3600 + c, checkRight(random), false);
    }
    return predictions;
}

// Efficiency: the mean true recall over the bank at the start of each day, and the
// answers given before it, averaged over the candidates.
struct Curve {
    std::vector<double> recall, answers;
};

template <typename Study>
Curve efficiencyRun(const SimBank& bank, int learners, Study study)
{
    Curve curve {std::vector<double>(31, 0.0), std::vector<double>(31, 0.0)};
    for (int l = 0; l < learners; ++l) {
        SimLearner candidate = learner(bank, l);
        for (int day = 0; day <= 30; ++day) {
            double time = day + 0.75;
            curve.recall[static_cast<size_t>(day)] += candidate.meanTrueRecall(time) / learners;
            curve.answers[static_cast<size_t>(day)] += static_cast<double>(candidate.answers()) / learners;
            if (day < 30)
                study(candidate, time);
        }
    }
    return curve;
}

// The answers given before the first day that starts with a mean recall of 0.90;
// negative when none of the 30 days does.
double answersToReach(const Curve& curve, double recall)
{
    for (size_t d = 0; d < curve.recall.size(); ++d) {
        if (curve.recall[d] >= recall)
            return curve.answers[d];
    }
    return -1;
}

void efficiency(const SimBank& bank, int learners)
{
    const Curve due = efficiencyRun(bank, learners, [](SimLearner& c, double& t) { dueSession(c, t, {}, 1e9); });
    const double dueAnswers = answersToReach(due, 0.9);
    std::printf("  efficiency: \"Powtórki na dziś\" (target 90 %%, 20 new a day): %s%.0f answers (day-30 recall %.3f, "
                "%.0f answers)\n",
                dueAnswers < 0 ? "not reached in 30 days; " : "mean recall 0.90 after ", std::max(0.0, dueAnswers),
                due.recall.back(), due.answers.back());
    double bestLoop = -1;
    for (int tests = 1; tests <= 4; ++tests) {
        const Curve loop =
            efficiencyRun(bank, learners, [tests](SimLearner& c, double& t) { todaysLoop(c, t, tests, 1e9); });
        const double answers = answersToReach(loop, 0.9);
        std::printf("    today's loop, %d test(s) a day and the review of mistakes: %s%.0f answers (day-30 recall "
                    "%.3f, %.0f answers)\n",
                    tests, answers < 0 ? "not reached in 30 days; " : "mean recall 0.90 after ",
                    answers < 0 ? 0.0 : answers, loop.recall.back(), loop.answers.back());
        if (answers > 0 && (bestLoop < 0 || answers < bestLoop))
            bestLoop = answers;
    }
    const Curve more = efficiencyRun(bank, learners, [](SimLearner& c, double& t) {
        dueSession(c, t, {0.9, 50}, 1e9);
    });
    std::printf("    \"Powtórki na dziś\" with 50 new a day: %s%.0f answers (day-30 recall %.3f, %.0f answers)\n",
                answersToReach(more, 0.9) < 0 ? "not reached in 30 days; " : "mean recall 0.90 after ",
                std::max(0.0, answersToReach(more, 0.9)), more.recall.back(), more.answers.back());
    if (dueAnswers > 0 && bestLoop > 0)
        std::printf("    fewer answers than the best of today's loops: %.1f %% (goal >= 20 %%)\n",
                    100 * (1 - dueAnswers / bestLoop));
    else if (bestLoop < 0)
        std::printf("    none of today's loops reaches it in 30 days\n");
}

// Readiness: before each day's test (from the second on, where the chance is
// shown), the chance of passing and the pass rate of the last five tests, against
// the test's outcome.
void readiness(const SimBank& bank, int learners, int days)
{
    double brierModel = 0, brierRate = 0;
    long long n = 0;
    std::array<double, 5> binPredicted {}, binPassed {}, binCount {};
    for (int l = 0; l < learners; ++l) {
        SimLearner candidate = learner(bank, l);
        std::vector<bool> passed;
        for (int day = 0; day < days; ++day) {
            double time = day + 0.75;
            const QDate date = dateOf(time);
            std::optional<double> chance;
            if (!passed.empty() && enoughForPassChance(candidate.answeredQuestions()))
                chance = passChance(candidate.modelChances(date)).pass;
            const bool pass = isPassed(takeTest(candidate, time));
            if (chance) {
                const size_t last = std::min<size_t>(5, passed.size());
                const double rate = static_cast<double>(std::count(passed.end() - static_cast<std::ptrdiff_t>(last),
                                                                   passed.end(), true))
                    / static_cast<double>(last);
                brierModel += std::pow(*chance - (pass ? 1 : 0), 2);
                brierRate += std::pow(rate - (pass ? 1 : 0), 2);
                const auto bin = static_cast<size_t>(std::min(4.0, std::floor(*chance * 5)));
                binPredicted[bin] += *chance;
                binPassed[bin] += pass ? 1 : 0;
                binCount[bin] += 1;
                ++n;
            }
            passed.push_back(pass);
            // Half keep to today's loop after the test, half to the due questions.
            if (l % 2 == 0)
                reviewMistakes(candidate, time, 1e9);
            else
                dueSession(candidate, time, {}, 20 * 60);
        }
    }
    double calibration = 0;
    std::printf("  readiness, %d days, %lld tests predicted:", days, n);
    for (size_t b = 0; b < 5; ++b) {
        if (binCount[b] > 0) {
            calibration += std::abs(binPredicted[b] - binPassed[b]) / static_cast<double>(n);
            std::printf(" [%.1f-%.1f) %.0f tests pred %.3f passed %.3f;", b / 5.0, (b + 1) / 5.0, binCount[b],
                        binPredicted[b] / binCount[b], binPassed[b] / binCount[b]);
        }
    }
    std::printf(
        "\n    Brier chance %.4f, last five tests %.4f (ratio %.3f, goal <= 0.85); calibration error %.4f (goal "
        "<= 0.05)\n",
        brierModel / n, brierRate / n, brierModel / brierRate, calibration);
}

// Plan: the true chance of passing on the exam day, each candidate studying 15
// minutes a day from today to the day before.
void plan(const SimBank& bank, int learners)
{
    constexpr int kMinutes = 15;
    for (int daysLeft : {14, 30}) {
        const QDate exam = dateOf(daysLeft);
        const double examTime = daysLeft + 0.4;
        double planned = 0, fixed = 0, loop = 0, predicted = 0;
        for (int l = 0; l < learners; ++l) {
            SimLearner a = learner(bank, l), b = learner(bank, l), c = learner(bank, l);
            for (int day = 0; day < daysLeft; ++day) {
                double ta = day + 0.75, tb = ta, tc = ta;
                planSession(a, ta, exam, kMinutes);
                dueSession(b, tb, {}, kMinutes * 60);
                todaysLoop(c, tc, 10, kMinutes * 60);
            }
            planned += a.truePassChance(examTime) / learners;
            fixed += b.truePassChance(examTime) / learners;
            loop += c.truePassChance(examTime) / learners;
            predicted += passChance(a.modelChances(exam)).pass / learners;
        }
        std::printf("  plan, %d days, %d min a day: exam-day chance with the plan %.3f (the program predicts %.3f), "
                    "fixed 90 %% target %.3f (+%.1f points, goal >= 5), today's loop %.3f (+%.1f points, goal >= 15)\n",
                    daysLeft, kMinutes, planned, predicted, fixed, 100 * (planned - fixed), loop,
                    100 * (planned - loop));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int learners = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    // A second argument runs one part only: prediction, efficiency, readiness, plan.
    const std::string only = argc > 2 ? argv[2] : "";
    const auto runs = [&](const char* part) { return only.empty() || only == part; };
    for (const BankShape& shape : kBanks) {
        std::mt19937_64 random(42);
        const SimBank bank = makeBank(shape.sizes, random);
        const int n = bank.size() > 200 ? std::max(1, learners / 4) : learners;
        std::printf("%s, %d learners\n", shape.name, n);
        std::fflush(stdout);
        if (runs("prediction")) {
            const std::vector<Prediction> predictions = predictionRun(bank, n);
            printPrediction("simulated learners", predictions);
            printPriorLosses("simulated learners", predictions);
        }
        if (runs("efficiency"))
            efficiency(bank, n);
        if (runs("readiness"))
            readiness(bank, n, bank.size() > 200 ? 120 : 30);
        if (runs("plan"))
            plan(bank, n);
        std::fflush(stdout);
    }
    if (!runs("prediction"))
        return 0;
    std::printf("sample history (bench/SampleHistory: %d tests, %d checks)\n", kSampleTests, kSampleChecks);
    const std::vector<Prediction> sample = sampleHistoryRun();
    printPrediction("the sample history", sample);
    printPriorLosses("the sample history", sample);
    return 0;
}
