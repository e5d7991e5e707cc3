#include "base/Installation.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace qm {

QString makeInstallationId()
{
    QByteArray machine;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            machine = f.readAll().trimmed();
            if (!machine.isEmpty())
                break;
        }
    }
    if (machine.isEmpty())
        machine = QSysInfo::machineHostName().toUtf8();
    // The salt keeps the identifier from matching the machine id used elsewhere;
    // the hash keeps both the machine id and the user id unreadable from it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayLiteral("Quizmaro2012/installation/"));
    hash.addData(machine);
    hash.addData(QByteArrayLiteral("/"));
    hash.addData(QByteArray::number(::getuid()));
    return QString::fromLatin1(hash.result().toHex().left(32).toUpper());
}

QString loginName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

}  // namespace qm
