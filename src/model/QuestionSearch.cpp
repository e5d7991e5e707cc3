/*
 * Narrows the bank's questions by the history's tallies, then by the typed words, and gives the
 * texts shown around the search. searchQuestions maps the tallies by question once, then walks
 * 1..questionCount in order, so matches come out ascending.
 */
#include "model/QuestionSearch.h"

#include "base/PolishText.h"
#include "base/QuestionBank.h"

#include <unordered_map>

namespace qm {

bool QuestionSearch::active() const
{
    return filter != QuestionFilter::All || !query.trimmed().isEmpty();
}

std::vector<int> searchQuestions(const QuestionBank& bank, int questionCount, const std::vector<QuestionTally>& tallies,
                                 const QuestionSearch& search)
{
    // emplace keeps the first tally when a question appears twice.
    std::unordered_map<int, const QuestionTally*> byQuestion;
    for (const QuestionTally& tally : tallies)
        byQuestion.emplace(tally.question, &tally);
    const auto passesFilter = [&](int question) {
        const auto it = byQuestion.find(question);
        const QuestionTally* tally = it == byQuestion.end() ? nullptr : it->second;
        switch (search.filter) {
        case QuestionFilter::All: return true;
        // A question with no tally counts as unseen, as does one whose tally holds no answers.
        case QuestionFilter::Unseen: return !tally || tally->answered() == 0;
        case QuestionFilter::AnsweredWrong: return tally && tally->wrong() > 0;
        }
        // Reached only for a value outside the enum's listed ones, which then passes.
        return true;
    };

    std::vector<int> matches;
    for (int n = 1; n <= questionCount; ++n) {
        if (!passesFilter(n))
            continue;
        const QuestionRecord record = bank.question(n);
        if (matchesSearch(search.query, {record.q, record.a, record.b, record.c, bank.remark(n)}))
            matches.push_back(n);
    }
    return matches;
}

QStringList questionFilterItems()
{
    return {QStringLiteral("Wszystkie"), QStringLiteral("Bez odpowiedzi"), QStringLiteral("Z błędami")};
}

QString searchResultText(int matches)
{
    if (matches <= 0)
        return kNoMatchText;
    return QStringLiteral("Pasuje: ")
        + countedNoun(matches, QStringLiteral("pytanie"), QStringLiteral("pytania"), QStringLiteral("pytań"));
}

}  // namespace qm
