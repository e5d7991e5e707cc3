/*
 * Simulates learners who study the question bank, so that the program's memory model can be
 * compared with a hidden "true" memory. makeBank lays out each group's questions one after another
 * with a hardness and a typical answer time. A SimLearner keeps two records per question: its own
 * hidden memory, and the MemoryState the program would hold. answer() updates both, reporting
 * through onAnswer the model's and the truth's chance of a right answer before the answer is
 * counted. The session functions drive answer() and advance a shared time, counted in days, that
 * callers pass by reference.
 */
#include "LearnerSimulation.h"

#include <algorithm>
#include <cmath>

namespace qm::bench {

namespace {

constexpr double kSecondsPerDay = 86'400;

// exp of a zero-mean normal has median 1, so the result works as a multiplicative noise factor
// around 1; sigma 0.5 gives factors mostly within about 0.37 to 2.7.
double lognormal(std::mt19937_64& random, double sigma)
{
    return std::exp(std::normal_distribution<double>(0, sigma)(random));
}

double uniform(std::mt19937_64& random, double low, double high)
{
    return std::uniform_real_distribution<double>(low, high)(random);
}

bool chance(std::mt19937_64& random, double p)
{
    return std::uniform_real_distribution<double>(0, 1)(random) < p;
}

}  // namespace

// Question indices are assigned group by group, so group g occupies a contiguous range starting at
// the sum of the earlier sizes; takeTest depends on this order.
SimBank makeBank(const std::array<int, kGroupCount>& sizes, std::mt19937_64& random)
{
    SimBank bank;
    bank.sizes = sizes;
    for (int g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < sizes[static_cast<size_t>(g)]; ++i) {
            bank.group.push_back(g);
            bank.hardness.push_back(lognormal(random, 0.5));
            bank.seconds.push_back(uniform(random, 12, 45));
        }
    }
    return bank;
}

// Time 0 is a fixed first day; time 2.7 falls on that day plus 2, because the fraction is floored
// away.
QDate dateOf(double time)
{
    return QDate(2024, 1, 1).addDays(static_cast<qint64>(std::floor(time)));
}

// The learner draws one seed from the caller's generator and uses its own engine from then on, so
// each learner's draws do not depend on how many draws the others make.
SimLearner::SimLearner(const SimBank& bank, std::mt19937_64& random)
    : m_bank(bank)
    , m_random(random())
    , m_truth(static_cast<size_t>(bank.size()))
    , m_states(static_cast<size_t>(bank.size()))
    , m_lastWrong(static_cast<size_t>(bank.size()), false)
    , m_secondsSum(static_cast<size_t>(bank.size()), 0.0)
{
    m_ability = lognormal(m_random, 0.35);
    m_shape = uniform(m_random, 0.45, 0.85);
    m_speed = lognormal(m_random, 0.2);
    m_slip = uniform(m_random, 0.01, 0.04);
    std::array<double, kGroupCount> known {};
    for (double& k : known)
        k = uniform(m_random, 0.05, 0.5);
    // Each question is already known with its group's chance (0.05 to 0.5). Known questions get a
    // stability of about 20 days and a last study up to 60 days before time 0.
    for (size_t q = 0; q < m_truth.size(); ++q) {
        if (chance(m_random, known[static_cast<size_t>(bank.group[q])])) {
            m_truth[q].learned = true;
            m_truth[q].h = 20 * lognormal(m_random, 0.7);
            m_truth[q].last = -uniform(m_random, 0, 60);
        }
    }
}

// Recall is 0.9 when the elapsed time equals h. With shape 0.5, four times h gives 0.9^2 = 0.81,
// so recall decays more slowly than a plain exponential.
double SimLearner::trueRecall(int q, double time) const
{
    const Memory& m = m_truth[static_cast<size_t>(q)];
    if (!m.learned)
        return 0;
    return std::pow(0.9, std::pow(std::max(time - m.last, 0.0) / m.h, m_shape));
}

double SimLearner::trueRightChance(int q, double time) const
{
    const double known = trueRecall(q, time) * (1 - m_slip);
    return known + (1 - known) * kGuessChance;
}

double SimLearner::meanTrueRecall(double time) const
{
    double sum = 0;
    for (int q = 0; q < m_bank.size(); ++q)
        sum += trueRecall(q, time);
    return sum / m_bank.size();
}

