#pragma once

#include "windows/main/AppContext.h"
#include "model/MainState.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace qm {

class DragBackground;
class ImageButton;
class PicturePanel;
class ReadOnlyMemo;

// The test window: 20 drawn questions, one at a time, with their answers A, B and
// C, the 30-minute clock and the evaluation. It keeps no state of its own; the
// positions, answers, current position and the evaluated flag live in the shared
// main-window state, and each question is read from the working copy whenever it
// is shown.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(AppContext& context);

    // Shows the window modally; returns when the test window has closed.
    int runModal();

    // Clears what a previous test left on the window: correct answers, given
    // answers, the verdict, and brings back the end button.
    void ClearResults();

    // Handlers, named after their controls.
    void FormShow();
    void BDalejClick();
    void BCofnijClick();
    void PClick(int position);  // P01Click ... P20Click
    void OdpowiedzAClick();
    void OdpowiedzBClick();
    void OdpowiedzCClick();
    // A character typed on the window: A, B or C in either case marks or unmarks
    // that answer; everything else is ignored.
    void FormKeyPress(QChar key);
    void Image2Click();
    void Image3Click();
    void Timer1Timer();
    void Button3Click();

    // Displays position p (1..20) and makes it current.
    void ShowQuestion(int p);
    // Marks the current position's button and enables the previous/next buttons.
    void UpdateNavigation();
    // Marks or unmarks one answer ('A', 'B', 'C') of the current position.
    void ToggleAnswer(char letter);
    // Scores the test, once, and shows the verdict.
    void EvaluateTest();

    // Opens the error report for the question on show. Replaced by tests, which
    // must not open a nested modal window.
    std::function<void(const QString& questionNumber)> openReport;
    // Shows the question picture enlarged; replaced by tests for the same reason.
    std::function<void()> showPictureEnlarged;

    // Controls, named as in the window's design. Arrays are indexed 1..20 like
    // the test positions.
    DragBackground* Image1 = nullptr;
    ImageButton* Image2 = nullptr;
    QLabel* CzasTitle = nullptr;
    QLabel* Czas = nullptr;
    QLabel* Podsumowanie1 = nullptr;
    PicturePanel* FotoPanel = nullptr;
    std::array<QPushButton*, kTestLength + 1> P {};
    std::array<QLabel*, kTestLength + 1> Label {};
    std::array<QLabel*, kTestLength + 1> Od {};
    QLabel* Podsumowanie2 = nullptr;
    QLabel* Label_Pytanie = nullptr;
    QLabel* InfoBox = nullptr;
    ImageButton* Image3 = nullptr;
    QPushButton* BCofnij = nullptr;
    QPushButton* BDalej = nullptr;
    QPushButton* Button3 = nullptr;
    ReadOnlyMemo* Question = nullptr;
    QPushButton* OdpowiedzA = nullptr;
    QPushButton* OdpowiedzB = nullptr;
    QPushButton* OdpowiedzC = nullptr;
    ReadOnlyMemo* Ans1 = nullptr;
    ReadOnlyMemo* Ans2 = nullptr;
    ReadOnlyMemo* Ans3 = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    // Esc, Alt+F4 and the window manager's close all arrive here; they act like
    // the close image, so a running test is never dropped without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Arrow and page keys move between positions; true when the key was one of them.
    bool handleNavigationKey(int key);
    MainState& state() { return *m_context.state; }
    // ShowQuestion and UpdateNavigation for a move, then the picture problem, if any.
    void moveTo(int p);
    void colourAnswerButtons(int code);
    void setResultText(QLabel* label, const QString& text);
    void reportPictureProblem();
    // Stops the clock and closes the window without asking.
    void finish();

    AppContext& m_context;
    QString m_pictureProblem;  // picture that failed on the last display, reported once
    bool m_asking = false;     // a close confirmation is open
    bool m_inShowEvent = false;
};

// The message for a question picture that cannot be shown.
QString pictureProblemMessage(const QString& path);

} // namespace qm
