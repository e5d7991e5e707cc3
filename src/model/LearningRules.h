#pragma once

#include "base/QuestionDatabase.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace qm {

class QuestionBank;

// The learning window's state, owned by the learning session: the question on
// show, its marked answer and whether it has been checked.
struct LearningState {
    int CurrentQuestion = 0;  // the question's number in the database
    bool AnswersLocked = false;  // checked: the marks can no longer change
    int LearningAnswer = 0;  // the marked answer's code
};

// Which of "<< Cofnij" and "Dalej >>" can be used on a question.
struct LearningNavigation {
    bool previous = false;
    bool next = false;
};
// A button works only when it leads to another question of 1..questionCount: on
// question 1 only "Dalej >>", on the last question only "<< Cofnij", and with a
// single question neither (stepping off it would show question 0, -1, ... read
// from records that do not exist).
LearningNavigation learningNavigation(int question, int questionCount);

// The question to show for a wanted number (a group start, the current question
// plus or minus one; 64-bit, so that the step cannot overflow): the number itself
// inside 1..questionCount, else the nearer end of that range. 1 when the count is
// below 1, which the configuration check never lets through.
int nearestLearningQuestion(qint64 wanted, int questionCount);

// The group list item that belongs to a question: the group whose range holds it.
// nullopt when no group does (the list then keeps its previous selection). With
// starts that do not ascend several groups can match; the last one wins.
std::optional<int> learningGroupIndex(const GroupStartArray& starts, int question);

// "Pytanie 1" .. "Pytanie <count>"; empty for a count below 1. One item per
// question: call it only with a count the configuration check has accepted.
QStringList learningQuestionItems(int count);

// The review of one's own mistakes walks a set of questions instead of
// 1..questionCount: ascending question numbers, each once. A right answer takes a
// question out of the set at once, but the question stays on show, and stays in
// the lists while it is on show; the next move takes it out of them too.

// The set as the review walks it: the given numbers within 1..questionCount,
// ascending, each once (a history may name questions this database lacks).
std::vector<int> reviewSet(std::vector<int> questions, int questionCount);

// The set's nearest question after / before `question`, which need not be in the
// set itself (it may just have left it); nullopt when there is none.
std::optional<int> nextInReview(const std::vector<int>& set, int question);
std::optional<int> previousInReview(const std::vector<int>& set, int question);

// "<< Cofnij" and "Dalej >>" in the review: each works when it leads to another
// question of the set.
LearningNavigation reviewNavigation(const std::vector<int>& set, int question);

// "Powtórki na dziś" walks its set in a ranked order (the most nearly forgotten
// first) instead of by number. The order: the ranked numbers that are in the set,
// each once, in their rank.
std::vector<int> reviewOrder(const std::vector<int>& ranked, const std::vector<int>& set);
// The same moves along `order`: the next / previous question of the order that is
// still in the set. An empty order, or a question not in it, walks by number.
std::optional<int> nextInReview(const std::vector<int>& set, const std::vector<int>& order, int question);
std::optional<int> previousInReview(const std::vector<int>& set, const std::vector<int>& order, int question);
LearningNavigation reviewNavigation(const std::vector<int>& set, const std::vector<int>& order, int question);

// What the review's number list offers: the set, and the question on show even
// when it has just left the set, so the list always names the question on show.
std::vector<int> reviewListed(const std::vector<int>& set, int shown);

// The review's group list: the groups (0..5, in group order) that hold one of the
// listed questions, by the membership the group list shows (learningGroupIndex).
std::vector<int> reviewGroups(const std::vector<int>& listed, const GroupStartArray& starts);

// Where picking group k of the review's group list leads: the first listed
// question of that group.
std::optional<int> reviewGroupQuestion(const std::vector<int>& listed, const GroupStartArray& starts, int group);

// A verdict in the review: a right answer takes the question out of the set, a
// wrong one puts it (back) in, as the results history will count it.
void updateReviewSet(std::vector<int>& set, int question, bool right);

// Where the candidate is in a review: the question's place in the walk the review
// started with (its set by number, or today's order), "3 z 18". The walk stays
// as it started while questions leave the set, so the count does not jump back.
// Empty when the question is not in the walk.
QString reviewProgressText(const std::vector<int>& walk, int question);

// "Pytanie N" for each of the given numbers, in their order.
QStringList learningQuestionItems(const std::vector<int>& questions);

// The outcome of checking the marked answers of one question.
struct LearningVerdict {
    bool correct = false;
    QString correctAnswer;  // only when wrong: the key `aa` upper-cased, "ERR" when missing
    QString remark;  // only when wrong: the remark `uwagi`, possibly empty
};
// Compares the key of the marked answer code with the question's key `aa` as whole,
// case-sensitive texts. A missing `aa` (or record) never matches anything.
LearningVerdict judgeLearningAnswer(const QuestionBank& bank, int question, int answerCode);

// The note shown when a question's picture file is missing or cannot be decoded.
QString learningPictureFailedMessage(int question, const QString& picturePath);

// Texts of the learning window.
inline const QString kLearningCloseQuestion = QStringLiteral("Napewno chcesz przerwać naukę?");
inline const QString kLearningCloseTitle = QStringLiteral("Quizmaro LS");
inline const QString kLearningReminder = QStringLiteral("Zaznacz przynajmniej jedną odpowiedź!");
inline const QString kLearningRight = QStringLiteral("DOBRZE");
inline const QString kLearningWrong = QStringLiteral("BŁĄD!");
inline const QString kLearningRemarkHeading = QStringLiteral("Uwagi dodatkowe:");
inline const QString kLearningNoAnswer = QStringLiteral("___");
inline const QString kLearningTitle = QStringLiteral("Tryb nauki");
inline const QString kLearningWindowTitle = QStringLiteral("Quizmaro LS - Tryb nauki");
inline const QString kReviewTitle = QStringLiteral("Powtórka błędów");
inline const QString kReviewWindowTitle = QStringLiteral("Quizmaro LS - Powtórka błędów");
inline const QString kTodayTitle = QStringLiteral("Powtórki na dziś");
inline const QString kTodayWindowTitle = QStringLiteral("Quizmaro LS - Powtórki na dziś");
inline const QString kReviewDone = QStringLiteral("Wszystkie błędy poprawione.");
inline const QString kTodayDone = QStringLiteral("Wszystkie powtórki na dziś zrobione.");
inline const QString kShowRemark = QStringLiteral("Pokaż objaśnienie");
inline const QString kNothingForTodayMessage = QStringLiteral("Na dziś nie ma pytań do powtórki.");

}  // namespace qm
