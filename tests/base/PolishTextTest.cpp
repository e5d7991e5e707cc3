/*
 * Tests three Polish text helpers: picking one of three noun forms for a count, folding text to
 * lower case without Polish diacritics, and matching a search query against several texts. Each
 * test walks a table of inputs and expected results; the last two also stream the input so a
 * failing row names itself.
 */
#include "base/PolishText.h"

#include <gtest/gtest.h>

#include <utility>

namespace qm {
namespace {

TEST(CountedNoun, PolishPluralForms)
{
    // Only 1 takes the first form. Counts ending in 2 to 4 take the second form, except those
    // ending in 12 to 14, so 22 gives "błędy" but 12 gives "błędów". Every other count takes the
    // third form, 0 included. The sign does not change the choice: -2 gives "błędy" as 2 does.
    const std::pair<long long, const char*> cases[] = {
        {0, "0 błędów"},       {1, "1 błąd"},        {2, "2 błędy"},       {4, "4 błędy"},     {5, "5 błędów"},
        {11, "11 błędów"},     {12, "12 błędów"},    {14, "14 błędów"},    {21, "21 błędów"},  {22, "22 błędy"},
        {25, "25 błędów"},     {101, "101 błędów"},  {102, "102 błędy"},   {104, "104 błędy"}, {112, "112 błędów"},
        {1001, "1001 błędów"}, {1004, "1004 błędy"}, {1022, "1022 błędy"}, {-2, "-2 błędy"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(countedNoun(count, QStringLiteral("błąd"), QStringLiteral("błędy"), QStringLiteral("błędów")),
                  QString::fromUtf8(text));
}

TEST(SearchFolded, DropsCaseAndPolishMarks)
{
    // Each Polish letter folds to its plain Latin letter, with Ł and ł both giving l. Digits,
    // blanks and punctuation pass through unchanged, and empty input stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Żółw", "zolw"},
        {"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zazolc gesla jazn"},
        {"Łódź", "lodz"},
        {"pierwszeństwo", "pierwszenstwo"},
        {"ABC 123 - ?", "abc 123 - ?"},
        {"", ""},
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(searchFolded(QString::fromUtf8(text)), QString::fromUtf8(folded)) << text;
}

TEST(MatchesSearch, EveryWordSomewhereInTheTexts)
{
    const QStringList question = {QString::fromUtf8("Czy żółw może przejść przez jezdnię?"), QStringLiteral("Tak"),
                                  QString::fromUtf8("Tylko na przejściu"), QString::fromUtf8("Uwaga na pieszych.")};
    // Each blank-separated word of the folded query must occur in some folded text, though not all
    // in the same one: "pieszych" comes from the fourth text. "jezdnia" fails because the text
    // folds to "jezdnie". A query that is empty or all blanks has no words and matches.
    const std::pair<const char*, bool> cases[] = {
        {"zolw", true},
        {"ŻÓŁW", true},
        {"  zolw   jezdnie ", true},
        {"zolw pieszych", true},
        {"zolw rower", false},
        {"przejsciu", true},
        {"", true},
        {"   ", true},
        {"jezdnia", false},
        {"uwaga", true},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(matchesSearch(QString::fromUtf8(query), question), expected) << query;
}

}  // namespace
}  // namespace qm
