#include "windows/online/Recovery.h"

#include "model/MainState.h"
#include "model/OnlineRules.h"
#include "model/StartupRules.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "windows/main/AppContext.h"
#include "windows/online/MakerSignature.h"

namespace qm {

Recovery::Recovery(AppContext& context, const MainState& state)
    : m_context(context)
    , m_state(state)
{
}

void Recovery::run(QWidget* window)
{
    const Settings& settings = m_context.settings;
    Dialogs& dialogs = *m_context.dialogs;
    // The warning has only an OK button: the download always follows.
    dialogs.warning(window, missingDefaultDatabaseMessage(settings.websiteUrl));

    // The download stays in the temporary directory whatever happens next.
    const QString downloaded = m_state.tempDir() + QStringLiteral("baza_new.db");
    const QString address = recoveryDownloadAddress(settings.serverUrl);
    if (!waitFor(m_context.network->downloadDatabase(address, downloaded))) {
        dialogs.error(window, kUpdateFailedMessage);
        return;
    }
    switch (installDatabaseDownload(settings, downloaded, fetchMakerSignature(m_context, address))) {
    case InstallResult::Installed: dialogs.information(window, kRecoverySucceededMessage); break;
    case InstallResult::Unusable:
        // An empty or broken file is no database; installing it would only turn
        // the next start's missing-file warning into a damaged-file warning.
        dialogs.error(window, kUpdateFailedMessage);
        break;
    case InstallResult::WriteFailed: dialogs.error(window, kUpdateCopyFailedMessage); break;
    }
}

}  // namespace qm
