#pragma once

#include <QByteArray>

namespace qm {

// True when the scrambled bytes make a database that the start-up would accept (the
// configuration load's check: version, question count and group starts all present
// and non-zero) and that arrived whole: it ends with a line end, every question
// 1..l_pytania has q, a, b, c and an answer key that can be answered right, and
// every advertisement 1..adscount has its section (checkDatabaseText). The program
// installs a downloaded database only when it passes; the maker's server offers
// only a database that passes.
bool isUsableDatabase(const QByteArray& scrambled);

}  // namespace qm
