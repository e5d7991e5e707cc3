#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;

namespace qm {

struct AppContext;
struct MainState;

// What the main window shows while an update runs.
enum class UpdateWaiting {
    No,  // the menu as usual
    Yes,  // the waiting text; the window takes no input
    Pictures,  // the waiting text while the new pictures come; the user may stop them
};

// The main window's update image: asks the maker's server for a newer question
// database, downloads it, checks it and puts it in place of baza.db, then fetches
// the pictures it names that are missing.
class DatabaseUpdate {
public:
    DatabaseUpdate(AppContext& context, const MainState& state);

    // Runs the update with `window` as the owner of its messages; `showWaiting`
    // puts the window into its waiting states and back. Returns true when a new
    // database was installed: the program must then end, so that the next start
    // reads it.
    bool run(QWidget* window, const std::function<void(UpdateWaiting)>& showWaiting);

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
    // Fetches the pictures the installed database names that are not on disk yet,
    // from beside the database's address; returns how many arrived.
    int fetchPictures(const QString& databaseAddress, const std::function<void(UpdateWaiting)>& showWaiting);

    AppContext& m_context;
    const MainState& m_state;
    // Set while pictures are being fetched; shared with the transfer on its way.
    std::shared_ptr<std::atomic<bool>> m_stopPictures;
};

}  // namespace qm
