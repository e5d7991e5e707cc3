#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

namespace qm {

struct PrintedDocument;

enum class PrintOutcome {
    Printed,
    Cancelled,  // the user closed the print dialog
    Failed,  // the printer refused it
};

// The few calls that end the process, wait or leave the program. The program uses
// RealSystem; tests use a fake that records them, so that "the program ends here"
// becomes an observable event instead of the end of the test binary.
class System {
public:
    virtual ~System() = default;
    // A plain wait of the GUI thread (the splash's waits).
    virtual void sleepMs(int milliseconds) = 0;
    // Ends the process at once: no destructors, nothing saved. A fake returns,
    // so callers must return right after calling it.
    virtual void exitProcess(int code) = 0;
    // Opens an address in the user's browser; false when nothing could open it.
    virtual bool openUrl(const QString& address) = 0;
    // Lets the application handle pending window messages once.
    virtual void processEvents() = 0;
    // The time now, in UTC: what the history records and the learning plan counts
    // days by. Tests set a clock of their own.
    virtual QDateTime now() const { return QDateTime::currentDateTimeUtc(); }
    // Asks where to save a file (the desktop's save dialog over `parent`); the empty
    // text when the user cancels.
    virtual QString askSaveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                                const QString& filter);
    // Asks for a printer and its settings (the desktop's print dialog over
    // `parent`) and prints the document there.
    virtual PrintOutcome print(QWidget* parent, const PrintedDocument& document);
};

class RealSystem final : public System {
public:
    void sleepMs(int milliseconds) override;
    [[noreturn]] void exitProcess(int code) override;
    bool openUrl(const QString& address) override;
    void processEvents() override;
    QString askSaveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                        const QString& filter) override;
    PrintOutcome print(QWidget* parent, const PrintedDocument& document) override;
};

}  // namespace qm
