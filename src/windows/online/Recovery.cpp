#include "windows/online/Recovery.h"

#include "model/OnlineRules.h"
#include "model/StartupFacts.h"
#include "model/StartupRules.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "windows/main/AppContext.h"
#include "windows/online/MakerSignature.h"

#include <QWidget>

namespace qm {

Recovery::Recovery(AppContext& context, const StartupFacts& facts)
    : m_context(context)
    , m_facts(facts)
{
}

void Recovery::run(QWidget* window, std::function<void()> ended)
{
    const Settings& settings = m_context.settings;
    Dialogs& dialogs = *m_context.dialogs;
    // The warning has only an OK button: the download always follows.
    dialogs.warning(window, missingDefaultDatabaseMessage(settings.websiteUrl));

    // The download stays in the temporary directory whatever happens next.
    const QString downloaded = m_facts.tempDir() + QStringLiteral("baza_new.db");
    const QString address = recoveryDownloadAddress(settings.serverUrl);
    NetworkService& network = *m_context.network;
    network.whenDone(network.downloadDatabase(address, downloaded), window, [=, this](bool arrived) {
        if (!arrived) {
            m_context.dialogs->error(window, kUpdateFailedMessage);
            ended();
            return;
        }
        fetchMakerSignature(m_context, address, window, [=, this](const MakerSignature& signature) {
            Dialogs& dialogs = *m_context.dialogs;
            switch (installDatabaseDownload(m_context.settings, downloaded, signature)) {
            case InstallResult::Installed: dialogs.information(window, kRecoverySucceededMessage); break;
            case InstallResult::Unusable:
                // An empty or broken file is no database; installing it would only
                // turn the next start's missing-file warning into a damaged-file
                // warning.
                dialogs.error(window, kUpdateFailedMessage);
                break;
            case InstallResult::WriteFailed: dialogs.error(window, kUpdateCopyFailedMessage); break;
            }
            ended();
        });
    });
}

}  // namespace qm
