#include "windows/online/DatabaseUpdate.h"

#include "model/MainState.h"
#include "model/OnlineRules.h"
#include "model/StartupRules.h"
#include "network/Http.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"
#include "windows/online/MakerSignature.h"

#include <QTimer>

#include <cmath>
#include <optional>

namespace qm {

DatabaseUpdate::DatabaseUpdate(AppContext& context, const MainState& state)
    : m_context(context)
    , m_state(state)
{
}

bool DatabaseUpdate::run(QWidget* window, const std::function<void(UpdateWaiting)>& showWaiting)
{
    const Settings& settings = m_context.settings;
    Dialogs& dialogs = *m_context.dialogs;
    NetworkService& network = *m_context.network;

    showWaiting(UpdateWaiting::Yes);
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
        showWaiting(UpdateWaiting::No);
        return false;
    }

    const QString downloadTarget = m_state.tempDir() + QStringLiteral("baza_new.db");
    const bool downloaded = waitFor(network.downloadDatabase(answer.address, downloadTarget));
    // The downloaded file replaces baza.db of the program's directory (the user's own
    // copy when installed), also when the program runs with another database named
    // on the command line.
    const InstallResult installed = downloaded
        ? installDatabaseDownload(settings, downloadTarget, fetchMakerSignature(m_context, answer.address))
        : InstallResult::Unusable;
    switch (installed) {
    case InstallResult::Unusable:
        // Nothing usable arrived; baza.db is as it was.
        dialogs.error(window, kUpdateFailedMessage);
        break;
    case InstallResult::WriteFailed: dialogs.error(window, kUpdateCopyFailedMessage); break;
    case InstallResult::Installed:
        fetchPictures(answer.address, showWaiting);
        dialogs.information(window, updateSucceededMessage(answer.note));
        return true;
    }
    showWaiting(UpdateWaiting::No);
    return false;
}

int DatabaseUpdate::fetchPictures(const QString& databaseAddress, const std::function<void(UpdateWaiting)>& showWaiting)
{
    const Settings& settings = m_context.settings;
    NetworkService& network = *m_context.network;
    // The pictures belong beside the database just installed: the one the next start
    // reads.
    const QString installed = writableDatabasePath(settings);
    const QString folder = directoryOf(installed);
    const QStringList missing = missingPictures(installed, pictureFolders(folder, settings));
    if (missing.isEmpty())
        return 0;
    const QString download = m_state.tempDir() + QStringLiteral("obrazek_new");

    // The database is in place already: from here on the user may stop waiting, and
    // the phase ends by itself at its deadline, the picture on its way included.
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopPictures = stop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [stop] { *stop = true; });
    deadline.start(static_cast<int>(std::lround(kPicturePhaseSeconds * 1000.0 * httpTimeouts().deadlineScale)));
    showWaiting(UpdateWaiting::Pictures);

    int fetched = 0;
    int failuresInARow = 0;
    for (const QString& name : missing) {
        if (*stop)
            break;
        // A picture that cannot be had shows as missing; the update stays. When
        // several fail one after another the server is gone, and waiting for each of
        // the rest would only hold the user up.
        if (waitFor(network.downloadPicture(pictureDownloadAddress(databaseAddress, name), download, stop),
                    QEventLoop::AllEvents)
            && installDownloadedPicture(download, folder, name)) {
            ++fetched;
            failuresInARow = 0;
        } else if (++failuresInARow == kPictureFailuresToGiveUp) {
            break;
        }
    }
    m_stopPictures.reset();
    showWaiting(UpdateWaiting::Yes);
    return fetched;
}

void DatabaseUpdate::stopPictures()
{
    if (m_stopPictures)
        *m_stopPictures = true;
}

}  // namespace qm
