#include "model/QuestionSearch.h"

#include "base/Ansi.h"
#include "base/IniFile.h"
#include "base/QuestionBank.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

class QuestionSearchTest : public ::testing::Test {
protected:
    // The database file is in the Windows code page, as the makers write it.
    const QuestionBank bank = QuestionBank::fromIni(
        IniFile(encodeAnsi(QStringLiteral(
                    "[config]\nl_pytania=5\n"
                    "[1]\nq=Czy żółw może przejść przez jezdnię?\na=Tak\nb=Nie\nc=Zależy\naa=a\n"
                    "[2]\nq=Kiedy egzaminator PRZERYWA egzamin?\na=Gdy zagrożone jest bezpieczeństwo\nb=Nigdy\n"
                    "c=Na prośbę\naa=a\n"
                    "[3]\nq=Jaki znak stoi przed przejazdem?\na=A-9\nb=A-10\nc=B-20\naa=b\n"
                    "uwagi=Krzyż świętego Andrzeja stawia się przed przejazdem bez zapór.\n"
                    "[4]\nq=Ile wynosi czas egzaminu?\na=25 minut\nb=30 minut\nc=40 minut\naa=b\n"
                    "[5]\nq=Pytanie o pierwszeństwo\na=Łoś\nb=Żuraw\nc=Ćma\naa=c\n")),
                IniFile::FromMemory {}));
};

TEST_F(QuestionSearchTest, FindsWordsWhereverTheyStand)
{
    struct Case {
        const char* query;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"", {1, 2, 3, 4, 5}},  // an empty query lists every question
        {"   ", {1, 2, 3, 4, 5}},
        {"zolw", {1}},  // without the Polish marks
        {"ŻÓŁW", {1}},  // upper case with them
        {"przerywa", {2}},  // the question's text in capitals
        {"bezpieczenstwo", {2}},  // an answer
        {"30 minut", {4}},  // every word, in an answer
        {"andrzeja", {3}},  // the remark
        {"przejazdem zapor", {3}},  // words in the question and the remark together
        {"los", {5}},  // "Łoś": ł has no decomposition of its own
        {"egzamin", {2, 4}},  // part of a word
        {"zolw egzamin", {}},  // every word must occur somewhere
        {"tramwaj", {}},  // no match
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchQuestions(bank, 5, {}, {QString::fromUtf8(c.query), QuestionFilter::All}), c.found) << c.query;
}

TEST_F(QuestionSearchTest, FiltersByWhatTheHistoryKnows)
{
    // 1: right once; 2: wrong in a test, right since; 4: a wrong check; 3 and 5 never
    // answered (5 only with an empty tally, as a question the history names without
    // scored answers); 9 lies beyond the questions.
    std::vector<QuestionTally> tallies(4);
    tallies[0].question = 4;
    tallies[0].checks = 1;
    tallies[0].checksWrong = 1;
    tallies[1].question = 1;
    tallies[1].testAnswers = 1;
    tallies[2].question = 2;
    tallies[2].testAnswers = 2;
    tallies[2].testWrong = 1;
    tallies[3].question = 5;
    QuestionTally beyond;
    beyond.question = 9;
    beyond.checks = 1;
    beyond.checksWrong = 1;
    tallies.push_back(beyond);

    struct Case {
        const char* query;
        QuestionFilter filter;
        std::vector<int> found;
    };
    const Case cases[] = {
        {"", QuestionFilter::Unseen, {3, 5}},
        {"", QuestionFilter::AnsweredWrong, {2, 4}},
        {"egzamin", QuestionFilter::AnsweredWrong, {2, 4}},
        {"egzamin", QuestionFilter::Unseen, {}},
        {"przejazdem", QuestionFilter::Unseen, {3}},
        {"zolw", QuestionFilter::AnsweredWrong, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchQuestions(bank, 5, tallies, {QString::fromUtf8(c.query), c.filter}), c.found)
            << c.query << " / " << static_cast<int>(c.filter);
    // Without a history every question is unseen and none was answered wrong.
    EXPECT_EQ(searchQuestions(bank, 5, {}, {{}, QuestionFilter::Unseen}), (std::vector<int> {1, 2, 3, 4, 5}));
    EXPECT_TRUE(searchQuestions(bank, 5, {}, {{}, QuestionFilter::AnsweredWrong}).empty());
}

TEST_F(QuestionSearchTest, LooksOnlyAtTheQuestionsInUse)
{
    EXPECT_EQ(searchQuestions(bank, 3, {}, {}), (std::vector<int> {1, 2, 3}));
    EXPECT_TRUE(searchQuestions(bank, 0, {}, {}).empty());
}

TEST(QuestionSearchStateTest, IsActiveOnlyWhenItNarrows)
{
    EXPECT_FALSE(QuestionSearch {}.active());
    EXPECT_FALSE((QuestionSearch {QStringLiteral("  "), QuestionFilter::All}.active()));
    EXPECT_TRUE((QuestionSearch {QStringLiteral("x"), QuestionFilter::All}.active()));
    EXPECT_TRUE((QuestionSearch {QString(), QuestionFilter::Unseen}.active()));
}

TEST(SearchResultTextTest, CountsInPolishAndSaysWhatToDoWhenNothingMatches)
{
    EXPECT_EQ(searchResultText(1), QStringLiteral("Pasuje: 1 pytanie"));
    EXPECT_EQ(searchResultText(3), QStringLiteral("Pasuje: 3 pytania"));
    EXPECT_EQ(searchResultText(12), QStringLiteral("Pasuje: 12 pytań"));
    EXPECT_EQ(searchResultText(0), kNoMatchText);
}

}  // namespace
