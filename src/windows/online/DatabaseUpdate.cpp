// The main window's update image: ask the server for a newer database, download
// it and put it in place of baza.db.
#include "windows/main/TForm1.h"

#include "model/OnlineRules.h"
#include "widgets/Dialogs.h"
#include "network/Http.h"
#include "widgets/System.h"
#include "widgets/ImageButton.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace qm {

namespace {

// Runs a blocking request on a worker thread and waits for it in a local event
// loop. The window thus keeps painting its waiting state (a window that is frozen
// mid-repaint looks broken, and a request may take the HTTP layer's full time
// limits), while user input stays queued until the request is over, so the update
// can never be started twice or overlap another action.
template <typename Work>
auto waitResponsively(Work work) -> decltype(work())
{
    using Result = decltype(work());
    QFutureWatcher<Result> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(std::move(work)));
    // The watcher reports the end through the event loop, also when the work has
    // already ended by now, so the quit cannot be missed.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return watcher.result();
}

} // namespace

void TForm1::Image7Click()
{
    const Settings& settings = context().settings;
    Dialogs& dialogs = *context().dialogs;
    const QString downloadTarget = tempDir() + QStringLiteral("baza_new.db");

    ImageButton* const menu[] = {Image2, Image3, Image6, Image7, Image8};
    for (ImageButton* image : menu)
        image->hide();
    Label5->show();
    context().system->processEvents();
    setEnabled(false);

    const auto restore = [&] {
        for (ImageButton* image : menu)
            image->show();
        Label5->hide();
        setEnabled(true);
    };

    const QString address = updateRequestAddress(settings.serverUrl, *this);
    const std::optional<QString> fetched = waitResponsively([address]() -> std::optional<QString> {
        try {
            return FetchText(address);
        } catch (...) {
            return std::nullopt;
        }
    });
    // A failed request is shown like any message from the server.
    const QString answerText = fetched ? *fetched : kUpdateFailedMessage;
    const UpdateAnswer answer = parseUpdateAnswer(answerText);
    if (answer.isMessage) {
        dialogs.information(this, answerText);
        restore();
        return;
    }

    const bool downloaded = waitResponsively(
        [from = answer.address, downloadTarget] { return DownloadFile(from, downloadTarget); });
    // The downloaded file replaces baza.db of the program's directory, also when the
    // program runs with another database named on the command line.
    const InstallResult installed = downloaded
        ? installDownloadedDatabase(downloadTarget, settings.programDir + QStringLiteral("baza.db"))
        : InstallResult::Unusable;
    switch (installed) {
    case InstallResult::Unusable:
        // Nothing usable arrived; baza.db is as it was.
        dialogs.error(this, kUpdateFailedMessage);
        break;
    case InstallResult::WriteFailed:
        dialogs.error(this, kUpdateCopyFailedMessage);
        break;
    case InstallResult::Installed:
        dialogs.information(this, updateSucceededMessage(answer.note));
        // Closing the main window ends the program; the next start reads the new
        // database.
        close();
        return;
    }
    restore();
}

} // namespace qm
