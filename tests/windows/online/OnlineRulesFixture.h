#pragma once

// A main window started against a loopback server, for the tests of the update,
// the recovery download and the status report.

#include "windows/main/TForm1.h"
#include "support/LocalServer.h"
#include "support/MainWindowSandbox.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace qm::test {

class OnlineWindowTest : public ::testing::Test, protected MainWindowSandbox {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Starts the server with the endpoints registered so far and points the
    // program at it.
    void startServer()
    {
        server.start();
        context.settings.serverUrl = server.url();
    }

    QString tempDir() const { return form->tempDir(); }

    LocalServer server;
};

} // namespace qm::test
