/*
 * Chooses which questions to study. dueToday lists today's reviews and a capped number of new
 * questions. planToExam lays out a day-by-day plan up to the exam, spending each day's minutes
 * where they raise the chance of passing most per second. It follows each question as a few
 * weighted memory states: every planned answer splits a state into a right and a wrong outcome,
 * and fold merges them back down to kMaxBranches. The exam-day answer chances feed passChance and
 * passDerivatives, which score the plan.
 */
#include "model/StudyPlan.h"

#include "base/PolishText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

std::vector<int> dueToday(const std::vector<QuestionMemory>& questions, const QDate& today, const DueSettings& settings)
{
    struct Due {
        bool wrongToday = false;
        double recall = 0;
        int question = 0;
    };
    std::vector<Due> reviews;
    std::vector<int> fresh;
    // Questions first reviewed today use up part of today's new allowance.
    int takenUpToday = 0;
    for (const QuestionMemory& q : questions) {
        if (q.state.isNew()) {
            fresh.push_back(q.question);
            continue;
        }
        if (q.state.firstReview == today)
            ++takenUpToday;
        // A wrong last answer given today makes a question due even when its recall is still high.
        const bool wrongToday = q.state.lastReview >= today && !q.state.lastRight;
        const double r = recall(q.state, today);
        if (wrongToday || r < settings.targetRecall)
            reviews.push_back({wrongToday, r, q.question});
    }
    std::sort(reviews.begin(), reviews.end(), [](const Due& a, const Due& b) {
        // Unequal flags return b's flag, so a question not wrong today sorts before one that is,
        // putting today's misses last; the rest run from lowest recall, then by question number.
        if (a.wrongToday != b.wrongToday)
            return b.wrongToday;
        return a.recall != b.recall ? a.recall < b.recall : a.question < b.question;
    });
    std::sort(fresh.begin(), fresh.end());

    std::vector<int> due;
    for (const Due& d : reviews)
        due.push_back(d.question);
    // With newPerDay 10, 3 started today and 20 fresh, the 7 lowest-numbered are added; reviews
    // are never capped.
    const auto newCount = static_cast<size_t>(
        std::clamp<qsizetype>(settings.newPerDay - takenUpToday, 0, static_cast<qsizetype>(fresh.size())));
    due.insert(due.end(), fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(newCount));
    return due;
}

namespace {

// One of the states a planned question may be in, with its probability.
struct Branch {
    // A question's branch weights start at 1 and keep their sum, since answered splits each weight
    // into right and 1 - right and fold adds merged weights.
    double weight = 1;
    MemoryState state;
};
// Branches kept per question: each planned answer doubles them, and beyond a few
// the likeliest carry nearly all the weight.
constexpr size_t kMaxBranches = 4;

double chanceOn(const Branch& b, const QDate& day, double prior)
{
    // A state with no review yet uses the question's prior instead of a recall.
    return b.state.isNew() ? prior : rightAnswerChance(recall(b.state, day));
}

double chanceOn(const std::vector<Branch>& branches, const QDate& day, double prior)
{
    double chance = 0;
    for (const Branch& b : branches)
        chance += b.weight * chanceOn(b, day, prior);
    return chance;
}

// The branches after answering on `day`: each splits into a right and a wrong answer.
std::vector<Branch> answered(const std::vector<Branch>& branches, const QDate& day, double prior)
{
    std::vector<Branch> next;
    for (const Branch& b : branches) {
        const double right = chanceOn(b, day, prior);
        next.push_back({b.weight * right, review(b.state, {day, true})});
        next.push_back({b.weight * (1 - right), review(b.state, {day, false})});
    }
    return next;
}

// Folds the two branches of nearest stability together until few enough are left
// (all were answered on the same days, so their dates agree).
void fold(std::vector<Branch>& branches)
{
    std::sort(branches.begin(), branches.end(),
              [](const Branch& a, const Branch& b) { return a.state.stability < b.state.stability; });
    while (branches.size() > kMaxBranches) {
        size_t best = 0;
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i + 1 < branches.size(); ++i) {
            // Gaps are log ratios, so stabilities 2 and 2.2 (gap about 0.095) merge before 8 and
            // 20 (about 0.92); sorting first keeps every gap non-negative.
            const double gap = std::log(branches[i + 1].state.stability / branches[i].state.stability);
            if (gap < nearest) {
                nearest = gap;
                best = i;
            }
        }
        Branch& a = branches[best];
        const Branch& b = branches[best + 1];
        const double weight = a.weight + b.weight;
        // With zero total weight, a's state stays as it is; fields other than stability and
        // difficulty are always a's.
        if (weight > 0) {
            a.state.stability = (a.weight * a.state.stability + b.weight * b.state.stability) / weight;
            a.state.difficulty = (a.weight * a.state.difficulty + b.weight * b.state.difficulty) / weight;
        }
        a.weight = weight;
        branches.erase(branches.begin() + static_cast<std::ptrdiff_t>(best) + 1);
    }
}

}  // namespace

