#pragma once

#include <QString>

namespace qm {

// The check value of an error report, which the maker's server recomputes from the
// installation id `s` to tell the program's reports from forged ones: MD5 of the
// installation id followed by the shared key, as 32 upper-case hexadecimal digits.
QString reportCheckValue(const QString& installationId, const QString& sharedKey);

}  // namespace qm
