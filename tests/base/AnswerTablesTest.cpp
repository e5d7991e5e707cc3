/*
 * Checks the fixed answer-code table against the AnswerTables functions. For each code 0 to 7 it
 * checks the label, the answer key and, for each of the letters A, B and C, the code after
 * toggling that letter and whether that letter is marked. Toggling twice must restore the code and
 * change no other letter. Codes outside 0 to 7, and letters other than upper-case A, B and C, must
 * leave a code as it is and give empty strings.
 */
#include "base/AnswerTables.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace qm {
namespace {

// One row of the expected table. label has one character per letter, with an underscore where that
// letter is unmarked, and afterToggle follows the order of kLetters.
struct CodeRow {
    int code;
    const char* label;
    const char* key;
    std::array<int, 3> afterToggle;  // after marking A, B, C
};

// The fixed numbering: not a bit mask (code 4 is A and B, not B and C).
constexpr std::array<CodeRow, 8> kTable = {{
    {0, "___", "", {1, 2, 3}},
    {1, "A__", "a", {0, 4, 5}},
    {2, "_B_", "b", {4, 0, 6}},
    {3, "__C", "c", {5, 6, 0}},
    {4, "AB_", "ab", {2, 1, 7}},
    {5, "A_C", "ac", {3, 7, 1}},
    {6, "_BC", "bc", {7, 3, 2}},
    {7, "ABC", "abc", {6, 5, 4}},
}};

constexpr std::array<char, 3> kLetters = {'A', 'B', 'C'};

TEST(AnswerTables, LabelsKeysAndTheWholeToggleTable)
{
    for (const CodeRow& row : kTable) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(AnswerCodeLabel(row.code), QString::fromLatin1(row.label));
        EXPECT_EQ(AnswerKeyForCode(row.code), QString::fromLatin1(row.key));
        for (size_t l = 0; l < kLetters.size(); ++l) {
            // Example: row 4 (AB_) toggled with A gives 2, with B gives 1 and with C gives 7.
            EXPECT_EQ(ToggleAnswerCode(row.code, kLetters[l]), row.afterToggle[l]) << "letter " << kLetters[l];
            // The label shows exactly the marked letters.
            EXPECT_EQ(IsAnswerMarked(row.code, kLetters[l]), row.label[l] != '_') << "letter " << kLetters[l];
        }
    }
}

TEST(AnswerTables, ToggleIsItsOwnInverseAndFlipsOnlyItsLetter)
{
    for (const CodeRow& row : kTable) {
        for (char letter : kLetters) {
            const int toggled = ToggleAnswerCode(row.code, letter);
            EXPECT_EQ(ToggleAnswerCode(toggled, letter), row.code);
            for (char other : kLetters) {
                const bool before = IsAnswerMarked(row.code, other);
                // Only the toggled letter may change its marked state; the other two must keep the
                // state they had before.
                EXPECT_EQ(IsAnswerMarked(toggled, other), other == letter ? !before : before);
            }
        }
    }
}

TEST(AnswerTables, CodeFourIsAandB)
{
    EXPECT_EQ(AnswerCodeLabel(4), "AB_");
    EXPECT_EQ(AnswerKeyForCode(4), "ab");
}

TEST(AnswerTables, InvalidCodesAndLetters)
{
    // The extremes of int are included, so a range check that relies on arithmetic over the code
    // cannot slip through.
    for (int code : {-1, 8, 100, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(AnswerCodeLabel(code), QString());
        EXPECT_EQ(AnswerKeyForCode(code), QString());
        EXPECT_EQ(ToggleAnswerCode(code, 'A'), code);
        EXPECT_FALSE(IsAnswerMarked(code, 'A'));
    }
    // Lower-case or other letters do not toggle anything.
    EXPECT_EQ(ToggleAnswerCode(0, 'a'), 0);
    EXPECT_EQ(ToggleAnswerCode(7, 'D'), 7);
    EXPECT_FALSE(IsAnswerMarked(7, 'D'));
}

}  // namespace
}  // namespace qm
