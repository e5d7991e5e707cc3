#pragma once

#include "base/QuestionDatabase.h"
#include "model/History.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace qm {

// What the results window writes: the cells of the tests table, the lines of the
// most-often-wrong list and the texts that stand in for the charts with screen
// readers. Each chart's text says all that its picture shows.

// The start of a test in local time: "24.06.2024 18:05".
QString testStartText(const QDateTime& started);
// "12 min 5 s": the time a test used, in the results table. (The test window's own
// "12m 5s." is the exam's wording and stays.)
QString durationText(int seconds);
// "12 minut 5 sekund": the same for screen readers, which would read "min" and "s" as letters.
QString spokenDurationText(int seconds);
// The errors column: the count, or a dash for a test broken off before its evaluation.
QString testErrorsText(const std::optional<int>& errors);

// One line of the most-often-wrong list: "Pytanie 57: 5 błędów na 8 odpowiedzi".
QString mostOftenWrongText(const QuestionTally& tally);

// The line under the tests table: how many tests and how they ended.
QString testsSummaryText(const std::vector<TestEntry>& newestFirst);

// "12%" of the answers wrong; a dash before any answer.
QString errorRateText(const GroupErrorRate& rate);

// A test as the review of it is titled: "Test z 24.06.2024 18:05: zaliczony, 2 błędy";
// "Test z 24.06.2024 18:05: przerwany przed oceną".
QString pastTestTitle(const TestEntry& test);

// One test of the errors chart, for the tooltip of its dot: when it was taken, its
// errors, and which of that day's tests it was, so that tests of the same day,
// drawn side by side, can be told apart: "24.06.2024 18:05: 2 błędy (test 2 z 3
// tego dnia)". `points` oldest first; `index` is the test's place among them.
QString errorPointText(const std::vector<ErrorPoint>& points, std::size_t index);

// Whether the test at `index` is the first of its day (local time), where the
// chart draws a day's boundary.
bool startsADay(const std::vector<ErrorPoint>& points, std::size_t index);

// The errors chart in words: the errors of the latest tests in order, the pass
// line, and how many passed. `points` oldest first, as the chart draws them.
QString errorsChartText(const std::vector<ErrorPoint>& points);
inline constexpr int kErrorsChartSpokenTests = 20;  // the latest tests read out one by one
// The group chart in words: every group with its rate and counts.
QString groupRatesText(const std::array<GroupErrorRate, kGroupCount>& rates);

inline const QString kResultsWindowTitle = QStringLiteral("Quizmaro 2012 - Wyniki");
inline const QString kResultsButtonHint = QStringLiteral("Historia testów i postępy w nauce.");
inline const QString kReviewButtonText = QStringLiteral("Powtórka błędów");
inline const QString kSavePdfButtonText = QStringLiteral("Zapisz PDF…");
inline const QString kPrintButtonText = QStringLiteral("Drukuj…");
inline const QString kOpenTestButtonText = QStringLiteral("Przejrzyj test");
// Under the tests table: how its rows look, which the colours alone would not say.
inline const QString kTestsLegendText =
    QStringLiteral("Szare wiersze: testy z wcześniejszych baz. Kursywa: testy przerwane przed oceną.");
// When a printer refused the document.
inline const QString kPrintFailedMessage =
    QStringLiteral("Nie udało się wydrukować dokumentu. Sprawdź drukarkę i spróbuj ponownie.");
// When the PDF could not be written: where, and what the system said.
QString savePdfFailedMessage(const QString& path, const QString& problem);
inline const QString kClearHistoryButtonText = QStringLiteral("Wyczyść historię");
inline const QString kNoReviewMessage =
    QStringLiteral("Brak błędów do powtórki.\n\n"
                   "Do powtórki trafiają pytania, na które w teście lub w trybie nauki udzielono błędnej odpowiedzi, "
                   "dopóki nie zostaną rozwiązane poprawnie.");
inline const QString kClearHistoryQuestion =
    QStringLiteral("Czy na pewno usunąć całą historię wyników?\n\n"
                   "Zostaną usunięte wszystkie zapisane testy i sprawdzenia odpowiedzi z trybu nauki. "
                   "Tej operacji nie można cofnąć.");
inline const QString kHistoryUnavailableText =
    QStringLiteral("Historia wyników jest niedostępna do końca pracy programu.");
inline const QString kNoTestsText = QStringLiteral("Brak zapisanych testów.");
inline const QString kNoWrongAnswersText = QStringLiteral("Brak błędnych odpowiedzi w obecnej bazie pytań.");

}  // namespace qm
