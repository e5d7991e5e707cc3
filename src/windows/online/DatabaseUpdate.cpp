#include "windows/online/DatabaseUpdate.h"

#include "base/PictureRule.h"
#include "model/StartupFacts.h"
#include "model/StartupRules.h"
#include "network/Http.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"
#include "windows/online/MakerSignature.h"

#include <cmath>
#include <optional>

namespace qm {

DatabaseUpdate::DatabaseUpdate(AppContext& context, const StartupFacts& facts)
    : m_context(context)
    , m_facts(facts)
{
    m_deadline.setSingleShot(true);
    QObject::connect(&m_deadline, &QTimer::timeout, [this] { stopPictures(); });
}

void DatabaseUpdate::start(QWidget* window, std::function<void(UpdateWaiting)> showWaiting,
                           std::function<void(bool)> ended)
{
    if (m_step != Step::Idle)
        return;
    m_window = window;
    m_showWaiting = std::move(showWaiting);
    m_ended = std::move(ended);
    m_showWaiting(UpdateWaiting::Yes);
    m_context.system->processEvents();

    m_step = Step::Asking;
    NetworkService& network = *m_context.network;
    network.whenDone(network.fetchText(updateRequestAddress(m_context.settings.serverUrl, m_facts)), window,
                     [this](const std::optional<QString>& fetched) { answered(fetched); });
}

void DatabaseUpdate::answered(const std::optional<QString>& fetched)
{
    // A failed request is shown like any message from the server.
    const QString answerText = fetched ? *fetched : kUpdateFailedMessage;
    m_answer = parseUpdateAnswer(answerText);
    if (m_answer.isMessage) {
        m_context.dialogs->information(m_window, answerText);
        fail(QString());
        return;
    }
    m_step = Step::Downloading;
    m_download = m_facts.tempDir() + QStringLiteral("baza_new.db");
    NetworkService& network = *m_context.network;
    network.whenDone(network.downloadDatabase(m_answer.address, m_download), m_window,
                     [this](bool arrived) { downloaded(arrived); });
}

void DatabaseUpdate::downloaded(bool arrived)
{
    if (!arrived) {
        // Nothing usable arrived; baza.db is as it was.
        fail(kUpdateFailedMessage);
        return;
    }
    m_step = Step::Verifying;
    fetchMakerSignature(m_context, m_answer.address, m_window,
                        [this](const MakerSignature& signature) { install(signature); });
}

void DatabaseUpdate::install(const MakerSignature& signature)
{
    // The downloaded file replaces baza.db of the program's directory (the user's own
    // copy when installed), also when the program runs with another database named
    // on the command line.
    switch (installDatabaseDownload(m_context.settings, m_download, signature)) {
    case InstallResult::Unusable: fail(kUpdateFailedMessage); return;
    case InstallResult::WriteFailed: fail(kUpdateCopyFailedMessage); return;
    case InstallResult::Installed: startPictures(); return;
    }
}

void DatabaseUpdate::startPictures()
{
    const Settings& settings = m_context.settings;
    // The pictures belong beside the database just installed: the one the next start
    // reads.
    const QString installed = writableDatabasePath(settings);
    m_pictureFolder = directoryOf(installed);
    m_missing = missingPictures(installed, pictureFolders(m_pictureFolder, settings));
    if (m_missing.isEmpty()) {
        picturesDone();
        return;
    }
    // The database is in place already: from here on the user may stop waiting, and
    // the phase ends by itself at its deadline, the picture on its way included.
    m_step = Step::Pictures;
    m_stopPictures = std::make_shared<std::atomic<bool>>(false);
    m_failuresInARow = 0;
    m_deadline.start(static_cast<int>(std::lround(kPicturePhaseSeconds * 1000.0 * httpTimeouts().deadlineScale)));
    m_showWaiting(UpdateWaiting::Pictures);
    nextPicture();
}

void DatabaseUpdate::nextPicture()
{
    if (m_missing.isEmpty() || *m_stopPictures) {
        picturesDone();
        return;
    }
    const QString name = m_missing.takeFirst();
    NetworkService& network = *m_context.network;
    network.whenDone(network.downloadPicture(pictureDownloadAddress(m_answer.address, name),
                                             m_facts.tempDir() + QStringLiteral("obrazek_new"), m_stopPictures),
                     m_window, [this, name](bool arrived) { pictureArrived(arrived, name); });
}

void DatabaseUpdate::pictureArrived(bool arrived, const QString& name)
{
    // A picture that cannot be had shows as missing; the update stays. When several
    // fail one after another the server is gone, and waiting for each of the rest
    // would only hold the user up.
    if (arrived && installDownloadedPicture(m_facts.tempDir() + QStringLiteral("obrazek_new"), m_pictureFolder, name)) {
        m_failuresInARow = 0;
    } else if (++m_failuresInARow == kPictureFailuresToGiveUp) {
        picturesDone();
        return;
    }
    nextPicture();
}

void DatabaseUpdate::picturesDone()
{
    m_deadline.stop();
    if (m_stopPictures) {
        m_stopPictures.reset();
        m_showWaiting(UpdateWaiting::Yes);
    }
    m_context.dialogs->information(m_window, updateSucceededMessage(m_answer.note));
    finish(true);
}

void DatabaseUpdate::fail(const QString& message)
{
    if (!message.isEmpty())
        m_context.dialogs->error(m_window, message);
    m_showWaiting(UpdateWaiting::No);
    finish(false);
}

void DatabaseUpdate::finish(bool installed)
{
    m_step = Step::Idle;
    const std::function<void(bool)> ended = std::move(m_ended);
    m_showWaiting = nullptr;
    m_ended = nullptr;
    ended(installed);
}

void DatabaseUpdate::stopPictures()
{
    if (m_stopPictures)
        *m_stopPictures = true;
}

}  // namespace qm
