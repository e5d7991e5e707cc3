#include "base/PolishText.h"

namespace qm {

QString countedNoun(long long count, const QString& one, const QString& few, const QString& many)
{
    const long long n = count < 0 ? -count : count;
    const long long lastTwo = n % 100;
    const long long last = n % 10;
    const QString& form = n == 1 ? one : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? few : many;
    return QString::number(count) + QLatin1Char(' ') + form;
}

}  // namespace qm
