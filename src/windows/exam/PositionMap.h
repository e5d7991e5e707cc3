#pragma once

#include "model/TestRules.h"

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace qm {

// The 20 position buttons P01..P20 of the test window and the past-test window,
// each followed by a white strip with the answer given (Label1..20) and the right
// answer (Od1..20), in four columns of five. Arrays are indexed 1..20.
struct PositionMap {
    std::array<QPushButton*, kTestLength + 1> P {};
    std::array<QLabel*, kTestLength + 1> Label {};
    std::array<QLabel*, kTestLength + 1> Od {};
};

// Builds the map on `window`; a click on position p calls `go(p)`.
PositionMap buildPositionMap(QWidget* window, const std::function<void(int)>& go);

// The position on show: its number red and underlined, so that it stands out by
// more than its colour.
void showCurrent(QPushButton* position, bool current);

}  // namespace qm
