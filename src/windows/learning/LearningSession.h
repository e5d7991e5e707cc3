#pragma once

#include <memory>

class QWidget;

namespace qm {

class ErrorReport;
class TForm4;
struct AppContext;
struct MainState;

// The learning mode from the main window's image: the learning window over the
// hidden main window.
class LearningSession {
public:
    LearningSession(AppContext& context, MainState& state, ErrorReport& reports);
    ~LearningSession();

    // Makes the learning window, which fills its question list from the loaded
    // question count: the start-up does it once, after the main window's start-up.
    void createWindow();
    TForm4* window() const { return m_window.get(); }

    // Runs the learning window while `mainWindow` is hidden.
    void run(QWidget& mainWindow);

private:
    AppContext& m_context;
    MainState& m_state;
    ErrorReport& m_reports;
    std::unique_ptr<TForm4> m_window;
};

} // namespace qm