// This uses the same passChance as the model, but fed with the hidden chances, so the two pass
// figures can be compared directly.
double SimLearner::truePassChance(double time) const
{
    GroupChances chances;
    for (int q = 0; q < m_bank.size(); ++q)
        chances[static_cast<size_t>(m_bank.group[static_cast<size_t>(q)])].push_back(trueRightChance(q, time));
    return passChance(chances).pass;
}

bool SimLearner::answer(int q, double& time, bool inTest)
{
    const auto i = static_cast<size_t>(q);
    const auto g = static_cast<size_t>(m_bank.group[i]);
    const QDate day = dateOf(time);
    Prediction p;
    p.model = modelRightChance(q, day);
    p.truth = trueRightChance(q, time);
    // sameDay compares with the model's last review day, not the hidden time. oldState is 0 for a
    // new question, 1 if the last answer was wrong and 2 if it was right.
    p.first = m_states[i].isNew();
    p.sameDay = !p.first && m_states[i].lastReview >= day;
    p.oldState = p.first ? 0 : m_lastWrong[i] ? 1 : 2;
    p.inTest = inTest;
    p.group = static_cast<int>(g);
    p.testFirst = m_testFirst[g];
    p.testFirstWrong = m_testFirstWrong[g];
    p.allFirst = m_allFirst[g];
    p.allFirstWrong = m_allFirstWrong[g];
    p.tests = m_tests[g];
    p.testsWrong = m_testsWrong[g];

    // The truth answers.
    Memory& m = m_truth[i];
    const double r = trueRecall(q, time);
    const bool recalled = chance(m_random, r);
    // When the learner recalls and does not slip, the guess draw is skipped, so how many random
    // numbers one answer uses varies.
    const bool right = (recalled && !chance(m_random, m_slip)) || chance(m_random, kGuessChance);
    const double growth = m_ability / std::sqrt(m_bank.hardness[i]);
    const double firstMemory = 0.25 * m_ability / m_bank.hardness[i];
    if (!m.learned) {
        m.learned = true;
        m.h = firstMemory * lognormal(m_random, 0.4);
    } else if (recalled) {
        // Growth is largest when recall was low: at r = 0.9 the factor (1 - r)^0.7 is about 0.2,
        // at r = 0.5 about 0.62.
        m.h *= 1 + 10 * growth * std::pow(1 - r, 0.7) * lognormal(m_random, 0.4);
    } else {
        // A lapse cuts stability to a third, but never below 1.5 times a fresh question's first
        // memory.
        m.h = std::max(1.5 * firstMemory, m.h / 3) * lognormal(m_random, 0.4);
    }
    m.last = time;
    const double seconds = m_bank.seconds[i] * m_speed * lognormal(m_random, 0.25);
    time += seconds / kSecondsPerDay;

    // What the program records.
    p.right = right;
    // The callback sees the counters as they stood before this answer, so predictions never
    // include the answer they predict.
    if (onAnswer)
        onAnswer(p);
    if (p.first) {
        ++m_allFirst[g];
        m_allFirstWrong[g] += right ? 0 : 1;
        if (inTest) {
            ++m_testFirst[g];
            m_testFirstWrong[g] += right ? 0 : 1;
        }
    }
    if (inTest) {
        ++m_tests[g];
        m_testsWrong[g] += right ? 0 : 1;
    }
    m_states[i] = review(m_states[i], {day, right});
    m_lastWrong[i] = !right;
    m_secondsSum[i] += seconds;
    ++m_answers;
    return right;
}

double SimLearner::prior(int group) const
{
    const auto g = static_cast<size_t>(group);
    return priorRightChance(m_allFirst[g], m_allFirstWrong[g]);
}

double SimLearner::expectedSeconds(int q) const
{
    const MemoryState& s = m_states[static_cast<size_t>(q)];
    // This is the mean seconds per answer the model has seen; a question never answered counts as
    // 0.
    return s.reviews > 0 ? m_secondsSum[static_cast<size_t>(q)] / s.reviews : 0.0;
}

double SimLearner::modelRightChance(int q, const QDate& day) const
{
    const MemoryState& s = m_states[static_cast<size_t>(q)];
    return s.isNew() ? prior(m_bank.group[static_cast<size_t>(q)]) : rightAnswerChance(recall(s, day));
}

