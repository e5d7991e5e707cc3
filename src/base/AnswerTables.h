#pragma once

#include <QString>

namespace qm {

// Answer codes 0..7 name a set of marked answers in a fixed numbering that is not
// a bit mask: 0 none, 1 A, 2 B, 3 C, 4 AB, 5 AC, 6 BC, 7 ABC.

// "___", "A__", "_B_", "__C", "AB_", "A_C", "_BC", "ABC"; empty for other values.
QString AnswerCodeLabel(int code);
// "", "a", "b", "c", "ab", "ac", "bc", "abc"; empty for other values.
QString AnswerKeyForCode(int code);
// The code after marking or unmarking one letter ('A', 'B' or 'C'). Codes outside
// 0..7 and other letters leave the code unchanged.
int ToggleAnswerCode(int code, char letter);
// Whether the letter is part of the set the code names (red letter on the buttons).
bool IsAnswerMarked(int code, char letter);

}  // namespace qm
