/*
 * Builds the results window's texts from history records: table cells, list lines and the chart
 * summaries read by screen readers. Each function depends only on its arguments, with no shared
 * state. Polish noun forms come from countedNoun, which is given the forms for one, a few and
 * many. The chart functions take error points oldest first. The per-day helpers find a day's tests
 * by scanning neighbours, so one day's points must sit next to each other.
 */
#include "model/ResultsRules.h"

#include "base/PolishText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

QString errorsNoun(long long count)
{
    return countedNoun(count, QStringLiteral("błąd"), QStringLiteral("błędy"), QStringLiteral("błędów"));
}

QString answersNoun(long long count)
{
    return countedNoun(count, QStringLiteral("odpowiedź"), QStringLiteral("odpowiedzi"), QStringLiteral("odpowiedzi"));
}

}  // namespace

QString testStartText(const QDateTime& started)
{
    return started.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString durationText(int seconds)
{
    // Whole minutes and the leftover seconds: 725 gives "12 min 5 s".
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

QString spokenDurationText(int seconds)
{
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    QStringList parts;
    if (minutes > 0)
        parts.append(countedNoun(minutes, QStringLiteral("minuta"), QStringLiteral("minuty"), QStringLiteral("minut")));
    // Seconds are dropped when the minutes are round, so 120 gives only the minutes, yet 0 still
    // yields a seconds part rather than an empty string.
    if (rest > 0 || minutes == 0)
        parts.append(countedNoun(rest, QStringLiteral("sekunda"), QStringLiteral("sekundy"), QStringLiteral("sekund")));
    return parts.join(QLatin1Char(' '));
}

QString testErrorsText(const std::optional<int>& errors)
{
    return errors ? QString::number(*errors) : QStringLiteral("–");
}

QString mostOftenWrongText(const QuestionTally& tally)
{
    return QStringLiteral("Pytanie %1: %2 na %3")
        .arg(QString::number(tally.question), errorsNoun(tally.wrong()), answersNoun(tally.answered()));
}

QString testsSummaryText(const std::vector<TestEntry>& newestFirst)
{
    if (newestFirst.empty())
        return kNoTestsText;
    std::array<long long, 3> counts {};
    // The outcome's value indexes the counters, which the format reads as passed, failed and
    // broken off, so outcomes must be 0, 1 and 2 in that order.
    for (const TestEntry& test : newestFirst)
        ++counts[static_cast<std::size_t>(test.outcome)];
    return QStringLiteral("Zapisane testy: %1 (zaliczone: %2, niezaliczone: %3, przerwane: %4).")
        .arg(QString::number(newestFirst.size()), QString::number(counts[0]), QString::number(counts[1]),
             QString::number(counts[2]));
}

QString errorRateText(const GroupErrorRate& rate)
{
    const std::optional<double> share = rate.rate();
    if (!share)
        return QStringLiteral("–");
    // Rounds half away from zero: a share of 0.125 becomes 13%.
    return QString::number(std::lround(*share * 100)) + QLatin1Char('%');
}

QString errorsChartText(const std::vector<ErrorPoint>& points)
{
    if (points.empty())
        return QStringLiteral("Brak ocenionych testów w obecnej bazie pytań.");
    // Only the latest kErrorsChartSpokenTests are read out; with 25 points the loop starts at
    // index 5 and the text says 20 of 25.
    const std::size_t spoken = std::min<std::size_t>(points.size(), kErrorsChartSpokenTests);
    QStringList errors;
    for (auto it = points.end() - static_cast<std::ptrdiff_t>(spoken); it != points.end(); ++it)
        errors.append(QString::number(it->errors));
    // The pass count covers every point, not only the ones read out.
    const auto passed =
        std::count_if(points.begin(), points.end(), [](const ErrorPoint& p) { return p.errors <= kAllowedErrors; });
    const QString which = spoken == points.size()
        ? QStringLiteral("Liczba błędów w ocenionych testach obecnej bazy pytań, od najstarszego: ")
        : QStringLiteral("Liczba błędów w %1 ostatnich z %2 ocenionych testów obecnej bazy pytań, od najstarszego: ")
              .arg(QString::number(spoken), QString::number(points.size()));
    return which + errors.join(QStringLiteral(", "))
        + QStringLiteral(". Granica zaliczenia: %1. Zaliczone: %2 z %3.")
              .arg(errorsNoun(kAllowedErrors), QString::number(passed), QString::number(points.size()));
}

QString pastTestTitle(const TestEntry& test)
{
    const QString when = QStringLiteral("Test z ") + testStartText(test.started);
    // A missing error count means the test ended before evaluation, whatever its outcome field
    // holds.
    if (!test.errors)
        return when + QStringLiteral(": przerwany przed oceną");
    // Any outcome other than Passed is titled as failed.
    return when
        + QStringLiteral(": %1, %2")
              .arg(test.outcome == TestOutcome::Passed ? QStringLiteral("zaliczony") : QStringLiteral("niezaliczony"),
                   errorsNoun(*test.errors));
}

namespace {

QDate localDay(const ErrorPoint& point)
{
    return point.started.toLocalTime().date();
}

}  // namespace

bool startsADay(const std::vector<ErrorPoint>& points, std::size_t index)
{
    // Out-of-range indices give false; the first point always starts a day.
    return index < points.size() && (index == 0 || localDay(points[index - 1]) != localDay(points[index]));
}

QString errorPointText(const std::vector<ErrorPoint>& points, std::size_t index)
{
    if (index >= points.size())
        return {};
    const QDate day = localDay(points[index]);
    std::size_t first = index;
    // Widens from index to the run of neighbours on the same local day; tests at 4, 5 and 6 on one
    // day give first 4 and last 6, so index 5 reads "test 2 z 3".
    while (first > 0 && localDay(points[first - 1]) == day)
        --first;
    std::size_t last = index;
    while (last + 1 < points.size() && localDay(points[last + 1]) == day)
        ++last;
    QString text = testStartText(points[index].started) + QStringLiteral(": ") + errorsNoun(points[index].errors);
    // A lone test of its day gets no suffix.
    if (last > first)
        text += QStringLiteral(" (test %1 z %2 tego dnia)").arg(index - first + 1).arg(last - first + 1);
    return text;
}

QString groupRatesText(const std::array<GroupErrorRate, kGroupCount>& rates)
{
    QStringList groups;
    for (int k = 0; k < kGroupCount; ++k) {
        const GroupErrorRate& rate = rates[static_cast<std::size_t>(k)];
        // kGroupNames must hold kGroupCount entries, one per rate.
        const QString& name = kGroupNames[static_cast<std::size_t>(k)];
        // A group with no answers gets words instead of a dash and zero counts.
        if (rate.answered <= 0)
            groups.append(name + QStringLiteral(": brak odpowiedzi"));
        else
            groups.append(QStringLiteral("%1: %2 (%3 na %4)")
                              .arg(name, errorRateText(rate), errorsNoun(rate.wrong), answersNoun(rate.answered)));
    }
    return QStringLiteral("Odsetek błędnych odpowiedzi w testach obecnej bazy pytań, według grup. ")
        + groups.join(QStringLiteral("; ")) + QLatin1Char('.');
}

QString savePdfFailedMessage(const QString& path, const QString& problem)
{
    // The multi-argument arg fills both markers in one pass, so a "%1" inside the path is not
    // replaced again by the problem text.
    return QStringLiteral("Nie udało się zapisać pliku PDF:\n%1\n\n%2").arg(path, problem);
}

}  // namespace qm
