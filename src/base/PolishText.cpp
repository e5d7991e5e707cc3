#include "base/PolishText.h"

#include <algorithm>

namespace qm {

QString countedNoun(long long count, const QString& one, const QString& few, const QString& many)
{
    const long long n = count < 0 ? -count : count;
    const long long lastTwo = n % 100;
    const long long last = n % 10;
    const QString& form = n == 1 ? one : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? few : many;
    return QString::number(count) + QLatin1Char(' ') + form;
}

QString searchFolded(const QString& text)
{
    // The decomposed form puts each mark in a character of its own; "ł" is a
    // letter of its own in Unicode and has no decomposition, so it is mapped here.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'ł' || c == u'Ł')
            folded += u'l';
        else
            folded += c.toCaseFolded();
    }
    return folded;
}

bool matchesSearch(const QString& query, const QStringList& texts)
{
    const QStringList words = searchFolded(query).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    QStringList folded;
    folded.reserve(texts.size());
    for (const QString& text : texts)
        folded.append(searchFolded(text));
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return std::any_of(folded.begin(), folded.end(), [&](const QString& text) { return text.contains(word); });
    });
}

}  // namespace qm
