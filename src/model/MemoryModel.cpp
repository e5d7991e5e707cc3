#include "model/MemoryModel.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// The model's grades; the program uses only these two.
constexpr int kAgain = 1;
constexpr int kGood = 3;
constexpr int kEasy = 4;

// Bounds of the reference implementation: a stability is kept within a thousandth
// of a day and a hundred years, and a first stability is at least a tenth of a day.
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;
constexpr double kMinFirstStability = 0.1;

double clampStability(double s)
{
    return std::clamp(s, kMinStability, kMaxStability);
}

// D0(G) = w4 - e^(w5 (G - 1)) + 1.
double firstDifficulty(int grade, const MemoryWeights& w)
{
    return w[4] - std::exp((grade - 1) * w[5]) + 1;
}

// A Good lowers nothing, an Again raises the difficulty by w6, damped linearly as
// it nears 10; then the result reverts by w7 towards the first difficulty of Easy.
double nextDifficulty(double d, int grade, const MemoryWeights& w)
{
    const double delta = -w[6] * (grade - kGood);
    const double damped = d + delta * (10 - d) / 9;
    const double reverted = w[7] * firstDifficulty(kEasy, w) + (1 - w[7]) * damped;
    return std::clamp(reverted, 1.0, 10.0);
}

// A second answer on the same date: S' = S * S^-w19 * e^(w17 (G - 3 + w18)); a
// right answer never lowers the stability.
double sameDayStability(double s, int grade, const MemoryWeights& w)
{
    double growth = std::pow(s, -w[19]) * std::exp(w[17] * (grade - kGood + w[18]));
    if (grade >= kGood)
        growth = std::max(growth, 1.0);
    return clampStability(s * growth);
}

// Recalled after t > 0 days: S' = S (1 + e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1)).
// The harder the recall (low R), the more the stability grows.
double recallStability(double d, double s, double r, const MemoryWeights& w)
{
    return clampStability(s * (1 + std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) * (std::exp((1 - r) * w[10]) - 1)));
}

// Forgotten after t > 0 days: S' = w11 D^-w12 ((S + 1)^w13 - 1) e^(w14 (1 - R)), and
// never above S / e^(w17 w18), the stability a same-day Again would leave, so that
// a lapse after a day cannot leave more than a lapse the same day.
double lapseStability(double d, double s, double r, const MemoryWeights& w)
{
    const double forgotten =
        clampStability(w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp((1 - r) * w[14]));
    return std::min(std::max(s / std::exp(w[17] * w[18]), kMinStability), forgotten);
}

}  // namespace

MemoryState review(const MemoryState& state, const Review& answer, const MemoryWeights& w)
{
    const int grade = answer.right ? kGood : kAgain;
    MemoryState next = state;
    if (state.isNew()) {
        next.stability = std::max(w[static_cast<size_t>(grade - 1)], kMinFirstStability);
        next.difficulty = std::clamp(firstDifficulty(grade, w), 1.0, 10.0);
        next.firstReview = answer.day;
        next.lastReview = answer.day;
    } else {
        const double days = std::max<qint64>(state.lastReview.daysTo(answer.day), 0);
        const double s = state.stability;
        const double d = state.difficulty;
        if (days == 0)
            next.stability = sameDayStability(s, grade, w);
        else if (grade == kAgain)
            next.stability = lapseStability(d, s, forgettingCurve(days, s, w), w);
        else
            next.stability = recallStability(d, s, forgettingCurve(days, s, w), w);
        next.difficulty = nextDifficulty(d, grade, w);
        next.lastReview = std::max(state.lastReview, answer.day);
    }
    ++next.reviews;
    next.lapses += answer.right ? 0 : 1;
    next.lastRight = answer.right;
    return next;
}

MemoryState replay(std::vector<Review> answers, const MemoryWeights& w)
{
    const auto byDay = [](const Review& a, const Review& b) { return a.day < b.day; };
    if (!std::is_sorted(answers.begin(), answers.end(), byDay))
        std::stable_sort(answers.begin(), answers.end(), byDay);
    MemoryState state;
    for (const Review& answer : answers)
        state = review(state, answer, w);
    return state;
}

double forgettingCurve(double days, double stability, const MemoryWeights& w)
{
    const double decay = -w[20];
    const double factor = std::pow(0.9, 1 / decay) - 1;
    return std::pow(1 + factor * days / stability, decay);
}

double recall(const MemoryState& state, const QDate& day, const MemoryWeights& w)
{
    if (state.isNew())
        return 0;
    return forgettingCurve(static_cast<double>(std::max<qint64>(state.lastReview.daysTo(day), 0)), state.stability, w);
}

}  // namespace qm
