#pragma once

#include "base/QuestionBank.h"
#include "model/StartupFacts.h"

#include <memory>
#include <optional>

class QString;

namespace qm {

class AdRotator;
class DatabaseUpdate;
class ErrorReport;
class LearningSession;
class Recovery;
class ResultsSession;
class StatusReport;
class TForm1;
class TSplash;
class TestSession;
struct AppContext;

// The program's windows and subsystems, made in their fixed order behind the
// splash: every controller, the main window, whose start-up loads the database,
// then the test, the learning and the report window (the learning window fills its
// list from the loaded question count, so the main window's start-up must come
// first). The results window is made at its first use.
class Program {
public:
    explicit Program(AppContext& context);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The whole start-up: splash, windows, start-up work, then the main window on
    // show. False when the program ended on the way (the process end has been
    // requested; a message told the user why). True also while a missing database
    // is being downloaded: the event loop must then turn until the download's end,
    // which ends the program.
    bool start(const std::optional<QString>& argument);

    TForm1* mainWindow() const { return m_form1.get(); }
    TestSession* test() const { return m_test.get(); }
    LearningSession* learning() const { return m_learning.get(); }
    ErrorReport* reports() const { return m_reports.get(); }
    ResultsSession* results() const { return m_results.get(); }
    AdRotator* rotator() const { return m_rotator.get(); }
    const QuestionBank& bank() const { return m_bank; }
    const StartupFacts& facts() const { return m_facts; }

private:
    AppContext& m_context;
    // The database of this run, read by the main window's start-up and then
    // shared by every window and rule.
    QuestionBank m_bank;
    // What the main window's start-up learns (paths, user, the database's
    // configuration); read-only for every other window and controller.
    StartupFacts m_facts;
    // Kept only while a missing database is being downloaded.
    std::unique_ptr<TSplash> m_splash;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<ErrorReport> m_reports;
    std::unique_ptr<TestSession> m_test;
    std::unique_ptr<LearningSession> m_learning;
    std::unique_ptr<ResultsSession> m_results;
    // Declared after the main window, so they go before it: the rotation shows on
    // the main window's information line.
    std::unique_ptr<DatabaseUpdate> m_update;
    std::unique_ptr<Recovery> m_recovery;
    std::unique_ptr<StatusReport> m_statusReport;
    std::unique_ptr<AdRotator> m_rotator;
};

}  // namespace qm
