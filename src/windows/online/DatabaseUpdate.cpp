#include "windows/online/DatabaseUpdate.h"

#include "model/MainState.h"
#include "model/OnlineRules.h"
#include "model/StartupRules.h"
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
    // The downloaded file replaces baza.db of the program's directory (the user's own
    // copy when installed), also when the program runs with another database named
    // on the command line.
    const InstallResult installed =
        downloaded ? installDatabaseDownload(settings, downloadTarget) : InstallResult::Unusable;
    switch (installed) {
    case InstallResult::Unusable:
        // Nothing usable arrived; baza.db is as it was.
        dialogs.error(window, kUpdateFailedMessage);
        break;
    case InstallResult::WriteFailed: dialogs.error(window, kUpdateCopyFailedMessage); break;
    case InstallResult::Installed:
        fetchPictures(answer.address);
        dialogs.information(window, updateSucceededMessage(answer.note));
        return true;
    }
    showWaiting(false);
    return false;
}

int DatabaseUpdate::fetchPictures(const QString& databaseAddress)
{
    const Settings& settings = m_context.settings;
    NetworkService& network = *m_context.network;
    // The pictures belong beside the database just installed: the one the next start
    // reads.
    const QString installed = writableDatabasePath(settings);
    const QString folder = directoryOf(installed);
    const QString download = m_state.tempDir() + QStringLiteral("obrazek_new");
    int fetched = 0;
    int failuresInARow = 0;
    for (const QString& name : missingPictures(installed, pictureFolders(folder, settings))) {
        // A picture that cannot be had shows as missing; the update stays. When
        // several fail one after another the server is gone, and waiting for each of
        // the rest would only hold the user up.
        if (waitFor(network.downloadPicture(pictureDownloadAddress(databaseAddress, name), download))
            && installDownloadedPicture(download, folder, name)) {
            ++fetched;
            failuresInARow = 0;
        } else if (++failuresInARow == kPictureFailuresToGiveUp) {
            break;
        }
    }
    return fetched;
}

}  // namespace qm
