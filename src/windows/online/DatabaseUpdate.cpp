#include "windows/online/DatabaseUpdate.h"

#include "model/MainState.h"
#include "model/OnlineRules.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"

#include <optional>

namespace qm {

DatabaseUpdate::DatabaseUpdate(AppContext& context, const MainState& state)
    : m_context(context)
    , m_state(state)
{
}

bool DatabaseUpdate::run(QWidget* window, const std::function<void(bool waiting)>& showWaiting)
{
    const Settings& settings = m_context.settings;
    Dialogs& dialogs = *m_context.dialogs;
    NetworkService& network = *m_context.network;

    showWaiting(true);
    m_context.system->processEvents();

    // The waits keep the window painting its waiting state; what the user does
    // meanwhile waits in the queue, so the update can never start twice.
    const std::optional<QString> fetched =
        waitFor(network.fetchText(updateRequestAddress(settings.serverUrl, m_state)));
    // A failed request is shown like any message from the server.
    const QString answerText = fetched ? *fetched : kUpdateFailedMessage;
    const UpdateAnswer answer = parseUpdateAnswer(answerText);
    if (answer.isMessage) {
        dialogs.information(window, answerText);
        showWaiting(false);
        return false;
    }

    const QString downloadTarget = m_state.tempDir() + QStringLiteral("baza_new.db");
    const bool downloaded = waitFor(network.downloadDatabase(answer.address, downloadTarget));
    // The downloaded file replaces baza.db of the program's directory, also when the
    // program runs with another database named on the command line.
    const InstallResult installed = downloaded
        ? installDownloadedDatabase(downloadTarget, settings.programDir + QStringLiteral("baza.db"))
        : InstallResult::Unusable;
    switch (installed) {
    case InstallResult::Unusable:
        // Nothing usable arrived; baza.db is as it was.
        dialogs.error(window, kUpdateFailedMessage);
        break;
    case InstallResult::WriteFailed:
        dialogs.error(window, kUpdateCopyFailedMessage);
        break;
    case InstallResult::Installed:
        dialogs.information(window, updateSucceededMessage(answer.note));
        return true;
    }
    showWaiting(false);
    return false;
}

} // namespace qm
