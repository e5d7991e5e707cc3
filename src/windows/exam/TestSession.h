#pragma once

#include "model/TestRules.h"

#include <memory>
#include <optional>

class QDateTime;
class QWidget;

namespace qm {

class QuestionBank;
class ErrorReport;
class TForm2;
struct AppContext;
struct StartupFacts;

// A test from the main window's image to the summary: the draw, the test window
// over the hidden main window, the record in the results history, and the lines
// the main window then shows.
class TestSession {
public:
    TestSession(AppContext& context, const StartupFacts& facts, const QuestionBank& bank, ErrorReport& reports);
    ~TestSession();

    // The test that runs or ran last.
    const TestState& state() const { return m_state; }

    // Makes the test window; the start-up does it once, after the main window.
    // Makes the window, once: after the main window's first paint, so that the
    // start-up does not wait for it, or at its first use if that comes first.
    void createWindow();
    TForm2* window()
    {
        createWindow();
        return m_window.get();
    }

    // Draws a test and runs it in the test window while `mainWindow` is hidden,
    // then records it in the results history. Returns the summary for the main
    // window, or nothing when no test could be drawn (a group of the database is
    // too small; the user was told).
    std::optional<TestSummary> run(QWidget& mainWindow);

private:
    void record(const QDateTime& started, QWidget& mainWindow);

    AppContext& m_context;
    const StartupFacts& m_facts;
    TestState m_state;
    const QuestionBank& m_bank;  // the database, read once at the start-up
    ErrorReport& m_reports;
    std::unique_ptr<TForm2> m_window;
};

}  // namespace qm
