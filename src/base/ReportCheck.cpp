/*
 * Computes an error report's check value by hashing the installation id followed by the shared
 * key.
 */
#include "base/ReportCheck.h"

#include <QCryptographicHash>

namespace qm {

QString reportCheckValue(const QString& installationId, const QString& sharedKey)
{
    const QByteArray digest = QCryptographicHash::hash((installationId + sharedKey).toUtf8(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex().toUpper());
}

}  // namespace qm
