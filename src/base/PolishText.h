#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// "1 błąd", "2 błędy", "5 błędów": the number with the noun in the form Polish
// gives it (one: the singular; few: 2-4, 22-24, ... but not 12-14; many: the rest).
// The program, the database tool and the server all count in Polish.
QString countedNoun(long long count, const QString& one, const QString& few, const QString& many);

// Text as a search compares it: case folded and Polish letters without their
// marks ("Żółw" gives "zolw"), so a candidate who types without diacritics, as
// many do on a keyboard without the Polish layout, still finds the question.
QString searchFolded(const QString& text);

// True when every word of `query` occurs (folded) in at least one of `texts`;
// an empty query matches everything.
bool matchesSearch(const QString& query, const QStringList& texts);

}  // namespace qm
