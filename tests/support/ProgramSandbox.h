#pragma once

#include "base/QuestionBank.h"
#include "model/HistoryStore.h"
#include "model/StartupFacts.h"
#include "network/NetworkService.h"
#include "support/FakeDialogs.h"
#include "support/FakeModalWindows.h"
#include "support/FakeSystem.h"
#include "support/LocalServer.h"
#include "support/TestFiles.h"
#include "windows/main/AppContext.h"
#include "windows/main/Program.h"
#include "windows/main/TForm1.h"
#include "windows/online/AdRotation.h"
#include "windows/online/DatabaseUpdate.h"
#include "windows/online/Recovery.h"
#include "windows/online/StatusReport.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qm::test {

// Everything the program needs to start in a test: a program directory, a
// temporary root and a user data folder (with the results history) inside a fresh
// QTemporaryDir, scripted dialogs and modal windows, a recording system, the real
// network service, and a context pointing at them.
// The server address is a closed loopback port, so nothing is reached unless a
// test points the program at a server of its own (useLocalServer).
class ProgramSandbox {
public:
    ProgramSandbox();
    ~ProgramSandbox();
    ProgramSandbox(const ProgramSandbox&) = delete;
    ProgramSandbox& operator=(const ProgramSandbox&) = delete;

    void setProgramDir(const QString& path);
    // A new main window alone, not yet started, with the online controllers (the
    // update, the recovery, the status report and the rotation) but no mode.
    TForm1& makeMainWindow();
    // A new main window with its own start-up run; false when it ended the program.
    bool startProgram(const std::optional<QString>& argument = std::nullopt);
    // The whole program: splash, every window, the start-up; false when it ended
    // the program. `form` then points at the program's main window.
    bool startWholeProgram(const std::optional<QString>& argument = std::nullopt);

    // Turns the event loop until every transfer the program started has ended and
    // its end has been handled (the start-up's status report, a recovery, an update,
    // a report): what the user would see once the program is waiting again. Both
    // starts settle before they return.
    void settle();

    // Starts `server` with the endpoints registered so far and points the program at it.
    void useLocalServer();
    // What the main window's start-up found.
    const StartupFacts& startup() const { return form->facts(); }
    // The information line's rotation of the main window.
    AdRotator& rotator() { return program ? *program->rotator() : *m_rotator; }
    // The results history as the next start of the program finds it: a new store
    // on the same file, which is opened again at its first use.
    HistoryStore& reopenHistory();
    QString historyPath() const { return context.settings.userDataDir + kHistoryFileName; }

    AnyNamesDir dir;  // a test may name files in bytes that are not UTF-8
    QString programDir;
    QString tempRoot;
    FakeDialogs dialogs;
    FakeModalWindows modal;
    FakeSystem system;
    NetworkService network;
    AppContext context;
    // The database of a main window made alone (makeMainWindow) and of windows a
    // test makes itself; a whole program has its own.
    QuestionBank bank;
    // The start-up's facts of a main window made alone, and of windows a test
    // makes itself.
    StartupFacts facts;
    LocalServer server;
    std::unique_ptr<HistoryStore> history;
    std::unique_ptr<Program> program;
    TForm1* form = nullptr;

private:
    std::unique_ptr<TForm1> m_ownForm;
    // After the window, so that they go first: the rotation shows on its line.
    std::unique_ptr<DatabaseUpdate> m_update;
    std::unique_ptr<Recovery> m_recovery;
    std::unique_ptr<StatusReport> m_statusReport;
    std::unique_ptr<AdRotator> m_rotator;
};

// A test with a program sandbox of its own.
class ProgramTest : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
};

}  // namespace qm::test
