#pragma once

#include <QString>

namespace qm {

// "1 błąd", "2 błędy", "5 błędów": the number with the noun in the form Polish
// gives it (one: the singular; few: 2-4, 22-24, ... but not 12-14; many: the rest).
// The program, the database tool and the server all count in Polish.
QString countedNoun(long long count, const QString& one, const QString& few, const QString& many);

}  // namespace qm
