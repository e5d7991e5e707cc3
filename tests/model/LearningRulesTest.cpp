#include "model/LearningRules.h"

#include "base/IniFile.h"
#include "base/QuestionBank.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qm;

namespace {

TEST(LearningNavigationTest, EnablesButtonsByPosition)
{
    struct Case {
        int question;
        int count;
        bool previous;
        bool next;
    };
    const Case cases[] = {
        {1, 10, false, true},  // first question
        {5, 10, true, true},  // inside
        {10, 10, true, false},  // last question
        {1, 1, false, false},  // a single question: nowhere to go
        {1, 2, false, true},
        {2, 2, true, false},
        {2, 3, true, true},
        // Off the range (never shown, but the buttons must not lead further off).
        {0, 10, false, true},
        {11, 10, true, false},
        {INT_MAX, INT_MAX, true, false},
        {1, 0, false, false},
        {5, -3, false, false},
    };
    for (const Case& c : cases) {
        const LearningNavigation nav = learningNavigation(c.question, c.count);
        EXPECT_EQ(nav.previous, c.previous) << c.question << " of " << c.count;
        EXPECT_EQ(nav.next, c.next) << c.question << " of " << c.count;
    }
}

TEST(NearestLearningQuestionTest, StaysWithinTheQuestions)
{
    struct Case {
        qint64 wanted;
        int count;
        int shown;
    };
    const Case cases[] = {
        {1, 10, 1},
        {7, 10, 7},
        {10, 10, 10},
        {0, 10, 1},  // "<< Cofnij" from question 1
        {-1, 10, 1},
        {11, 10, 10},  // "Dalej >>" from the last question
        {600, 10, 10},  // a group start beyond the count
        {2, 1, 1},  // a single question in both directions
        {0, 1, 1},
        {qint64(INT_MAX) + 1, INT_MAX, INT_MAX},  // the step past the largest count
        {qint64(INT_MIN) - 1, 10, 1},
        {5, 0, 1},  // no questions at all
        {5, -4, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestLearningQuestion(c.wanted, c.count), c.shown) << c.wanted << " of " << c.count;
}

TEST(LearningGroupIndexTest, PicksTheGroupHoldingTheQuestion)
{
    const GroupStartArray ascending {3, 6, 11, 16, 21, 26, 30};
    const GroupStartArray repeated {1, 1, 1, 1, 1, 1, 1};
    // Group 4 starts before group 3: question 7 lies in group 2 [6, 13) and in
    // group 4 [5, 16); the last match wins.
    const GroupStartArray notAscending {1, 6, 13, 5, 16, 20, 25};
    struct Case {
        const GroupStartArray* starts;
        int question;
        std::optional<int> index;
    };
    const Case cases[] = {
        {&ascending, 3, 0},
        {&ascending, 5, 0},
        {&ascending, 6, 1},
        {&ascending, 15, 2},
        {&ascending, 25, 4},
        {&ascending, 26, 5},
        {&ascending, 30, 5},
        {&ascending, 99, 5},  // beyond the count: still the last group
        {&ascending, 2, std::nullopt},  // before the first group: keep the selection
        {&repeated, 1, 5},
        {&notAscending, 7, 3},
        {&notAscending, 14, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(learningGroupIndex(*c.starts, c.question), c.index) << "question " << c.question;
}

TEST(LearningQuestionItemsTest, NamesEveryQuestion)
{
    const QStringList items = learningQuestionItems(600);
    ASSERT_EQ(items.size(), 600);
    EXPECT_EQ(items.first(), QStringLiteral("Pytanie 1"));
    EXPECT_EQ(items.at(41), QStringLiteral("Pytanie 42"));
    EXPECT_EQ(items.last(), QStringLiteral("Pytanie 600"));
    EXPECT_TRUE(learningQuestionItems(0).isEmpty());
    EXPECT_TRUE(learningQuestionItems(-4).isEmpty());
}

TEST(ReviewSetTest, KeepsTheDatabasesQuestionsOnceInOrder)
{
    struct Case {
        std::vector<int> questions;
        int count;
        std::vector<int> set;
    };
    const Case cases[] = {
        {{7, 3, 12}, 30, {3, 7, 12}},
        {{5, 5, 2}, 30, {2, 5}},
        {{0, -4, 1, 30, 31, 400}, 30, {1, 30}},  // beyond the database: dropped
        {{}, 30, {}},
        {{1, 2}, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reviewSet(c.questions, c.count), c.set);
}

TEST(ReviewNavigationTest, WalksOnlyTheSet)
{
    const std::vector<int> set {4, 9, 17};
    struct Case {
        int question;
        std::optional<int> previous;
        std::optional<int> next;
    };
    const Case cases[] = {
        {4, std::nullopt, 9},  // first of the set
        {9, 4, 17},
        {17, 9, std::nullopt},  // last of the set
        // A question that has just left the set: its neighbours in the set.
        {10, 9, 17},
        {2, std::nullopt, 4},
        {30, 17, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(previousInReview(set, c.question), c.previous) << c.question;
        EXPECT_EQ(nextInReview(set, c.question), c.next) << c.question;
        const LearningNavigation nav = reviewNavigation(set, c.question);
        EXPECT_EQ(nav.previous, c.previous.has_value()) << c.question;
        EXPECT_EQ(nav.next, c.next.has_value()) << c.question;
    }
    // A set of one question, and one that has become empty: nowhere to go.
    EXPECT_FALSE(reviewNavigation({6}, 6).previous);
    EXPECT_FALSE(reviewNavigation({6}, 6).next);
    EXPECT_FALSE(reviewNavigation({}, 6).previous);
    EXPECT_FALSE(reviewNavigation({}, 6).next);
}

// "Powtórki na dziś" walks in its rank, skipping what has left the set.
TEST(ReviewOrderTest, WalksTheRankedOrderWithinTheSet)
{
    const std::vector<int> set {2, 4, 8, 9};
    // Ranked: 9 first; 5 is not in the set; 4 named twice.
    const std::vector<int> order = reviewOrder({9, 5, 4, 2, 4, 8}, set);
    EXPECT_EQ(order, (std::vector<int> {9, 4, 2, 8}));

    const std::vector<int> afterRight {2, 8, 9};  // 4 answered right: it left the set
    struct Case {
        const std::vector<int>& set;
        int question;
        std::optional<int> previous, next;
    } cases[] = {
        {set, 9, std::nullopt, 4}, {set, 4, 9, 2}, {set, 8, 2, std::nullopt},
        {afterRight, 4, 9, 2},  // the question on show has left: the walk goes on from its place
        {afterRight, 2, 9, 8},     {set, 3, 2, 4},  // not in the order at all: by number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(previousInReview(c.set, order, c.question), c.previous) << c.question;
        EXPECT_EQ(nextInReview(c.set, order, c.question), c.next) << c.question;
        const LearningNavigation nav = reviewNavigation(c.set, order, c.question);
        EXPECT_EQ(nav.previous, c.previous.has_value()) << c.question;
        EXPECT_EQ(nav.next, c.next.has_value()) << c.question;
    }
    // Without an order the walk is by number, as the review of mistakes walks.
    EXPECT_EQ(nextInReview(set, {}, 4), 8);
    EXPECT_EQ(previousInReview(set, {}, 4), 2);
}

TEST(ReviewListsTest, NameTheSetAndTheQuestionOnShow)
{
    // Groups 1-5, 6-10, 11-15, 16-20, 21-25, 26-30.
    const GroupStartArray starts {1, 6, 11, 16, 21, 26, 30};
    const std::vector<int> set {3, 12, 14, 27};

    EXPECT_EQ(reviewListed(set, 12), set);
    EXPECT_EQ(reviewListed(set, 8), (std::vector<int> {3, 8, 12, 14, 27}));  // just left the set
    EXPECT_EQ(reviewListed({}, 8), (std::vector<int> {8}));
    EXPECT_EQ(learningQuestionItems(std::vector<int> {3, 12}), (QStringList {"Pytanie 3", "Pytanie 12"}));

    // Only groups that hold a listed question, each leading to its first one.
    EXPECT_EQ(reviewGroups(set, starts), (std::vector<int> {0, 2, 5}));
    struct Case {
        int group;
        std::optional<int> question;
    };
    const Case cases[] = {{0, 3}, {1, std::nullopt}, {2, 12}, {5, 27}, {6, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(reviewGroupQuestion(set, starts, c.group), c.question) << c.group;
    // Questions before the first group belong to none.
    EXPECT_TRUE(reviewGroups({1, 2}, GroupStartArray {5, 6, 7, 8, 9, 10, 12}).empty());
}

TEST(ReviewSetTest, ARightAnswerLeavesAndAWrongOneComesBack)
{
    struct Case {
        std::vector<int> before;
        int question;
        bool right;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{4, 9, 17}, 9, true, {4, 17}},  {{4, 9, 17}, 9, false, {4, 9, 17}},
        {{4, 17}, 9, false, {4, 9, 17}},  // checked wrong again after it had left
        {{4, 17}, 9, true, {4, 17}},     {{9}, 9, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> set = c.before;
        updateReviewSet(set, c.question, c.right);
        EXPECT_EQ(set, c.after) << c.question << (c.right ? " right" : " wrong");
    }
}

TEST(JudgeLearningAnswerTest, ComparesWholeKeysCaseSensitively)
{
    const QByteArray ini = QStringLiteral("[1]\naa=ab\nuwagi=Patrz art. 5.\n"
                                          "[2]\naa=ac\n"
                                          "[3]\naa=AB\nuwagi=Wielkie litery.\n"
                                          "[4]\naa=\n"
                                          "[5]\nq=Bez klucza\nuwagi=Uwaga bez klucza.\n"
                                          "[6]\naa=  bc  \n"
                                          "[7]\naa=ba\n")
                               .toUtf8();
    const QuestionBank bank = QuestionBank::fromIni(IniFile(ini, IniFile::FromMemory {}));
    struct Case {
        int question;
        int code;
        bool correct;
        const char* shown;
        const char* remark;
    };
    const Case cases[] = {
        {1, 4, true, "", ""},  // AB marked for "ab": no remark even though there is one
        {1, 1, false, "AB", "Patrz art. 5."},  // A marked for "ab"
        {1, 0, false, "AB", "Patrz art. 5."},  // nothing marked
        {2, 5, true, "", ""},
        {2, 2, false, "AC", ""},  // wrong, no remark
        {3, 4, false, "AB", "Wielkie litery."},  // an upper-case key never matches
        {4, 0, true, "", ""},  // an empty key is right with nothing marked
        {4, 1, false, "", ""},
        {5, 0, false, "ERR", "Uwaga bez klucza."},  // no key: always wrong, shown as ERR
        {5, 7, false, "ERR", "Uwaga bez klucza."},
        {9, 1, false, "ERR", ""},  // no record at all
        {6, 6, true, "", ""},  // blanks around the key are dropped
        {7, 4, false, "BA", ""},  // letters out of order never match
    };
    for (const Case& c : cases) {
        const LearningVerdict v = judgeLearningAnswer(bank, c.question, c.code);
        EXPECT_EQ(v.correct, c.correct) << c.question << "/" << c.code;
        EXPECT_EQ(v.correctAnswer, QString::fromUtf8(c.shown)) << c.question << "/" << c.code;
        EXPECT_EQ(v.remark, QString::fromUtf8(c.remark)) << c.question << "/" << c.code;
    }
}

}  // namespace

namespace {

TEST(ReviewProgressTest, CountsThePlaceInTheWalkItStartedWith)
{
    const std::vector<int> walk {14, 3, 27, 8};  // today's order, not by number
    EXPECT_EQ(reviewProgressText(walk, 14), QStringLiteral("1 z 4"));
    EXPECT_EQ(reviewProgressText(walk, 27), QStringLiteral("3 z 4"));
    EXPECT_EQ(reviewProgressText(walk, 8), QStringLiteral("4 z 4"));
    EXPECT_EQ(reviewProgressText(walk, 5), QString());
    EXPECT_EQ(reviewProgressText({}, 1), QString());
}

}  // namespace
