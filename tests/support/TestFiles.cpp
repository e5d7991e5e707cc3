/*
 * File helpers for tests: writing and reading whole files, and packing INI text into the database
 * format by ANSI encoding followed by scrambling. They also generate sample databases with answer
 * keys that repeat every seven questions, optionally with pictures. AnyNamesDir is a temporary
 * directory that deletes its own contents byte-wise, so names that are not UTF-8 are removed as
 * well.
 */
#include "support/TestFiles.h"

#include "base/Ansi.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <ftw.h>

namespace qm::test {

QString writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are created first; a file that cannot be opened is left unwritten,
    // and the path is returned either way.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable file gives empty bytes, the same result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray packedDatabase(const QString& iniText)
{
    return scramble(encodeAnsi(iniText));
}

QString writeDatabase(const QString& path, const QString& iniText)
{
    return writeFile(path, packedDatabase(iniText));
}

QString sampleAnswerKey(int n)
{
    static const char* keys[] = {"a", "b", "c", "ab", "ac", "bc", "abc"};
    // Keys repeat every seven questions: n=1 gives a, n=7 gives abc, n=8 gives a again; n must be
    // at least 1.
    return QString::fromLatin1(keys[(n - 1) % 7]);
}

QString sampleDatabaseIni(int perGroup)
{
    QString ini;
    const int count = perGroup * 6;
    ini += QStringLiteral("[config]\ndb_ver=7\nl_pytania=%1\nadscount=0\n").arg(count);
    const char* keys[] = {"e_teoretyczny", "e_praktyczny", "i_instrukcja", "p_techniczne", "r_drogowy", "znaki"};
    for (int k = 0; k < 6; ++k)
        ini += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(keys[k])).arg(k * perGroup + 1);
    for (int n = 1; n <= count; ++n) {
        ini += QStringLiteral("[%1]\nq=Pytanie numer %1: która odpowiedź jest właściwa?\n"
                              "a=Odpowiedź A do pytania %1\nb=Odpowiedź B do pytania %1\n"
                              "c=Odpowiedź C do pytania %1\np=\naa=%2\n")
                   .arg(n)
                   .arg(sampleAnswerKey(n));
        // Every third question also gets a uwagi line.
        if (n % 3 == 0)
            ini += QStringLiteral("uwagi=Uwaga do pytania %1 (źródło: ustawa).\n").arg(n);
    }
    return ini;
}

AnyNamesDir::~AnyNamesDir()
{
    // Deepest first, links as links; the folder itself is QTemporaryDir's.
    const QByteArray top = QFile::encodeName(path());
    ::nftw(
        top.constData(),
        [](const char* name, const struct stat*, int, struct FTW* at) { return at->level > 0 ? ::remove(name) : 0; },
        16, FTW_DEPTH | FTW_PHYS);
}

QByteArray AnyNamesDir::root() const
{
    // A trailing slash is added to the byte path, so a test can append raw byte names to it.
    return QFile::encodeName(path()) + '/';
}

QString databaseWithPictures(int version, const QStringList& pictures)
{
    // A p= line goes right after the header of each pictured question n; e.g. pictures {x} gives
    // [1] then p=x. The final replace drops every empty p= line, so questions without pictures
    // have no p key, and pictured ones have only their own.
    QString ini = sampleDatabaseIni(5).replace("db_ver=7", QStringLiteral("db_ver=%1").arg(version));
    for (int n = 1; n <= pictures.size(); ++n)
        ini.replace(QStringLiteral("[%1]\n").arg(n), QStringLiteral("[%1]\np=%2\n").arg(n).arg(pictures.at(n - 1)));
    return ini.replace("p=\naa=", "aa=");
}

}  // namespace qm::test
