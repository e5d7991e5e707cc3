/*
 * Derives the folders of the run's working copy and database from their paths, keeping the
 * trailing '/'.
 */
#include "model/StartupFacts.h"

namespace qm {

QString directoryOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/tmp/x/e.dbx" gives "/tmp/x/"; only '/' counts as a separator.
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString StartupFacts::tempDir() const
{
    return directoryOf(WorkingCopyPath);
}

QString StartupFacts::databaseDir() const
{
    return directoryOf(DatabasePath);
}

}  // namespace qm
