/*
 * Turns a running test's 1-based state into what the question map and the end-of-test dialog show.
 * mapPosition reads one position's answer, flag and whether it is on show, and
 * mapPositionDescription words that for screen readers. flaggedPositions collects the flags in
 * ascending order for endTestQuestionWithFlags, which appends them to the plain end question.
 */
#include "model/TestMap.h"

#include <QStringList>

namespace qm {

QString mapPositionDescription(const MapPosition& position)
{
    // The answered or unanswered word always comes first, so the text is never empty; e.g. an
    // unanswered, unflagged position on show gives "bez odpowiedzi, bieżące".
    QStringList parts {position.answered ? QStringLiteral("z odpowiedzią") : QStringLiteral("bez odpowiedzi")};
    if (position.flagged)
        parts.append(QStringLiteral("oznaczone"));
    if (position.current)
        parts.append(QStringLiteral("bieżące"));
    return parts.join(QStringLiteral(", "));
}

MapPosition mapPosition(const TestState& state, int p)
{
    // p indexes the 21-element arrays unchecked, so it must lie in 1..20.
    const auto i = static_cast<size_t>(p);
    return MapPosition {.position = p,
                        .answered = state.TestAnswers[i] != 0,
                        .flagged = state.Flagged[i],
                        .current = state.CurrentQuestion == p};
}

std::vector<int> flaggedPositions(const TestState& state)
{
    std::vector<int> positions;
    for (int p = 1; p <= kTestLength; ++p) {
        if (state.Flagged[static_cast<size_t>(p)])
            positions.push_back(p);
    }
    return positions;
}

QString endTestQuestionWithFlags(int unanswered, const std::vector<int>& flaggedPositions)
{
    QString text = endTestQuestion(unanswered);
    if (flaggedPositions.empty())
        return text;
    QStringList numbers;
    for (const int position : flaggedPositions)
        numbers.append(QString::number(position));
    return text + QStringLiteral("\nPytania oznaczone do powrotu: ") + numbers.join(QStringLiteral(", "));
}

}  // namespace qm
