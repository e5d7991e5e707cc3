#include "model/LearningRules.h"

#include "base/AnswerTables.h"
#include "base/IniFile.h"

#include <algorithm>

namespace qm {

LearningNavigation learningNavigation(int question, int questionCount)
{
    return {questionCount >= 1 && question > 1, question < questionCount};
}

int nearestLearningQuestion(qint64 wanted, int questionCount)
{
    if (questionCount < 1)
        return 1;
    return static_cast<int>(std::clamp<qint64>(wanted, 1, questionCount));
}

std::optional<int> learningGroupIndex(const GroupStartArray& starts, int question)
{
    std::optional<int> index;
    for (int k = 0; k < kGroupCount - 1; ++k) {
        if (starts[k] <= question && question < starts[k + 1])
            index = k;
    }
    if (question >= starts[kGroupCount - 1])
        index = kGroupCount - 1;
    return index;
}

QStringList learningQuestionItems(int count)
{
    QStringList items;
    if (count > 0)
        items.reserve(count);
    // Counting up to `count` inclusively would overflow at the largest count; the
    // index stays below it instead.
    for (int i = 0; i < count; ++i)
        items.append(QStringLiteral("Pytanie ") + QString::number(i + 1));
    return items;
}

LearningVerdict judgeLearningAnswer(const IniFile& ini, int question, int answerCode)
{
    LearningVerdict verdict;
    // "BUG" equals no answer key, so a question without a key is always wrong.
    verdict.correct = readAnswerKey(ini, question, QStringLiteral("BUG")) == AnswerKeyForCode(answerCode);
    if (!verdict.correct) {
        verdict.correctAnswer = readAnswerKey(ini, question, QStringLiteral("Err")).toUpper();
        verdict.remark = readRemark(ini, question);
    }
    return verdict;
}

QString learningPictureFailedMessage(int question, const QString& picturePath)
{
    return QStringLiteral("Nie można wczytać ilustracji do pytania %1.\nPlik: %2\n\n"
                          "Pytanie można przeczytać i odpowiedzieć na nie bez ilustracji.")
        .arg(question)
        .arg(picturePath);
}

} // namespace qm