double usualAnswerSeconds(const std::vector<PlanQuestion>& questions)
{
    double knownSeconds = 0;
    int known = 0;
    for (const PlanQuestion& q : questions) {
        if (q.seconds > 0) {
            knownSeconds += q.seconds;
            ++known;
        }
    }
    // The mean of the known positive times, or kDefaultAnswerSeconds when none is known.
    return known > 0 ? knownSeconds / known : kDefaultAnswerSeconds;
}

StudyPlan planToExam(const std::vector<PlanQuestion>& questions, const QDate& today, const QDate& exam,
                     int minutesPerDay, const ExamRules& rules)
{
    // Where each question sits in the chance's per-group lists.
    std::vector<size_t> slot(questions.size());
    GroupChances chances;
    for (size_t i = 0; i < questions.size(); ++i) {
        // Out-of-range groups are clamped to the first or last group, here and at each later
        // lookup.
        auto& group = chances[static_cast<size_t>(std::clamp(questions[i].group, 0, kGroupCount - 1))];
        slot[i] = group.size();
        group.push_back(0);
    }
    std::vector<std::vector<Branch>> branches(questions.size());
    for (size_t i = 0; i < questions.size(); ++i)
        branches[i] = {{1.0, questions[i].state}};
    // Rewrites the shared per-group lists from every question's current branches and returns a
    // copy, so it must run again after branches change.
    const auto examChances = [&] {
        for (size_t i = 0; i < questions.size(); ++i) {
            const auto g = static_cast<size_t>(std::clamp(questions[i].group, 0, kGroupCount - 1));
            chances[g][slot[i]] = chanceOn(branches[i], exam, questions[i].prior);
        }
        return chances;
    };

    const double usualSeconds = usualAnswerSeconds(questions);
    const auto secondsOf = [&](const PlanQuestion& q) { return q.seconds > 0 ? q.seconds : usualSeconds; };

    StudyPlan plan;
    plan.chanceWithoutStudy = passChance(examChances(), rules).pass;
    // Negative minutes give a budget of 0, in which no question fits.
    const double budget = std::max(minutesPerDay, 0) * 60.0;
    // No day is planned when the exam is today or earlier, and both chances then come from the
    // same states.
    for (QDate day = today; day < exam; day = day.addDays(1)) {
        const GroupChances now = examChances();
        // Derivatives are taken once per day, so a day's later picks are scored as if the earlier
        // ones had not changed the pass chance.
        const GroupChances derivatives = passDerivatives(now, rules);
        struct Candidate {
            double perSecond = 0;
            size_t index = 0;
            std::vector<Branch> after;
        };
        std::vector<Candidate> candidates;
        for (size_t i = 0; i < questions.size(); ++i) {
            const PlanQuestion& q = questions[i];
            const auto g = static_cast<size_t>(std::clamp(q.group, 0, kGroupCount - 1));
            std::vector<Branch> after = answered(branches[i], day, q.prior);
            // The change in this question's exam-day chance, weighted by how much the pass chance
            // depends on it.
            const double gain = derivatives[g][slot[i]] * (chanceOn(after, exam, q.prior) - now[g][slot[i]]);
            if (gain > 0)
                candidates.push_back({gain / secondsOf(q), i, std::move(after)});
        }
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.perSecond != b.perSecond ? a.perSecond > b.perSecond : a.index < b.index;
        });
        PlanDay planned;
        planned.day = day;
        for (Candidate& c : candidates) {
            const PlanQuestion& q = questions[c.index];
            const double seconds = secondsOf(q);
            // A question that does not fit is skipped, and cheaper ones are still tried after it.
            if (planned.seconds + seconds > budget)
                continue;
            planned.seconds += seconds;
            planned.questions.push_back(q.question);
            branches[c.index] = std::move(c.after);
            // Only chosen questions take their split branches, which fold trims back to
            // kMaxBranches.
            fold(branches[c.index]);
        }
        plan.days.push_back(std::move(planned));
    }
    plan.chanceIfKept = passChance(examChances(), rules).pass;
    return plan;
}

QString todayText(int questions, double seconds)
{
    QString text = QStringLiteral("Na dziś: ")
        + countedNoun(questions, QStringLiteral("pytanie"), QStringLiteral("pytania"), QStringLiteral("pytań"));
    // With no questions the minutes are left out.
    if (questions <= 0)
        return text;
    // "około" takes the genitive: około 1 minuty, około 2 minut, około 5 minut.
    const auto minutes = std::max<long long>(1, std::llround(seconds / 60));
    // At least one minute: 150 seconds round to 3, and 20 seconds still give 1.
    return text + QStringLiteral(", około ")
        + countedNoun(minutes, QStringLiteral("minuty"), QStringLiteral("minut"), QStringLiteral("minut"));
}

}  // namespace qm
