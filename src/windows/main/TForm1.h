#pragma once

#include "windows/main/AppContext.h"
#include "model/MainState.h"

#include <QWidget>

#include <optional>

class QLabel;
class QTimer;

namespace qm {

class BalloonHint;
class DragBackground;
class ImageButton;
class LinkLabel;

// The main window. It owns the main-window state (the MainState fields) that the
// test, learning and report windows share, runs the whole start-up in FormCreate,
// and carries the image menu. Closing it, by any means, ends the process.
class TForm1 : public QWidget, public MainState {
    Q_OBJECT
public:
    explicit TForm1(AppContext& context);
    ~TForm1() override;

    // The start-up: temporary directory, database path, working copy, database
    // version, status report, configuration. Returns false when the program has
    // ended on the way (a message was shown and the process end requested).
    bool FormCreate(const std::optional<QString>& argument);
    // Ends the process at once with exit code 0; nothing is saved.
    void FormClose();

    // Loads the `config` section into the state, shows the question count and ends
    // the program with the damage message when the database is unusable. Returns
    // false when it ended the program.
    bool LoadConfiguration();

    // Menu handlers. Those of other subsystems live with their subsystem.
    void TestButton1Click();  // test mode
    void Image3Click();       // learning mode
    void Image7Click();       // database update
    void Image8Click();       // error report
    void AuthLabel1Click();   // help page
    void Image5Click();       // end of the program
    void Timer2Timer();       // advertisements and tips

    // Start-up pieces of the online subsystem: the recovery download of a missing
    // database (always ends the program) and the status report.
    void RecoverDatabase();
    void SendStatusReport();

    AppContext& context() { return m_context; }

    // Controls, named as in the window's design.
    DragBackground* Image1 = nullptr;
    ImageButton* Image2 = nullptr;  // test
    ImageButton* Image3 = nullptr;  // learning
    ImageButton* Image7 = nullptr;  // update
    ImageButton* Image6 = nullptr;  // help
    ImageButton* Image8 = nullptr;  // error report
    ImageButton* Image5 = nullptr;  // exit
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* InfoBox = nullptr;
    QLabel* AdImage = nullptr;
    LinkLabel* AuthLabel1 = nullptr;
    QTimer* Timer2 = nullptr;
    BalloonHint* BalloonHint1 = nullptr;  // created by the status report when needed

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void endProgram();

    AppContext& m_context;
    bool m_centred = false;
};

// Texts of the start-up.
inline const QString kNoTempDirMessage =
    QStringLiteral("Brak dostępu do katalogu tymczasowego!\nUruchom program z uprawnieniami administratora systemu.");
QString missingNamedDatabaseMessage(const QString& website);
QString missingDefaultDatabaseMessage(const QString& website);
extern const QString kWelcomeText;

// A stable identifier of this machine and user that reveals neither: a salted hash
// of the machine id and the user id.
QString makeInstallationId();
// The login name, possibly empty.
QString loginName();

} // namespace qm
