// The recovery of a missing default database.
#include "windows/main/TForm1.h"

#include "model/OnlineRules.h"
#include "widgets/Dialogs.h"
#include "network/Http.h"

namespace qm {

void TForm1::RecoverDatabase()
{
    const Settings& settings = context().settings;
    Dialogs& dialogs = *context().dialogs;
    // The warning has only an OK button: the download always follows.
    dialogs.warning(this, missingDefaultDatabaseMessage(settings.websiteUrl));

    // The download stays in the temporary directory whatever happens next.
    const QString downloaded = tempDir() + QStringLiteral("baza_new.db");
    if (!DownloadFile(recoveryDownloadAddress(settings.serverUrl), downloaded)) {
        dialogs.error(this, kUpdateFailedMessage);
        return;
    }
    switch (installDownloadedDatabase(downloaded, settings.programDir + QStringLiteral("baza.db"))) {
    case InstallResult::Installed:
        dialogs.information(this, kRecoverySucceededMessage);
        break;
    case InstallResult::Unusable:
        // An empty or broken file is no database; installing it would only turn
        // the next start's missing-file warning into a damaged-file warning.
        dialogs.error(this, kUpdateFailedMessage);
        break;
    case InstallResult::WriteFailed:
        dialogs.error(this, kUpdateCopyFailedMessage);
        break;
    }
}

} // namespace qm
