/*
 * Rules of the learning window: moving between questions, finding a question's group, judging an
 * answer, and the review set of questions to repeat. reviewSet builds that set sorted and without
 * duplicates, and updateReviewSet keeps it so. The lookups depend on this, since they use binary
 * search and lower/upper bound on it. An optional order, such as one built by reviewOrder, lets
 * next/previous walk that order, falling back to number order when the current question is not in
 * it.
 */
#include "model/LearningRules.h"

#include "base/AnswerTables.h"
#include "base/QuestionBank.h"

#include <algorithm>
#include <iterator>

namespace qm {

LearningNavigation learningNavigation(int question, int questionCount)
{
    // Previous needs a question above 1 and next one below the count, so question 1 of 1 allows
    // neither.
    return {questionCount >= 1 && question > 1, question < questionCount};
}

int nearestLearningQuestion(qint64 wanted, int questionCount)
{
    // Returns 1 when there are no questions. Otherwise it clamps in 64 bits: 0 gives 1, and 500 of
    // 300 gives 300.
    if (questionCount < 1)
        return 1;
    return static_cast<int>(std::clamp<qint64>(wanted, 1, questionCount));
}

std::optional<int> learningGroupIndex(const GroupStartArray& starts, int question)
{
    std::optional<int> index;
    // A question in [starts[k], starts[k+1]) belongs to group k, and one at or past the last start
    // to the last group. One below starts[0] gets nullopt. If ranges overlap, the later group
    // wins.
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

std::vector<int> reviewSet(std::vector<int> questions, int questionCount)
{
    // Out-of-range numbers go first, then sorting and unique leave a sorted set: {5, 0, 3, 3} with
    // count 4 gives {3}.
    std::erase_if(questions, [questionCount](int q) { return q < 1 || q > questionCount; });
    std::sort(questions.begin(), questions.end());
    questions.erase(std::unique(questions.begin(), questions.end()), questions.end());
    return questions;
}

std::optional<int> nextInReview(const std::vector<int>& set, int question)
{
    // The smallest number strictly above `question`, whether or not `question` is in the set.
    const auto it = std::upper_bound(set.begin(), set.end(), question);
    if (it == set.end())
        return std::nullopt;
    return *it;
}

std::optional<int> previousInReview(const std::vector<int>& set, int question)
{
    // The largest number strictly below `question`.
    const auto it = std::lower_bound(set.begin(), set.end(), question);
    if (it == set.begin())
        return std::nullopt;
    return *std::prev(it);
}

LearningNavigation reviewNavigation(const std::vector<int>& set, int question)
{
    return {previousInReview(set, question).has_value(), nextInReview(set, question).has_value()};
}

std::vector<int> reviewOrder(const std::vector<int>& ranked, const std::vector<int>& set)
{
    std::vector<int> order;
    order.reserve(set.size());
    // Keeps the ranked order and each question's first occurrence. Set members absent from
    // `ranked` are left out.
    for (const int question : ranked) {
        if (std::binary_search(set.begin(), set.end(), question)
            && std::find(order.begin(), order.end(), question) == order.end())
            order.push_back(question);
    }
    return order;
}

namespace {

// The first question of the set met walking from `question` along the order in one
// direction; nullopt when the walk cannot start there or meets none.
std::optional<std::optional<int>> stepInOrder(const std::vector<int>& set, const std::vector<int>& order, int question,
                                              bool forward)
{
    // The outer nullopt, for a question not in the order, tells callers to fall back to number
    // order. The inner nullopt means the walk found no member of the set.
    const auto at = std::find(order.begin(), order.end(), question);
    if (at == order.end())
        return std::nullopt;
    const auto inSet = [&set](int q) { return std::binary_search(set.begin(), set.end(), q); };
    if (forward) {
        const auto it = std::find_if(std::next(at), order.end(), inSet);
        return it == order.end() ? std::optional<int>() : std::optional<int>(*it);
    }
    // The reverse iterator built from `at` starts at the element before it, so the backward walk
    // skips `question` itself.
    const auto rat = std::make_reverse_iterator(at);
    const auto it = std::find_if(rat, order.rend(), inSet);
    return it == order.rend() ? std::optional<int>() : std::optional<int>(*it);
}

}  // namespace

std::optional<int> nextInReview(const std::vector<int>& set, const std::vector<int>& order, int question)
{
    if (const auto step = stepInOrder(set, order, question, true))
        return *step;
    return nextInReview(set, question);
}

std::optional<int> previousInReview(const std::vector<int>& set, const std::vector<int>& order, int question)
{
    if (const auto step = stepInOrder(set, order, question, false))
        return *step;
    return previousInReview(set, question);
}

LearningNavigation reviewNavigation(const std::vector<int>& set, const std::vector<int>& order, int question)
{
    return {previousInReview(set, order, question).has_value(), nextInReview(set, order, question).has_value()};
}

std::vector<int> reviewListed(const std::vector<int>& set, int shown)
{
    // The shown question is inserted in its sorted place if missing, so the list still shows it
    // after it has left the set.
    std::vector<int> listed = set;
    const auto it = std::lower_bound(listed.begin(), listed.end(), shown);
    if (it == listed.end() || *it != shown)
        listed.insert(it, shown);
    return listed;
}

std::vector<int> reviewGroups(const std::vector<int>& listed, const GroupStartArray& starts)
{
    std::vector<int> groups;
    for (int k = 0; k < kGroupCount; ++k) {
        // Groups with at least one listed question, in ascending group order.
        if (reviewGroupQuestion(listed, starts, k))
            groups.push_back(k);
    }
    return groups;
}

std::optional<int> reviewGroupQuestion(const std::vector<int>& listed, const GroupStartArray& starts, int group)
{
    for (int question : listed) {
        // The first listed question in the group, which is the lowest when `listed` is sorted.
        if (learningGroupIndex(starts, question) == group)
            return question;
    }
    return std::nullopt;
}

void updateReviewSet(std::vector<int>& set, int question, bool right)
{
    const auto it = std::lower_bound(set.begin(), set.end(), question);
    const bool held = it != set.end() && *it == question;
    // A right answer removes a held question and a wrong one adds a missing one. The other two
    // cases leave the set as it is, and inserting at lower_bound keeps it sorted.
    if (right && held)
        set.erase(it);
    else if (!right && !held)
        set.insert(it, question);
}

QStringList learningQuestionItems(const std::vector<int>& questions)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(questions.size()));
    for (int question : questions)
        items.append(QStringLiteral("Pytanie ") + QString::number(question));
    return items;
}

LearningVerdict judgeLearningAnswer(const QuestionBank& bank, int question, int answerCode)
{
    LearningVerdict verdict;
    // "BUG" equals no answer key, so a question without a key is always wrong.
    verdict.correct = bank.answerKey(question, QStringLiteral("BUG")) == AnswerKeyForCode(answerCode);
    if (!verdict.correct) {
        // Only for a wrong answer: the key, uppercased, with "Err" as its default, is shown as the
        // correct answer together with the question's remark.
        verdict.correctAnswer = bank.answerKey(question, QStringLiteral("Err")).toUpper();
        verdict.remark = bank.remark(question);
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

QString reviewProgressText(const std::vector<int>& walk, int question)
{
    // The position is 1-based: the third of seven questions gives "3 z 7". A question not in the
    // walk gives an empty text.
    const auto it = std::find(walk.begin(), walk.end(), question);
    if (it == walk.end())
        return {};
    return QStringLiteral("%1 z %2").arg(it - walk.begin() + 1).arg(walk.size());
}

}  // namespace qm
