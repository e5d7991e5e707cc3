#pragma once

#include "model/History.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qm {

class QuestionBank;

// The learning window's search: words looked up in a question's text, its answers
// and its remark (matchesSearch: case and Polish marks do not matter), narrowed by
// what the results history knows of the question.
enum class QuestionFilter {
    All,
    Unseen,  // never answered, in a test or a check
    AnsweredWrong,  // answered wrong at least once
};

struct QuestionSearch {
    QString query;
    QuestionFilter filter = QuestionFilter::All;

    // Whether the search narrows anything at all: an empty query with no filter
    // leaves the window as it always was.
    bool active() const;
};

// The questions 1..questionCount that match, ascending. `tallies` are the
// history's (HistoryStore::questionTallies), one per question at most, in any order.
std::vector<int> searchQuestions(const QuestionBank& bank, int questionCount, const std::vector<QuestionTally>& tallies,
                                 const QuestionSearch& search);

// The items of the filter list, in QuestionFilter's order: "Wszystkie", "Bez
// odpowiedzi", "Z błędami".
QStringList questionFilterItems();

// "Pasuje 12 pytań", or what to do when nothing does.
QString searchResultText(int matches);

inline const QString kSearchPlaceholder = QStringLiteral("Szukaj (Ctrl+F)");
inline const QString kSearchName = QStringLiteral("Szukaj");
inline const QString kSearchDescription =
    QStringLiteral("Szuka słów w treści pytań, w odpowiedziach i w uwagach, bez względu na wielkość liter i polskie "
                   "znaki (Ctrl+F)");
inline const QString kFilterDescription = QStringLiteral("Które pytania podają listy pytań i przyciski przejścia");
inline const QString kNoMatchText = QStringLiteral("Nic nie pasuje: zmień słowa lub filtr.");

}  // namespace qm
