// The recovery of a missing default database.
#include "app/TForm1.h"

#include "platform/Dialogs.h"

namespace qm {

void TForm1::RecoverDatabase()
{
    context().dialogs->warning(this, missingDefaultDatabaseMessage(context().settings.websiteUrl));
}

} // namespace qm
