#pragma once

#include "windows/main/AppContext.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qm {

class ReadOnlyMemo;

// The error-report window: a report about the program or about one question,
// sent to the maker's server as one request. Created once at start-up and shown
// modally by its callers (the main window for a general report, the test and
// learning windows for the question on show); every close resets it.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(AppContext& context);

    // Shows the window modally over `owner` (kept above it by the window manager)
    // and returns when it has closed. Tests replace `modalRunner` to drive the
    // window without a blocking event loop; the runner gets the window already
    // shown and should close it (e.g. Button2Click()); one left open is closed.
    int ShowModal(QWidget* owner = nullptr);
    std::function<int(TForm5&)> modalRunner;

    // Handlers, named after their controls.
    void Button1Click();   // validate and send
    void Button2Click();   // "Anuluj"
    void Memo1KeyUp();     // cap at 500 characters, update the counter
    void ComboBox1Change();
    void Edit1Change();
    void FormClose();      // runs on every close: back to a general report
    void FormCreate();

    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    ReadOnlyMemo* Memo2 = nullptr;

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
    void buildControls();

    AppContext& m_context;
};

} // namespace qm
