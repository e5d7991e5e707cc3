#pragma once

#include "windows/main/AppContext.h"
#include "windows/main/TForm1.h"
#include "support/FakeDialogs.h"
#include "support/FakeSystem.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace qm::test {

// Everything a main window needs to start in a test: a program directory and a
// temporary root inside a fresh QTemporaryDir, scripted dialogs, a recording
// system, and a context pointing at them. The server address is a closed loopback
// port, so nothing is reached unless a test points the program at its own server.
class MainWindowSandbox {
public:
    MainWindowSandbox();
    MainWindowSandbox(const MainWindowSandbox&) = delete;
    MainWindowSandbox& operator=(const MainWindowSandbox&) = delete;

    void setProgramDir(const QString& path);
    // A new main window (the state of the context), not yet started.
    TForm1& makeMainWindow();
    // A new main window with its whole start-up run; false when it ended the program.
    bool startProgram(const std::optional<QString>& argument = std::nullopt);

    QTemporaryDir dir;
    QString programDir;
    QString tempRoot;
    FakeDialogs dialogs;
    FakeSystem system;
    AppContext context;
    std::unique_ptr<TForm1> form;
};

} // namespace qm::test
