#pragma once

#include "model/ReportRules.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace qm {

class TForm5;
struct AppContext;
struct StartupFacts;

// Error reports about the program or about one question: opening the report
// window (from the main window, or from the test and learning windows for the
// question on show) and sending a report to the maker's server.
class ErrorReport {
public:
    ErrorReport(AppContext& context, const StartupFacts& facts);
    ~ErrorReport();

    // Makes the report window; the start-up does it once, last of the windows.
    // Makes the window, once: after the main window's first paint, so that the
    // start-up does not wait for it, or at its first use if that comes first.
    void createWindow();
    TForm5* window()
    {
        createWindow();
        return m_window.get();
    }

    // A general report: the window opens as its last close left it, over `owner`.
    void openGeneral(QWidget* owner);
    // A report about question `question` (its number in the database), on show in
    // `owner` (the test or learning window): type "Zgłoszenie błędu w pytaniu" with
    // the number, both locked. The opener's timers (the test clock) keep running
    // meanwhile.
    void openForQuestion(QWidget* owner, int question);

    // Sends one report; `done` gets the server's answer on `receiver`'s thread,
    // nullopt when the server could not be reached or the request failed.
    void send(int type, const QString& numberText, const QString& text, QObject* receiver,
              std::function<void(const std::optional<ReportReply>&)> done);

private:
    AppContext& m_context;
    const StartupFacts& m_facts;
    std::unique_ptr<TForm5> m_window;
};

}  // namespace qm
