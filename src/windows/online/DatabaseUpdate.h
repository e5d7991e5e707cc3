#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qm {

struct AppContext;
struct MainState;

// The main window's update image: asks the maker's server for a newer question
// database, downloads it, checks it and puts it in place of baza.db, then fetches
// the pictures it names that are missing.
class DatabaseUpdate {
public:
    DatabaseUpdate(AppContext& context, const MainState& state);

    // Runs the update with `window` as the owner of its messages; `showWaiting`
    // puts the window into its waiting state (true) and back (false). Returns
    // true when a new database was installed: the program must then end, so that
    // the next start reads it.
    bool run(QWidget* window, const std::function<void(bool waiting)>& showWaiting);

    // Failed picture downloads in a row after which the rest are not tried.
    static constexpr int kPictureFailuresToGiveUp = 3;

private:
    // Fetches the pictures the installed database names that are not on disk yet,
    // from beside the database's address; returns how many arrived.
    int fetchPictures(const QString& databaseAddress);

    AppContext& m_context;
    const MainState& m_state;
};

}  // namespace qm
