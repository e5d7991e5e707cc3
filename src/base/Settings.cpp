#include "base/Settings.h"

#include <QtGlobal>

namespace qm {

namespace {

QString envOr(const char* name, const char* fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

QString withTrailingSlash(const QString& dir)
{
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString reportKeyFromEnvironment()
{
    return envOr("QUIZMARO_REPORT_KEY", QUIZMARO_DEFAULT_REPORT_KEY);
}

Settings Settings::fromEnvironment(const QString& programDir)
{
    Settings s;
    s.programDir = withTrailingSlash(programDir);
    s.tempRoot = envOr("TMPDIR", "/tmp");
    s.serverUrl = withoutTrailingSlash(envOr("QUIZMARO_SERVER", QUIZMARO_DEFAULT_SERVER));
    s.websiteUrl = withoutTrailingSlash(envOr("QUIZMARO_WEBSITE", QUIZMARO_DEFAULT_WEBSITE));
    s.reportKey = reportKeyFromEnvironment();
    return s;
}

QString Settings::helpPageUrl() const
{
    return websiteUrl + QStringLiteral("/index.php/pomoc");
}

} // namespace qm
