#pragma once

// A main window started against a loopback server, for the tests of the update,
// the recovery download and the status report.

#include "app/TForm1.h"
#include "support/FakeDialogs.h"
#include "support/FakeSystem.h"
#include "support/LocalServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qm::test {

class OnlineWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setProgramDir(dir.filePath("program") + "/");
        tempRoot = dir.filePath("tmp");
        QDir().mkpath(tempRoot);
        context.settings.tempRoot = tempRoot;
        context.settings.websiteUrl = QStringLiteral("http://strona.example");
        context.settings.serverUrl = QStringLiteral("http://127.0.0.1:%1").arg(LocalServer::closedPort());
        context.dialogs = &dialogs;
        context.system = &system;
    }

    void setProgramDir(const QString& path)
    {
        programDir = path;
        QDir().mkpath(programDir);
        context.settings.programDir = programDir;
    }

    // Starts the server with the endpoints registered so far and points the
    // program at it.
    void startServer()
    {
        server.start();
        context.settings.serverUrl = server.url();
    }

    // Creates the main window and runs its start-up.
    bool startProgram(const std::optional<QString>& argument = std::nullopt)
    {
        form = std::make_unique<TForm1>(context);
        context.form1 = form.get();
        context.state = form.get();
        return form->FormCreate(argument);
    }

    QString tempDir() const { return form->tempDir(); }

    QTemporaryDir dir;
    QString programDir;
    QString tempRoot;
    FakeDialogs dialogs;
    FakeSystem system;
    AppContext context;
    LocalServer server;
    std::unique_ptr<TForm1> form;
};

} // namespace qm::test
