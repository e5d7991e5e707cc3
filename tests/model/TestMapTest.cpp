/*
 * Checks the test map's helpers: how one position's answered, flagged and current state reads as
 * text, how the end-of-test question adds the flagged positions to the unanswered count, and how
 * mapPosition and flaggedPositions read those states out of a TestState. Each case fixes one
 * combination, so a change in wording or order shows up as one failing expectation.
 */
#include "model/TestMap.h"

#include "model/TestRules.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(TestMap, DescriptionSaysEveryState)
{
    const struct {
        bool answered, flagged, current;
        const char* text;
    } cases[] = {
        {false, false, false, "bez odpowiedzi"},
        {true, false, false, "z odpowiedzią"},
        {false, true, false, "bez odpowiedzi, oznaczone"},
        {true, false, true, "z odpowiedzią, bieżące"},
        {true, true, true, "z odpowiedzią, oznaczone, bieżące"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapPositionDescription({7, c.answered, c.flagged, c.current}), QString::fromUtf8(c.text)) << c.text;
}

// Without flags the question is word for word the one the test always asked.
TEST(TestMap, EndOfTestQuestionNamesTheFlaggedPositions)
{
    // With no flags the result equals endTestQuestion for zero and for a non-zero unanswered count
    // alike.
    EXPECT_EQ(endTestQuestionWithFlags(0, {}), endTestQuestion(0));
    EXPECT_EQ(endTestQuestionWithFlags(2, {}), endTestQuestion(2));
    EXPECT_EQ(endTestQuestionWithFlags(2, {3, 17}),
              QString::fromUtf8("Jesteś pewny że chcesz już zakończyć test?\nLiczba pytań bez odpowiedzi: 2\n"
                                "Pytania oznaczone do powrotu: 3, 17"));
    // With zero unanswered the count line is dropped but the flag line stays, so the two lines are
    // added independently.
    EXPECT_EQ(endTestQuestionWithFlags(0, {20}),
              QString::fromUtf8("Jesteś pewny że chcesz już zakończyć test?\nPytania oznaczone do powrotu: 20"));
}

// The map reads each position's state from the test's state: an answer code, a
// flag and the position on show.
TEST(TestMap, PositionsComeFromTheTestState)
{
    TestState state;
    // A non-zero answer code marks position 3 as answered; position 17 has no code, so it reads as
    // unanswered although it is flagged and current.
    state.TestAnswers[3] = 5;
    state.Flagged[3] = true;
    state.Flagged[17] = true;
    state.CurrentQuestion = 17;

    const MapPosition third = mapPosition(state, 3);
    EXPECT_EQ(third.position, 3);
    EXPECT_TRUE(third.answered);
    EXPECT_TRUE(third.flagged);
    EXPECT_FALSE(third.current);
    const MapPosition seventeenth = mapPosition(state, 17);
    EXPECT_FALSE(seventeenth.answered);
    EXPECT_TRUE(seventeenth.flagged);
    EXPECT_TRUE(seventeenth.current);
    EXPECT_FALSE(mapPosition(state, 1).flagged);

    // The flagged positions come out as 3 then 17; a default TestState has none.
    EXPECT_EQ(flaggedPositions(state), (std::vector<int> {3, 17}));
    EXPECT_TRUE(flaggedPositions(TestState {}).empty());
}
