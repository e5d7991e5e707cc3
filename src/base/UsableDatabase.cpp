#include "base/UsableDatabase.h"

#include "base/DatabaseCheck.h"
#include "base/WorkingCopy.h"

namespace qm {

bool isUsableDatabase(const QByteArray& scrambled)
{
    // The database tool's check finds the same: a download cut short anywhere after
    // the configuration lacks a key, a section or its final line end.
    return !checkDatabaseText(unscrambleToWorkingCopy(scrambled), CheckDepth::UntilUnusable).unusable;
}

}  // namespace qm
