#pragma once

#include "model/OnlineRules.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace qm {

struct AppContext;
struct StartupFacts;

// What the main window shows while an update runs.
enum class UpdateWaiting {
    No,  // the menu as usual
    Yes,  // the waiting text; the window takes no input
    Pictures,  // the waiting text while the new pictures come; the user may stop them
};

// The main window's update image: asks the maker's server for a newer question
// database, downloads it, checks it (with the maker's signature when the program
// ships the maker's key) and puts it in place of baza.db, then fetches the pictures
// it names that are missing.
//
// A small state machine: each step starts a transfer and the transfer's end starts
// the next step, on the window thread, while the event loop turns (the window shows
// its waiting state meanwhile and takes no input but "Przerwij"). The end is reported
// once, through the `ended` callback.
class DatabaseUpdate {
public:
    enum class Step {
        Idle,  // not running
        Asking,  // the update request
        Downloading,  // the database file
        Verifying,  // the maker's signature
        Pictures,  // the pictures the installed database names
    };

    DatabaseUpdate(AppContext& context, const StartupFacts& facts);

    // Starts the update with `window` as the owner of its messages; `showWaiting`
    // puts the window into its waiting states and back. `ended` gets true when a
    // new database was installed: the program must then end, so that the next start
    // reads it. Nothing while an update runs.
    void start(QWidget* window, std::function<void(UpdateWaiting)> showWaiting, std::function<void(bool)> ended);
    Step step() const { return m_step; }

    // Ends the picture phase: the picture on its way is dropped within about a
    // second and no other is tried. The database stays installed. Nothing while no
    // pictures are being fetched.
    void stopPictures();

    // Failed picture downloads in a row after which the rest are not tried.
    static constexpr int kPictureFailuresToGiveUp = 3;
    // The whole picture phase, however many pictures there are and however slowly
    // they come (each picture alone may take 30 s). Scaled like every transfer's
    // deadline (setHttpTimeouts).
    static constexpr int kPicturePhaseSeconds = 120;

private:
    void answered(const std::optional<QString>& fetched);
    void downloaded(bool arrived);
    void install(const MakerSignature& signature);
    // Fetches the pictures the installed database names that are not on disk yet,
    // from beside the database's address, one after another.
    void startPictures();
    void nextPicture();
    void pictureArrived(bool arrived, const QString& name);
    void picturesDone();
    // Shows `message` as an error (none when empty), restores the window and ends.
    void fail(const QString& message);
    void finish(bool installed);

    AppContext& m_context;
    const StartupFacts& m_facts;
    Step m_step = Step::Idle;
    QPointer<QWidget> m_window;
    std::function<void(UpdateWaiting)> m_showWaiting;
    std::function<void(bool)> m_ended;
    UpdateAnswer m_answer;
    QString m_download;
    // The picture phase.
    QStringList m_missing;
    QString m_pictureFolder;
    int m_failuresInARow = 0;
    QTimer m_deadline;
    // Set while pictures are being fetched; shared with the transfer on its way.
    std::shared_ptr<std::atomic<bool>> m_stopPictures;
};

}  // namespace qm
