#include "model/PassChance.h"

#include "model/MemoryModel.h"

#include <algorithm>

namespace qm {

namespace {

// The group's programme: weights[j][e] is the sum, over every set of j of the
// group's questions, of the probability that exactly e of them are answered wrong.
// Only e = 0..allowed are kept: a term with more wrong answers never comes back
// under the limit, so dropping it leaves every kept weight exact (and lets a
// question be taken out again exactly, see derivatives below).
struct Programme {
    int drawn = 0;  // the quota, j = 0..drawn
    int errors = 0;  // e = 0..errors
    std::vector<double> weights;

    Programme() = default;
    Programme(int quota, int allowedErrors)
        : drawn(quota)
        , errors(allowedErrors)
        , weights(static_cast<size_t>((quota + 1) * (allowedErrors + 1)), 0.0)
    {
        at(0, 0) = 1;
    }
    double& at(int j, int e) { return weights[static_cast<size_t>(j * (errors + 1) + e)]; }
    double at(int j, int e) const { return weights[static_cast<size_t>(j * (errors + 1) + e)]; }

    // Every set either leaves the question out or takes it, right (p) or wrong.
    void add(double p)
    {
        for (int j = drawn; j >= 1; --j) {
            for (int e = errors; e >= 0; --e)
                at(j, e) += p * at(j - 1, e) + (e > 0 ? (1 - p) * at(j - 1, e - 1) : 0.0);
        }
    }
};

// The number of ways to draw `quota` of `size` questions. A double, like the
// programme's weights (sums over the same sets): only their ratio is used, and
// every term is positive, so nothing cancels.
double waysToDraw(int size, int quota)
{
    double ways = 1;
    for (int k = 1; k <= quota; ++k)
        ways = ways * (size - quota + k) / k;
    return ways;
}

// Probability of 0..allowed wrong answers from one group's draw (the rest of the
// probability is "more than allowed").
using ErrorCounts = std::vector<double>;

ErrorCounts groupErrors(const Programme& programme, double ways)
{
    ErrorCounts counts(static_cast<size_t>(programme.errors + 1), 0.0);
    if (ways <= 0)
        return counts;  // the group cannot be drawn: no test, no pass
    for (int e = 0; e <= programme.errors; ++e)
        counts[static_cast<size_t>(e)] = programme.at(programme.drawn, e) / ways;
    return counts;
}

ErrorCounts addErrors(const ErrorCounts& a, const ErrorCounts& b)
{
    ErrorCounts sum(a.size(), 0.0);
    for (size_t i = 0; i < a.size(); ++i) {
        for (size_t j = 0; i + j < a.size(); ++j)
            sum[i + j] += a[i] * b[j];
    }
    return sum;
}

ErrorCounts noErrors(int allowedErrors)
{
    ErrorCounts counts(static_cast<size_t>(allowedErrors + 1), 0.0);
    counts[0] = 1;
    return counts;
}

struct Groups {
    std::array<Programme, kGroupCount> programmes;
    std::array<double, kGroupCount> ways {};
    std::array<ErrorCounts, kGroupCount> errors;
};

Groups programmeGroups(const GroupChances& chances, const ExamRules& rules)
{
    const int allowed = std::max(rules.allowedErrors, 0);
    Groups groups;
    for (size_t g = 0; g < kGroupCount; ++g) {
        groups.programmes[g] = Programme(std::max(rules.quotas[g], 0), allowed);
        for (double p : chances[g])
            groups.programmes[g].add(std::clamp(p, 0.0, 1.0));
        const int size = static_cast<int>(chances[g].size());
        const int quota = groups.programmes[g].drawn;
        groups.ways[g] = size < quota ? 0.0 : waysToDraw(size, quota);
        groups.errors[g] = groupErrors(groups.programmes[g], groups.ways[g]);
    }
    return groups;
}

double sum(const ErrorCounts& counts)
{
    double total = 0;
    for (double c : counts)
        total += c;
    return total;
}

}  // namespace

PassChance passChance(const GroupChances& chances, const ExamRules& rules)
{
    const Groups groups = programmeGroups(chances, rules);
    PassChance result;
    ErrorCounts total = noErrors(std::max(rules.allowedErrors, 0));
    for (size_t g = 0; g < kGroupCount; ++g) {
        total = addErrors(total, groups.errors[g]);
        GroupOutlook& outlook = result.groups[g];
        outlook.noErrorChance = groups.errors[g][0];
        double wrong = 0;
        for (double p : chances[g])
            wrong += 1 - std::clamp(p, 0.0, 1.0);
        if (!chances[g].empty())
            outlook.expectedErrors = wrong * groups.programmes[g].drawn / static_cast<double>(chances[g].size());
    }
    result.pass = sum(total);
    return result;
}

GroupChances passDerivatives(const GroupChances& chances, const ExamRules& rules)
{
    const Groups groups = programmeGroups(chances, rules);
    const int allowed = std::max(rules.allowedErrors, 0);
    GroupChances derivatives;
    for (size_t g = 0; g < kGroupCount; ++g) {
        derivatives[g].assign(chances[g].size(), 0.0);
        const Programme& programme = groups.programmes[g];
        if (groups.ways[g] <= 0 || programme.drawn == 0)
            continue;
        // The other groups' errors, as "at most e wrong elsewhere".
        ErrorCounts others = noErrors(allowed);
        for (size_t h = 0; h < kGroupCount; ++h) {
            if (h != g)
                others = addErrors(others, groups.errors[h]);
        }
        for (size_t e = 1; e < others.size(); ++e)
            others[e] += others[e - 1];

        // Taking question i back out: the sets without it satisfy
        // without[j] = all[j] - (p without[j-1] shifted by a right or a wrong answer).
        // The group's chance of e errors is linear in p, and its derivative is the
        // weight of the sets of quota-1 others, each with the question added right
        // minus added wrong: without[quota-1][e] - without[quota-1][e-1].
        Programme without(programme.drawn - 1, allowed);
        for (size_t i = 0; i < chances[g].size(); ++i) {
            const double p = std::clamp(chances[g][i], 0.0, 1.0);
            for (int j = 1; j < programme.drawn; ++j) {
                for (int e = 0; e <= allowed; ++e) {
                    without.at(j, e) = programme.at(j, e) - p * without.at(j - 1, e)
                        - (e > 0 ? (1 - p) * without.at(j - 1, e - 1) : 0.0);
                }
            }
            double derivative = 0;
            const int last = programme.drawn - 1;
            for (int e = 0; e <= allowed; ++e) {
                const double change = without.at(last, e) - (e > 0 ? without.at(last, e - 1) : 0.0);
                derivative += change / groups.ways[g] * others[static_cast<size_t>(allowed - e)];
            }
            derivatives[g][i] = derivative;
        }
    }
    return derivatives;
}

GroupChances masteryGains(const GroupChances& chances, const ExamRules& rules)
{
    GroupChances gains = passDerivatives(chances, rules);
    for (size_t g = 0; g < kGroupCount; ++g) {
        for (size_t i = 0; i < gains[g].size(); ++i)
            gains[g][i] *= 1 - std::clamp(chances[g][i], 0.0, 1.0);
    }
    return gains;
}

std::vector<StudyPick> bestToStudy(const GroupChances& chances, int count, const ExamRules& rules)
{
    const GroupChances gains = masteryGains(chances, rules);
    std::vector<StudyPick> picks;
    for (size_t g = 0; g < kGroupCount; ++g) {
        for (size_t i = 0; i < gains[g].size(); ++i) {
            // Rounding leaves a derivative of a few 1e-17 where there is none.
            if (gains[g][i] > 1e-12)
                picks.push_back({static_cast<int>(g), static_cast<int>(i), gains[g][i]});
        }
    }
    const auto limit = static_cast<size_t>(std::clamp<qsizetype>(count, 0, static_cast<qsizetype>(picks.size())));
    std::partial_sort(picks.begin(), picks.begin() + static_cast<std::ptrdiff_t>(limit), picks.end(),
                      [](const StudyPick& a, const StudyPick& b) {
                          if (a.gain != b.gain)
                              return a.gain > b.gain;
                          return a.group != b.group ? a.group < b.group : a.index < b.index;
                      });
    picks.resize(limit);
    return picks;
}

double priorRightChance(int firstAnswers, int firstAnswersWrong)
{
    const int answers = std::max(firstAnswers, 0);
    const int right = std::clamp(answers - firstAnswersWrong, 0, answers);
    return (right + kPriorPseudoAnswers * kGuessChance) / (answers + kPriorPseudoAnswers);
}

bool enoughForPassChance(const std::array<int, kGroupCount>& answeredQuestions, const ExamRules& rules)
{
    for (size_t g = 0; g < kGroupCount; ++g) {
        if (answeredQuestions[g] < rules.quotas[g])
            return false;
    }
    return true;
}

QString passChanceText(std::optional<double> chance, long long answers)
{
    if (!chance)
        return kTooFewAnswers;
    // "odpowiedzi" is the genitive of one answer and of many alike.
    return QString::number(qRound(std::clamp(*chance, 0.0, 1.0) * 100)) + QStringLiteral("% (na podstawie ")
        + QString::number(answers) + QStringLiteral(" odpowiedzi)");
}

}  // namespace qm
