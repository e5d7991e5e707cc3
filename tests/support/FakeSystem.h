#pragma once

#include "widgets/System.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace qm::test {

// Records waits, the end of the process and opened addresses instead of doing them.
class FakeSystem final : public System {
public:
    void sleepMs(int milliseconds) override { sleptMs += milliseconds; }
    void exitProcess(int code) override
    {
        if (!exitCode)
            exitCode = code;
    }
    bool openUrl(const QString& address) override
    {
        openedUrls.append(address);
        return browserPresent;
    }
    void processEvents() override { QCoreApplication::processEvents(); }

    bool exited() const { return exitCode.has_value(); }

    int sleptMs = 0;
    std::optional<int> exitCode;
    QStringList openedUrls;
    bool browserPresent = true;
};

}  // namespace qm::test
