#pragma once

#include <QDate>

#include <array>
#include <vector>

namespace qm {

// How well the user remembers each question: the FSRS-6 memory model (the open
// spaced-repetition scheduler's published formulas, with its 21 default weights).
// A question's state is never stored: it is rebuilt by replaying the question's
// scored answers (test positions and learning checks) in time order, so it cannot
// drift from the history it comes from.
//
// Time is counted in whole calendar days, as the model's reference implementation
// counts it and as its default weights were fitted: the days between the dates of
// two answers. Two answers on one date are a same-day review (the model's
// short-term formula); 23:30 and 00:30 of the next date are a day apart. The dates
// are the user's own (the caller turns the history's UTC times into local dates),
// so a day ends at the user's midnight.

// The 21 weights w0..w20 of the model. w0..w3: first stability per grade; w4..w7:
// difficulty; w8..w10: stability after a recall; w11..w14: after a lapse;
// w15, w16: hard and easy (the program grades neither); w17..w19: same-day reviews;
// w20: the decay of the forgetting curve.
using MemoryWeights = std::array<double, 21>;
inline constexpr MemoryWeights kDefaultMemoryWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};

// An answer as the model sees it: its date, and whether it was right (exactly the
// right set of letters; it then grades Good, anything else grades Again).
struct Review {
    QDate day;
    bool right = false;
};

struct MemoryState {
    double stability = 0;  // days until recall falls to 90 %
    double difficulty = 0;  // 1 (easy) .. 10 (hard)
    QDate firstReview;  // invalid while the question has never been answered
    QDate lastReview;
    int reviews = 0;
    int lapses = 0;  // wrong answers
    bool lastRight = false;

    bool isNew() const { return reviews == 0; }
};

// The state after one more answer. An answer dated before the last one (a clock
// set back) counts as given on the same day.
MemoryState review(const MemoryState& state, const Review& answer, const MemoryWeights& w = kDefaultMemoryWeights);
// The state after every answer, taken in date order (answers of one date keep the
// order given).
MemoryState replay(std::vector<Review> answers, const MemoryWeights& w = kDefaultMemoryWeights);

// The probability of recalling an answer learned with `stability` after `days`:
// R = (1 + factor * t / S) ^ (-w20), with factor = 0.9 ^ (-1 / w20) - 1, so that
// R is 0.9 after S days.
double forgettingCurve(double days, double stability, const MemoryWeights& w = kDefaultMemoryWeights);
// Predicted recall of the question on `day` (1 on the day of its last answer);
// 0 for a question never answered: the model knows nothing of it (see
// PassChance.h for the prior that stands in).
double recall(const MemoryState& state, const QDate& day, const MemoryWeights& w = kDefaultMemoryWeights);

// Seven answer sets can be marked (a, b, c, ab, ac, bc, abc), so a candidate who
// does not recall the answer still marks the right set once in seven.
inline constexpr double kGuessChance = 1.0 / 7.0;
// And a candidate who does recall it still marks a wrong set now and then: a
// letter missed of a two- or three-letter key, a question misread. Without this the
// model would call an answer given minutes after the same question certain (recall
// counts whole days), and every such slip would cost it without bound. 3 %: of the
// order of the wrong answers to a question answered again the same day by the
// simulated learners of bench/LearnerSimulation (2.6-2.7 %).
inline constexpr double kSlipChance = 0.03;
// The chance of a right answer from the chance of recalling it.
inline double rightAnswerChance(double recall)
{
    const double known = recall * (1.0 - kSlipChance);
    return known + (1.0 - known) * kGuessChance;
}

}  // namespace qm
