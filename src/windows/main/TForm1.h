#pragma once

#include "model/OnlineRules.h"
#include "model/TestRules.h"
#include "windows/online/DatabaseUpdate.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace qm {

class AdRotator;
class BalloonHint;
class DragBackground;
class ErrorReport;
class ImageButton;
class LearningSession;
class LinkLabel;
class QuestionBank;
class Recovery;
class ResultsSession;
class StatusReport;
class TestSession;
struct AppContext;
struct StartupFacts;

// The main window. It runs the whole start-up in FormCreate, which fills the
// start-up's facts every other part of the program reads, and carries the image
// menu, whose handlers hand each action to its subsystem. Closing it, by any
// means, ends the process.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The subsystems the window's handlers hand their actions to, made by the
    // program (Program). One left out makes its handler do nothing; a missing
    // database then ends the program without the recovery.
    struct Controllers {
        TestSession* test = nullptr;
        LearningSession* learning = nullptr;
        ErrorReport* reports = nullptr;
        ResultsSession* results = nullptr;
        DatabaseUpdate* update = nullptr;
        Recovery* recovery = nullptr;
        StatusReport* statusReport = nullptr;
        AdRotator* rotator = nullptr;  // shown on InfoBox and AdImage
    };

    // `bank` and `facts` are filled by the start-up (FormCreate): the bank from the
    // working copy, the facts with the paths, the user and the database's
    // configuration.
    TForm1(AppContext& context, QuestionBank& bank, StartupFacts& facts, const Controllers& controllers);
    ~TForm1() override;

    // What the start-up found; read-only for everyone else.
    const StartupFacts& facts() const { return m_facts; }

    // The start-up: temporary directory, database path, working copy, database
    // version, status report, configuration. Returns false when the program has
    // ended on the way (a message was shown and the process end requested), or
    // ends once the recovery download of a missing database is over (recovering()).
    bool FormCreate(const std::optional<QString>& argument);
    // True while the recovery download of a missing baza.db runs: the start-up has
    // not given a main window, but the event loop must turn until the download's
    // end, which ends the program.
    bool recovering() const { return m_recovering; }
    // Ends the process at once with exit code 0; nothing is saved.
    void FormClose();

    // The last-test lines for the test recorded last in the results history, so
    // that they survive a restart; they keep the question count before the first test.
    void ShowLastRecordedTest();
    // Today's work and, with a plan, the chance on the exam day, from the learning
    // plan computed anew: once the main window has been painted for the first time
    // (it replays every answer ever given, which the window's first appearance
    // never waits for), and again whenever a test, the learning or the results
    // window returns to it.
    void ShowTodaysWork();

    // Loads the `config` section into the facts, shows the question count and ends
    // the program with the damage message when the database is unusable. Returns
    // false when it ended the program.
    bool LoadConfiguration();

    // Menu handlers.
    void TestButton1Click();  // test mode
    void Image3Click();  // learning mode
    void Image7Click();  // database update
    void BPrzerwijClick();  // stops the update's picture downloads
    void Image8Click();  // error report
    void Image9Click();  // results history
    void AuthLabel1Click();  // help page
    void Image5Click();  // end of the program
    void Timer2Timer();  // advertisements and tips
    void TodayWorkClick();  // "Powtórki na dziś"
    void KontrastBoxClick(bool on);  // "Wysoki kontrast", kept for the next start

signals:
    // Just after the window's first paint has reached the screen: what the
    // start-up can leave until the window is on show starts here.
    void firstPainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The background's first paint asks for today's work, to be computed right after.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, named as in the window's design.
    DragBackground* Image1 = nullptr;  // the background, drags the window
    ImageButton* Image2 = nullptr;  // "TEST"
    ImageButton* Image3 = nullptr;  // "NAUKA"
    ImageButton* Image7 = nullptr;  // database update
    ImageButton* Image6 = nullptr;  // help page
    ImageButton* Image8 = nullptr;  // error report
    ImageButton* Image9 = nullptr;  // results history, progress and the review of mistakes
    ImageButton* Image5 = nullptr;  // "ZAKOŃCZ"
    QLabel* Label1 = nullptr;  // "Szczegóły ostatniego testu:"
    QLabel* Label2 = nullptr;  // last test: time used
    QLabel* Label3 = nullptr;  // last test: errors
    QLabel* Label4 = nullptr;  // last test: verdict; after the start-up, the question count
    QLabel* Label5 = nullptr;  // "Aktualizacja w toku... Proszę czekać!"
    QPushButton* BPrzerwij = nullptr;  // "Przerwij": stops fetching an update's pictures
    QLabel* InfoBox = nullptr;  // the information line: advertisements and tips
    QLabel* AdImage = nullptr;  // the advertisement's picture
    LinkLabel* AuthLabel1 = nullptr;  // the maker's web site, opens the help page
    QTimer* Timer2 = nullptr;  // the rotation of the information line, every 15 s
    BalloonHint* BalloonHint1 = nullptr;  // the start-up notice, made when needed
    QPushButton* TodayWork = nullptr;  // "Na dziś: 18 pytań, około 9 minut": opens today's reviews
    QLabel* PlanChance = nullptr;  // with a plan: the chance on the exam day if it is kept
    QCheckBox* KontrastBox = nullptr;  // "Wysoki kontrast": the look from the next start

    void buildControls();
    void endProgram();
    // The damage message, then the end of the program; false for the start-up.
    bool refuseDamagedDatabase();
    void showTestSummary(const TestSummary& summary);
    void showUpdateWaiting(UpdateWaiting waiting);
    void showNotice(Notice notice);

    AppContext& m_context;
    QuestionBank& m_bank;
    StartupFacts& m_facts;
    Controllers m_controllers;
    bool m_centred = false;
    bool m_recovering = false;
    bool m_todayAsked = false;
    bool m_firstPaintSeen = false;
};

}  // namespace qm
