#pragma once

#include "model/ReportRules.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm {

class ErrorReport;
class ReadOnlyMemo;
struct AppContext;

// The error-report window: a report about the program or about one question,
// sent to the maker's server as one request. Made once at start-up and opened
// modally by ErrorReport (for the main window's general report, and for the
// question on show in the test and learning windows); every close resets it.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    TForm5(AppContext& context, ErrorReport& report);

    // Prepares a report about one question: the type "Zgłoszenie błędu w pytaniu"
    // and the number, both locked until the window closes.
    void presetQuestion(const QString& questionNumber);

    // Handlers, named after their controls.
    void Button1Click();  // validate and send
    void Button2Click();  // "Anuluj"
    void Memo1KeyUp();  // cap at 500 characters, update the counter
    void ComboBox1Change();
    void Edit1Change();
    void FormClose();  // runs on every close: back to a general report

    // The three lines of information under the buttons.
    static const QString kInformationText;

public slots:
    // Every way of closing (Anuluj, Esc, the title bar, the close after a sent
    // report) ends here, so the reset cannot be missed.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Controls, named as in the window's design.
    QLabel* Label3 = nullptr;  // "Typ zgłoszenia:"
    QComboBox* ComboBox1 = nullptr;  // the two report types
    QLabel* Label4 = nullptr;  // "Pytanie:"
    QLineEdit* Edit1 = nullptr;  // the question number
    QLabel* Label5 = nullptr;  // "Treść zgłoszenia:"
    QLabel* Label1 = nullptr;  // characters typed so far
    QLabel* Label2 = nullptr;  // "/500"
    QPlainTextEdit* Memo1 = nullptr;  // the report's text
    QPushButton* Button2 = nullptr;  // "Anuluj"
    QPushButton* Button1 = nullptr;  // "Wyślij zgłoszenie"
    ReadOnlyMemo* Memo2 = nullptr;  // the information under the buttons

    void buildControls();
    // The server's answer to the report sent, or nullopt when it could not be sent.
    void showSent(const std::optional<ReportReply>& sent);

    AppContext& m_context;
    ErrorReport& m_report;
};

}  // namespace qm
