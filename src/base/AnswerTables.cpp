/*
 * Answers questions about the answer codes 0..7 by table lookup: labels, answer keys, the code
 * after toggling a letter, and whether a letter is marked. Each function first rejects codes
 * outside 0..7 and letters other than 'A', 'B', 'C'.
 */
#include "base/AnswerTables.h"

#include <array>

namespace qm {

namespace {

// Character i of each label is '_' exactly when letter i (A, B, C) is unmarked, which
// IsAnswerMarked reads directly.
constexpr std::array<const char*, 8> kLabels = {"___", "A__", "_B_", "__C", "AB_", "A_C", "_BC", "ABC"};
constexpr std::array<const char*, 8> kKeys = {"", "a", "b", "c", "ab", "ac", "bc", "abc"};

// Rows: current code; columns: the letter A, B, C.
constexpr std::array<std::array<int, 3>, 8> kToggle = {{
    {1, 2, 3},
    {0, 4, 5},
    {4, 0, 6},
    {5, 6, 0},
    {2, 1, 7},
    {3, 7, 1},
    {7, 3, 2},
    {6, 5, 4},
}};

bool validCode(int code)
{
    return code >= 0 && code < 8;
}

int letterColumn(char letter)
{
    switch (letter) {
    case 'A': return 0;
    case 'B': return 1;
    case 'C': return 2;
    default: return -1;
    }
}

}  // namespace

QString AnswerCodeLabel(int code)
{
    return validCode(code) ? QString::fromLatin1(kLabels[static_cast<size_t>(code)]) : QString();
}

QString AnswerKeyForCode(int code)
{
    return validCode(code) ? QString::fromLatin1(kKeys[static_cast<size_t>(code)]) : QString();
}

int ToggleAnswerCode(int code, char letter)
{
    const int column = letterColumn(letter);
    if (!validCode(code) || column < 0)
        return code;
    // Example: code 4 (AB) with 'A' takes row 4, column 0, giving 2 (B).
    return kToggle[static_cast<size_t>(code)][static_cast<size_t>(column)];
}

bool IsAnswerMarked(int code, char letter)
{
    const int column = letterColumn(letter);
    if (!validCode(code) || column < 0)
        return false;
    // Example: code 5 "A_C" with 'B' reads column 1, '_', so false.
    return kLabels[static_cast<size_t>(code)][column] != '_';
}

}  // namespace qm
