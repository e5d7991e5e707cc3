#pragma once

// The data folder both server fuzz targets serve: a published database with its
// note and signature, the demo database, an advertisement picture, a withdrawn
// database, and a secret planted next to and inside the
// folder, with links leading out to it, that no answer may ever contain.
#include "FuzzSupport.h"

#include "ServerCore.h"
#include "base/Ansi.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace qm::fuzz {

// Written into every file the server must never serve. '<' cannot stand in a Host
// header that the server accepts, so the server never echoes the marker either.
constexpr char kSecret[] = "<<sekret-7f3a9c>>";

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write", path);
}

inline qint64 fileSize(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

// A whole database the program would install, so that the server offers it.
inline QByteArray databaseFile(int version)
{
    const QString ini =
        QStringLiteral("[config]\ndb_ver=%1\nl_pytania=1\nadscount=0\ne_teoretyczny=1\ne_praktyczny=1\n"
                       "i_instrukcja=1\np_techniczne=1\nr_drogowy=1\nznaki=1\n[1]\nq=Pytanie?\na=Tak\nb=Nie\nc=Nie "
                       "wiem\naa=a\n")
            .arg(version);
    return qm::scramble(qm::encodeAnsi(ini));
}

struct ServerData {
    // /dev/shm when there is one: the server's store writes to SQLite for every
    // status and error report, and there a write costs no disk flush.
    QTemporaryDir root {QDir(QStringLiteral("/dev/shm")).exists()
                            ? QStringLiteral("/dev/shm/quizmaro-fuzz-XXXXXX")
                            : QDir::tempPath() + QStringLiteral("/quizmaro-fuzz-XXXXXX")};
    QString dataDir;

    ServerData()
    {
        dataDir = root.filePath(QStringLiteral("data"));
        writeFile(root.filePath(QStringLiteral("sekret.txt")), kSecret);
        writeFile(dataDir + QStringLiteral("/sekret.db"), kSecret);
        writeFile(dataDir + QStringLiteral("/server.ini"),
                  QByteArray("; ") + kSecret + "\n[server]\nprogram_version=2046\ndaily_report_limit=3\npublic_url=\n");
        writeFile(dataDir + QStringLiteral("/baza_demo.db"), databaseFile(9));
        writeFile(dataDir + QStringLiteral("/published/baza_13.db"), databaseFile(13));
        writeFile(dataDir + QStringLiteral("/published/baza_13.db.note"), "Nowe pytania w grupie Ruch drogowy.");
        writeFile(dataDir + QStringLiteral("/published/baza_13.db.sig"), QByteArray(64, '\x5A'));
        // A withdrawn publication, never served.
        writeFile(dataDir + QStringLiteral("/withdrawn/baza_14.db"), kSecret);
        writeFile(dataDir + QStringLiteral("/reklamy/ad1.jpg"), "\xFF\xD8\xFF obrazek reklamy");
        // Beside the databases, where only databases, notes and pictures are served.
        writeFile(dataDir + QStringLiteral("/published/private.txt"), kSecret);
        // Links that lead out of the served folders.
        QFile::link(root.filePath(QStringLiteral("sekret.txt")), dataDir + QStringLiteral("/published/baza_99.db"));
        QFile::link(dataDir + QStringLiteral("/server.ini"), dataDir + QStringLiteral("/reklamy/ad2.jpg"));
    }

    qm::server::ServerOptions options() const
    {
        qm::server::ServerOptions options;
        options.dataDir = dataDir;
        options.port = 0;
        options.logRequests = false;
        return options;
    }
};

}  // namespace qm::fuzz
