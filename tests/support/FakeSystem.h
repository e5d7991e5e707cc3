#pragma once

#include "widgets/PrintedQuestions.h"
#include "widgets/System.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>
#include <vector>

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
    QDateTime now() const override { return clock.value_or(QDateTime::currentDateTimeUtc()); }
    QString askSaveFile(QWidget*, const QString& title, const QString& suggestedName, const QString&) override
    {
        askedToSave.append(title + QLatin1Char('|') + suggestedName);
        return savePath;
    }

    PrintOutcome print(QWidget*, const PrintedDocument& document) override
    {
        printed.push_back(document);
        return printOutcome;
    }

    bool exited() const { return exitCode.has_value(); }

    int sleptMs = 0;
    std::optional<int> exitCode;
    QStringList openedUrls;
    bool browserPresent = true;
    std::optional<QDateTime> clock;  // the time now() gives; the real time when unset
    QStringList askedToSave;  // "title|suggested name" of every save question
    QString savePath;  // the answer to them; empty: cancelled
    std::vector<PrintedDocument> printed;  // every document given to print, whatever the outcome
    PrintOutcome printOutcome = PrintOutcome::Printed;
};

}  // namespace qm::test
