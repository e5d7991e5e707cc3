#include "model/TestMap.h"

#include "model/TestRules.h"

#include <QStringList>

namespace qm {

QString mapPositionDescription(const MapPosition& position)
{
    QStringList parts {position.answered ? QStringLiteral("z odpowiedzią") : QStringLiteral("bez odpowiedzi")};
    if (position.flagged)
        parts.append(QStringLiteral("oznaczone"));
    if (position.current)
        parts.append(QStringLiteral("bieżące"));
    return parts.join(QStringLiteral(", "));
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
