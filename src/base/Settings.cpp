/*
 * Gathers the program's settings from environment variables with built-in defaults, finds the user
 * and shared data folders, and keeps the high-contrast choice in an INI file in the user folder.
 * Folder paths end in '/' so that callers append file names directly, while server and website
 * addresses lose their trailing '/' so that callers append "/path". Only writeHighContrast creates
 * the user folder, through makeUserDataDir.
 */
#include "base/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>

namespace qm {

namespace {

QString envOr(const char* name, const char* fallback)
{
    const QString value = qEnvironmentVariable(name);
    // An empty variable counts as unset, so TMPDIR= falls back to /tmp.
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

}  // namespace

QString withTrailingSlash(const QString& dir)
{
    // An empty text stays empty rather than becoming "/", since an empty sharedDataDir means a
    // portable program.
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString reportKeyFromEnvironment()
{
    return envOr("QUIZMARO_REPORT_KEY", QUIZMARO_DEFAULT_REPORT_KEY);
}

QString userDataDirFromEnvironment()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base =
        !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.local/share");
    // The inner call joins base and name and the outer one ends the result, e.g. XDG_DATA_HOME=/x/
    // gives /x/quizmaro/.
    return withTrailingSlash(withTrailingSlash(base) + QStringLiteral("quizmaro"));
}

QString sharedDataDirFor(const QString& programDir)
{
    // The relative path from the installation's bin/ to its share/quizmaro/ comes
    // from the build; in the build folder or a portable folder it leads nowhere.
    const QFileInfo shared(withTrailingSlash(programDir) + QStringLiteral(QUIZMARO_BIN_TO_DATA));
    if (!shared.isDir())
        return QString();
    return withTrailingSlash(shared.canonicalFilePath());
}

bool makeUserDataDir(const QString& dir)
{
    const QString clean = QDir::cleanPath(dir);
    if (clean.isEmpty())
        return false;
    // One level at a time from the top, because mkpath would give the missing
    // parents the default mode instead.
    const QStringList parts = clean.split(QLatin1Char('/'));
    // An absolute path keeps its root: "/a/b" splits into "", "a" and "b", the empty part is
    // skipped, and mkdir runs on /a and then /a/b.
    QString path = clean.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        path += part;
        // EEXIST is accepted for an existing folder or a file of that name; the final isDir check
        // tells them apart.
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
            return false;
        path += QLatin1Char('/');
    }
    return QFileInfo(clean).isDir();
}

Settings Settings::fromEnvironment(const QString& programDir)
{
    Settings s;
    s.programDir = withTrailingSlash(programDir);
    s.tempRoot = envOr("TMPDIR", "/tmp");
    s.serverUrl = withoutTrailingSlash(envOr("QUIZMARO_SERVER", QUIZMARO_DEFAULT_SERVER));
    s.websiteUrl = withoutTrailingSlash(envOr("QUIZMARO_WEBSITE", QUIZMARO_DEFAULT_WEBSITE));
    s.reportKey = reportKeyFromEnvironment();
    s.userDataDir = userDataDirFromEnvironment();
    s.sharedDataDir = sharedDataDirFor(programDir);
    return s;
}

QString Settings::helpPageUrl() const
{
    return websiteUrl + QStringLiteral("/index.php/pomoc");
}

namespace {

const QString kLookFile = QStringLiteral("wyglad.ini");
const QString kHighContrastKey = QStringLiteral("wysoki_kontrast");

}  // namespace

bool readHighContrast(const QString& userDataDir)
{
    if (userDataDir.isEmpty() || !QFileInfo::exists(userDataDir + kLookFile))
        return false;
    const QSettings file(userDataDir + kLookFile, QSettings::IniFormat);
    return file.value(kHighContrastKey, false).toBool();
}

bool writeHighContrast(const QString& userDataDir, bool on)
{
    if (userDataDir.isEmpty() || !makeUserDataDir(userDataDir))
        return false;
    QSettings file(userDataDir + kLookFile, QSettings::IniFormat);
    file.setValue(kHighContrastKey, on);
    file.sync();
    return file.status() == QSettings::NoError;
}

}  // namespace qm
