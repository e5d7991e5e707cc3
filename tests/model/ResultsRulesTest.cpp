/*
 * Tests the Polish texts of the results screen. These cover the table cells, with the start time
 * shown in local time to the minute and a dash for an unscored test, and durations in short and
 * spoken form. They also cover the titles of past tests, the hover texts of the errors chart, the
 * lines for the most often wrong questions, and the summary of outcomes. The last cases are the
 * spoken descriptions of both charts, whose pass limit is three errors.
 */
#include "model/ResultsRules.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qm;

namespace {

TEST(ResultsRules, TableCells)
{
    // The time is stored as UTC and shown back in local time. The seconds are dropped rather than
    // rounded, so 08:05:59 reads 08:05.
    const QDateTime local(QDate(2024, 6, 3), QTime(8, 5, 59));
    EXPECT_EQ(testStartText(local.toUTC()), QStringLiteral("03.06.2024 08:05"));
    EXPECT_EQ(testErrorsText(4), QStringLiteral("4"));
    EXPECT_EQ(testErrorsText(0), QStringLiteral("0"));
    EXPECT_EQ(testErrorsText(std::nullopt), QStringLiteral("–"));

    // The spoken form agrees in number: 1 gives sekunda, endings 2 to 4 such as 42 and 22 give
    // sekundy, and the rest give sekund. Zero seconds are left out once there are minutes (60
    // gives "1 minuta"), but 0 alone gives "0 sekund".
    const struct {
        int seconds;
        const char* shown;
        const char* spoken;
    } durations[] = {
        {0, "0 min 0 s", "0 sekund"},
        {1, "0 min 1 s", "1 sekunda"},
        {42, "0 min 42 s", "42 sekundy"},
        {60, "1 min 0 s", "1 minuta"},
        {65, "1 min 5 s", "1 minuta 5 sekund"},
        {725, "12 min 5 s", "12 minut 5 sekund"},
        {1342, "22 min 22 s", "22 minuty 22 sekundy"},
        {1800, "30 min 0 s", "30 minut"},
    };
    for (const auto& d : durations) {
        EXPECT_EQ(durationText(d.seconds), QString::fromUtf8(d.shown));
        EXPECT_EQ(spokenDurationText(d.seconds), QString::fromUtf8(d.spoken));
    }
}

TEST(ResultsRules, PastTestTitles)
{
    // The error count takes its plural form, as in 2 błędy and 5 błędów. A broken-off test is
    // titled without any count.
    TestEntry test;
    test.started = QDateTime(QDate(2024, 6, 3), QTime(18, 5)).toUTC();
    test.errors = 2;
    test.outcome = TestOutcome::Passed;
    EXPECT_EQ(pastTestTitle(test), QStringLiteral("Test z 03.06.2024 18:05: zaliczony, 2 błędy"));
    test.errors = 5;
    test.outcome = TestOutcome::Failed;
    EXPECT_EQ(pastTestTitle(test), QStringLiteral("Test z 03.06.2024 18:05: niezaliczony, 5 błędów"));
    test.errors = std::nullopt;
    test.outcome = TestOutcome::BrokenOff;
    EXPECT_EQ(pastTestTitle(test), QStringLiteral("Test z 03.06.2024 18:05: przerwany przed oceną"));
}

// Tests of the same day are told apart by their time and their place in the day.
TEST(ResultsRules, ErrorsChartPointsOfOneDay)
{
    const QDateTime monday = QDateTime(QDate(2024, 6, 3), QTime(9, 0)).toUTC();
    // Three tests on Monday an hour apart and one on Tuesday. Only a day with several tests gets
    // the "test k z n" suffix.
    const std::vector<ErrorPoint> points = {
        {monday, 1}, {monday.addSecs(3600), 4}, {monday.addSecs(7200), 0}, {monday.addDays(1), 2}};
    const struct {
        std::size_t index;
        bool startsADay;
        const char* text;
    } cases[] = {
        {0, true, "03.06.2024 09:00: 1 błąd (test 1 z 3 tego dnia)"},
        {1, false, "03.06.2024 10:00: 4 błędy (test 2 z 3 tego dnia)"},
        {2, false, "03.06.2024 11:00: 0 błędów (test 3 z 3 tego dnia)"},
        {3, true, "04.06.2024 09:00: 2 błędy"},
        {4, false, ""},
    };
    // Index 4 lies past the last point: it does not start a day and has no text.
    for (const auto& c : cases) {
        EXPECT_EQ(startsADay(points, c.index), c.startsADay) << c.index;
        EXPECT_EQ(errorPointText(points, c.index), QString::fromUtf8(c.text)) << c.index;
    }
}

TEST(ResultsRules, MostOftenWrongLinesUseThePluralForms)
{
    // Errors add the third and fifth values, and answers the second and fourth. For example, 3 + 2
    // = 5 errors on 6 + 2 = 8 answers. The plural follows the last digits, as in 22 błędy but 5
    // błędów, with odpowiedź only for 1. INT_MAX + INT_MAX gives 4294967294, so the sums are made
    // wider than int.
    const struct {
        QuestionTally tally;
        const char* text;
    } cases[] = {
        {{57, 6, 3, 2, 2, true}, "Pytanie 57: 5 błędów na 8 odpowiedzi"},
        {{3, 1, 1, 0, 0, true}, "Pytanie 3: 1 błąd na 1 odpowiedź"},
        {{12, 2, 1, 2, 1, false}, "Pytanie 12: 2 błędy na 4 odpowiedzi"},
        {{8, 20, 12, 2, 10, true}, "Pytanie 8: 22 błędy na 22 odpowiedzi"},
        // Counts at the top of int: their sums are written out whole.
        {{9, INT_MAX, INT_MAX, INT_MAX, INT_MAX, true}, "Pytanie 9: 4294967294 błędy na 4294967294 odpowiedzi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mostOftenWrongText(c.tally), QString::fromUtf8(c.text));
}

TEST(ResultsRules, SummaryCountsTheOutcomes)
{
    EXPECT_EQ(testsSummaryText({}), QStringLiteral("Brak zapisanych testów."));
    std::vector<TestEntry> tests(6);
    tests[0].outcome = TestOutcome::Passed;
    tests[1].outcome = TestOutcome::Failed;
    tests[2].outcome = TestOutcome::Passed;
    tests[3].outcome = TestOutcome::BrokenOff;
    tests[4].outcome = TestOutcome::Passed;
    tests[5].outcome = TestOutcome::Failed;
    // Six tests with 3 passed, 2 failed and 1 broken off are each counted by outcome.
    EXPECT_EQ(testsSummaryText(tests),
              QStringLiteral("Zapisane testy: 6 (zaliczone: 3, niezaliczone: 2, przerwane: 1)."));
}

TEST(ResultsRules, ErrorsChartInWords)
{
    EXPECT_EQ(errorsChartText({}), QStringLiteral("Brak ocenionych testów w obecnej bazie pytań."));

    std::vector<ErrorPoint> points;
    for (int errors : {5, 4, 2, 3})
        points.push_back({QDateTime(), errors});
    // With a limit of 3 errors, the counts 2 and 3 pass, giving 2 of 4.
    EXPECT_EQ(errorsChartText(points),
              QStringLiteral("Liczba błędów w ocenionych testach obecnej bazy pytań, od najstarszego: 5, 4, 2, 3. "
                             "Granica zaliczenia: 3 błędy. Zaliczone: 2 z 4."));

    // A long history: the latest tests one by one, the counts over all of them.
    points.clear();
    // Only the last 20 counts are listed, but the totals cover all 10000 tests. Counts 0 to 3 pass
    // in each run of ten, giving 4000.
    for (int i = 0; i < 10'000; ++i)
        points.push_back({QDateTime(), i % 10});
    const QString text = errorsChartText(points);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Liczba błędów w 20 ostatnich z 10000 ocenionych testów obecnej bazy "
                                               "pytań, od najstarszego: 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1,")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("8, 9. Granica zaliczenia: 3 błędy. Zaliczone: 4000 z 10000.")))
        << text.toStdString();
}

TEST(ResultsRules, GroupChartInWords)
{
    // Each rate holds answers, then wrong ones. 3 of 25 gives 12%, 1 of 3 gives 33%, and a group
    // with no answers gives a dash. Groups are described in index order, and a group with no
    // answers reads "brak odpowiedzi".
    std::array<GroupErrorRate, kGroupCount> rates {};
    rates[0] = {25, 3};
    rates[1] = {3, 1};
    rates[3] = {1, 1};
    rates[5] = {8, 0};
    EXPECT_EQ(errorRateText(rates[0]), QStringLiteral("12%"));
    EXPECT_EQ(errorRateText(rates[1]), QStringLiteral("33%"));
    EXPECT_EQ(errorRateText(rates[2]), QStringLiteral("–"));
    EXPECT_EQ(groupRatesText(rates),
              QStringLiteral("Odsetek błędnych odpowiedzi w testach obecnej bazy pytań, według grup. "
                             "Egzamin teoretyczny: 12% (3 błędy na 25 odpowiedzi); "
                             "Egzamin praktyczny: 33% (1 błąd na 3 odpowiedzi); "
                             "Inne - instrukcja: brak odpowiedzi; "
                             "Pytania techniczne: 100% (1 błąd na 1 odpowiedź); "
                             "Ruch drogowy: brak odpowiedzi; "
                             "Znaki drogowe: 0% (0 błędów na 8 odpowiedzi)."));
}

}  // namespace
