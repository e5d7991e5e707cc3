#pragma once

#include "model/TestRules.h"

#include <QString>

#include <vector>

namespace qm {

// One of the 20 positions on the test's question map.
struct MapPosition {
    int position = 0;  // 1..20
    bool answered = false;  // at least one answer marked
    bool flagged = false;  // "Oznacz": the candidate means to come back to it
    bool current = false;  // on show now
};

// The map's button shows the position's number; this says the rest, for screen
// readers and the tooltip: "z odpowiedzią, oznaczone, bieżące".
QString mapPositionDescription(const MapPosition& position);

// The end-of-test question with the flagged positions named, so that a candidate
// who meant to come back sees it before ending; without flags it is the question
// as it always was.
QString endTestQuestionWithFlags(int unanswered, const std::vector<int>& flaggedPositions);

// Position p (1..20) of a running test as the map shows it.
MapPosition mapPosition(const TestState& state, int p);
// The flagged positions, in order.
std::vector<int> flaggedPositions(const TestState& state);

inline const QString kFlagButtonText = QStringLiteral("Oznacz");
inline const QString kUnflagButtonText = QStringLiteral("Usuń oznaczenie");

}  // namespace qm
