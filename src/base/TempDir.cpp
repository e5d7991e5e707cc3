/*
 * Creates or reuses a per-user folder under the temporary root, and accepts it only when it is a
 * real directory owned by this user with no group or other access.
 */
#include "base/TempDir.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

QString privateTempDir(const QString& root)
{
    QString base = root.isEmpty() ? QStringLiteral("/tmp") : root;
    // A lone "/" is kept, so "/tmp//" gives /tmp/quizmaro-<uid> and "/" gives /quizmaro-<uid>.
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QString dir = base + QStringLiteral("/quizmaro-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(dir);

    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};

    struct stat st {};
    // lstat, not stat: a symbolic link planted under our name must not be followed.
    if (::lstat(native.constData(), &st) != 0)
        return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return {};
    return dir + QLatin1Char('/');
}

}  // namespace qm