GroupChances SimLearner::modelChances(const QDate& day) const
{
    GroupChances chances;
    for (int q = 0; q < m_bank.size(); ++q)
        chances[static_cast<size_t>(m_bank.group[static_cast<size_t>(q)])].push_back(modelRightChance(q, day));
    return chances;
}

std::array<int, kGroupCount> SimLearner::answeredQuestions() const
{
    std::array<int, kGroupCount> answered {};
    for (int q = 0; q < m_bank.size(); ++q)
        answered[static_cast<size_t>(m_bank.group[static_cast<size_t>(q)])] +=
            m_states[static_cast<size_t>(q)].isNew() ? 0 : 1;
    return answered;
}

// Precondition: each group's quota must not exceed its size, because the first quota entries of
// the shuffled list are read.
int takeTest(SimLearner& learner, double& time)
{
    const SimBank& bank = learner.bank();
    int errors = 0;
    int first = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        std::vector<int> members(static_cast<size_t>(bank.sizes[static_cast<size_t>(g)]));
        for (size_t k = 0; k < members.size(); ++k)
            members[k] = first + static_cast<int>(k);
        first += bank.sizes[static_cast<size_t>(g)];
        std::shuffle(members.begin(), members.end(), learner.random());
        for (int k = 0; k < kGroupQuotas[static_cast<size_t>(g)]; ++k)
            errors += learner.answer(members[static_cast<size_t>(k)], time, true) ? 0 : 1;
    }
    return errors;
}

void reviewMistakes(SimLearner& learner, double& time, double seconds)
{
    // The review stops when every question has been answered right or the time is used up.
    // Questions not reached before the end stay wrong without being answered.
    const double end = time + seconds / kSecondsPerDay;
    std::vector<int> review;
    for (int q = 0; q < learner.bank().size(); ++q) {
        if (learner.lastWrong(q))
            review.push_back(q);
    }
    // Round after round over what is left; a right answer takes a question out.
    while (!review.empty() && time < end) {
        std::vector<int> left;
        for (int q : review) {
            if (time >= end || !learner.answer(q, time, false))
                left.push_back(q);
        }
        review = std::move(left);
    }
}

void todaysLoop(SimLearner& learner, double& time, int tests, double seconds)
{
    const double end = time + seconds / kSecondsPerDay;
    for (int t = 0; t < tests && time < end; ++t) {
        takeTest(learner, time);
        // Each review gets only what remains of the session, so a long test can leave no time for
        // reviewing.
        reviewMistakes(learner, time, std::max(0.0, (end - time) * kSecondsPerDay));
    }
}

void dueSession(SimLearner& learner, double& time, const DueSettings& settings, double seconds)
{
    const double end = time + seconds / kSecondsPerDay;
    const QDate day = dateOf(time);
    std::vector<QuestionMemory> memories(static_cast<size_t>(learner.bank().size()));
    for (int q = 0; q < learner.bank().size(); ++q)
        memories[static_cast<size_t>(q)] = {q, learner.state(q)};
    // Each answer updates the question's state at once, and the list follows.
    for (int answered = 0; time < end && answered < 2000; ++answered) {
        const std::vector<int> due = dueToday(memories, day, settings);
        if (due.empty())
            break;
        const int q = due.front();
        learner.answer(q, time, false);
        memories[static_cast<size_t>(q)].state = learner.state(q);
    }
}

void planSession(SimLearner& learner, double& time, const QDate& exam, int minutesPerDay)
{
    const SimBank& bank = learner.bank();
    std::vector<PlanQuestion> questions;
    for (int q = 0; q < bank.size(); ++q) {
        const int g = bank.group[static_cast<size_t>(q)];
        questions.push_back({q, g, learner.state(q), learner.prior(g), learner.expectedSeconds(q)});
    }
    // Only the first planned day is studied, and with no time limit; the caller's minutes per day
    // only shape the plan.
    const StudyPlan plan = planToExam(questions, dateOf(time), exam, minutesPerDay);
    if (plan.days.empty())
        return;
    for (int q : plan.days.front().questions)
        learner.answer(q, time, false);
}

}  // namespace qm::bench
