#pragma once

#include <functional>

class QWidget;

namespace qm {

struct AppContext;
struct MainState;

// The main window's update image: asks the maker's server for a newer question
// database, downloads it, checks it and puts it in place of baza.db.
class DatabaseUpdate {
public:
    DatabaseUpdate(AppContext& context, const MainState& state);

    // Runs the update with `window` as the owner of its messages; `showWaiting`
    // puts the window into its waiting state (true) and back (false). Returns
    // true when a new database was installed: the program must then end, so that
    // the next start reads it.
    bool run(QWidget* window, const std::function<void(bool waiting)>& showWaiting);

private:
    AppContext& m_context;
    const MainState& m_state;
};

} // namespace qm
