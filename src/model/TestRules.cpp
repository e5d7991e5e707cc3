/*
 * Implements the exam rules over TestState. groupOfPosition maps a position to its group by
 * cumulative quotas, and drawTest fills the questions position by position through DrawQuestion,
 * so each draw sees only earlier positions. scoreTest, countUnanswered and the text helpers read
 * the filled state. testSummary reads ErrorCount only once AnswersLocked marks the test evaluated;
 * otherwise it reports a broken-off test.
 */
#include "model/TestRules.h"

#include "base/AnswerTables.h"
#include "base/QuestionBank.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace qm {

int groupOfPosition(int position)
{
    // Running sum of quotas: for position 5, last becomes 3 (5 > 3), then 6, so group 1. Any
    // position past the sum falls to the last group, and 0 or below gives group 0.
    int last = 0;
    for (int k = 0; k < kGroupCount; ++k) {
        last += kGroupQuotas[static_cast<size_t>(k)];
        if (position <= last)
            return k;
    }
    return kGroupCount - 1;
}

std::optional<int> DrawQuestion(const std::array<int, kTestLength + 1>& questions, int p, int k,
                                const GroupStartArray& groupStarts)
{
    if (k < 0 || k >= kGroupCount)
        return std::nullopt;
    // 64-bit: the starts are arbitrary 32-bit numbers from the database file.
    const auto kk = static_cast<size_t>(k);
    // Group k spans its start up to one below the next group's start, e.g. starts 1 and 50 give
    // 1..49; only the last group's end is inclusive of groupStarts[kGroupCount].
    const long long low = groupStarts[kk];
    const long long high = k < kGroupCount - 1 ? static_cast<long long>(groupStarts[kk + 1]) - 1
                                               : static_cast<long long>(groupStarts[kGroupCount]);
    if (high < low)
        return std::nullopt;

    std::vector<long long> taken;
    // Only positions before p count, so whatever positions p and later hold never blocks a number.
    for (int i = 1; i < p && i <= kTestLength; ++i) {
        const long long n = questions[static_cast<size_t>(i)];
        if (n >= low && n <= high)
            taken.push_back(n);
    }
    // Sorted ascending and without duplicates, so the free count and the stepping loop below count
    // each taken number once and in order.
    std::sort(taken.begin(), taken.end());
    taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
    // E.g. range 1..49 with 3 taken numbers leaves 46 free.
    const long long freeCount = high - low + 1 - static_cast<long long>(taken.size());
    if (freeCount <= 0)
        return std::nullopt;

    // A fresh seed from the clock at every call, as each draw stands on its own.
    const auto ticks = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<long long> pick(0, freeCount - 1);

    // The r-th free number: step over every taken number at or below the candidate.
    // This gives each free number the same chance a retry loop would, without the loop.
    long long n = low + pick(generator);
    // Because taken ascends, each step can push n past the next taken number too: low 10, taken
    // {11, 12}, pick 1 gives 11, then 12, then 13, the second free number.
    for (long long t : taken) {
        if (t <= n)
            ++n;
    }
    // n never passes high, so it fits back into int.
    return static_cast<int>(n);
}

std::optional<int> drawTest(TestState& state, const GroupStartArray& groupStarts)
{
    for (int p = 1; p <= kTestLength; ++p) {
        const int group = groupOfPosition(p);
        const std::optional<int> n = DrawQuestion(state.TestQuestions, p, group, groupStarts);
        // The first group that runs out is returned; positions from p on keep whatever they held
        // before.
        if (!n)
            return group;
        state.TestQuestions[static_cast<size_t>(p)] = *n;
    }
    return std::nullopt;
}

QString shortGroupMessage(int group)
{
    // A group outside 0..5 gives an empty name and quota 0 instead of indexing the tables.
    const QString name = group >= 0 && group < kGroupCount ? kGroupNames[static_cast<size_t>(group)] : QString();
    const int quota = group >= 0 && group < kGroupCount ? kGroupQuotas[static_cast<size_t>(group)] : 0;
    return QStringLiteral("Nie można rozpocząć testu!\n\n"
                          "Grupa pytań \"%1\" ma w bazie danych za mało pytań (test losuje z niej %2) "
                          "albo jej zakres numerów jest błędny.\n\n"
                          "Tryb nauki działa bez zmian. Aby korzystać z testu, zaktualizuj bazę danych.")
        .arg(name)
        .arg(quota);
}

QString clockText(int secondsLeft)
{
    const auto twoDigits = [](int value) {
        QString text = QString::number(value);
        if (text.size() == 1)
            text.prepend(QLatin1Char('0'));
        return text;
    };
    // Minutes are not capped at two digits: 6000 seconds gives "100:00".
    return twoDigits(secondsLeft / 60) + QLatin1Char(':') + twoDigits(secondsLeft % 60);
}

int countUnanswered(const TestState& state)
{
    int count = 0;
    for (int p = 1; p <= kTestLength; ++p) {
        // Answer code 0 means nothing is marked at that position.
        if (state.TestAnswers[static_cast<size_t>(p)] == 0)
            ++count;
    }
    return count;
}

QString endTestQuestion(int unanswered)
{
    QString text = QStringLiteral("Jesteś pewny że chcesz już zakończyć test?");
    if (unanswered > 0)
        text += QStringLiteral("\nLiczba pytań bez odpowiedzi: ") + QString::number(unanswered);
    return text;
}

TestScore scoreTest(const QuestionBank& bank, const TestState& state)
{
    TestScore score;
    for (int p = 1; p <= kTestLength; ++p) {
        const auto i = static_cast<size_t>(p);
        const int number = state.TestQuestions[i];
        // The stored code becomes a key string that must equal the bank's key exactly.
        const QString given = AnswerKeyForCode(state.TestAnswers[i]);
        // "BUG" equals no answer key, so a question without one is always wrong.
        const QString expected = bank.answerKey(number, QStringLiteral("BUG"));
        if (given != expected) {
            ++score.errors;
            score.correctAnswers[i] = bank.answerKey(number, QStringLiteral("XXX")).toUpper();
        }
    }
    return score;
}

bool isPassed(int errorCount)
{
    // E.g. 3 errors pass and 4 fail.
    return errorCount <= kAllowedErrors;
}

TestSummary testSummary(const TestState& state)
{
    // Seconds used come from SecondsLeft, but a test not yet evaluated gets the broken-off text,
    // which shows no time.
    return testSummary(state.AnswersLocked ? std::optional<int>(state.ErrorCount) : std::nullopt,
                       kTestSeconds - state.SecondsLeft);
}

TestSummary testSummary(std::optional<int> errors, int secondsUsed)
{
    // Broken off: the errors line stays empty.
    if (!errors)
        return {QStringLiteral("Brak danych dotyczących czasu trwania testu."), QString(),
                QStringLiteral("TEST PRZERWANO")};
    // E.g. 437 seconds used gives "7m 17s.".
    return {QStringLiteral("Wykorzystany czas: ") + QString::number(secondsUsed / 60) + QStringLiteral("m ")
                + QString::number(secondsUsed % 60) + QStringLiteral("s."),
            QStringLiteral("Ilość błędów: ") + QString::number(*errors) + QStringLiteral(" (Dozwolone: 3)"),
            isPassed(*errors) ? QStringLiteral("ZALICZONY") : QStringLiteral("NIE ZALICZONY")};
}

}  // namespace qm
