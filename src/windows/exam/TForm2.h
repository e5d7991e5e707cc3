#pragma once

#include "model/StartupFacts.h"
#include "model/TestRules.h"

#include <QColor>
#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace qm {

class QuestionBank;
class DragBackground;
class ErrorReport;
class ImageButton;
class PicturePanel;
class QuestionView;
class ReadOnlyMemo;
class RemarkBox;
struct AppContext;

// The test window: 20 drawn questions, one at a time, with their answers A, B and
// C, the 30-minute clock and the evaluation. It keeps no state of its own; the
// positions, answers, current position and the evaluated flag live in the test
// session's TestState, and each question is read from the question bank whenever
// it is shown. The test session (TestSession) draws the test and opens the window.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2(AppContext& context, TestState& state, const StartupFacts& facts, const QuestionBank& bank,
           ErrorReport& reports);
    ~TForm2() override;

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
    // "Oznacz" / "Usuń oznaczenie" and the key F: flags or unflags the current position.
    void BOznaczClick();

    // Displays position p (1..20) and makes it current.
    void ShowQuestion(int p);
    // Shows every position's state on the map (answered, flagged, current) and
    // enables the previous/next buttons.
    void UpdateNavigation();
    // Marks or unmarks one answer ('A', 'B', 'C') of the current position.
    void ToggleAnswer(char letter);
    // Scores the test, once, and shows the verdict.
    void EvaluateTest();

public slots:
    // Esc, Alt+F4 and the window manager's close all arrive here; they act like
    // the close image, so a running test is never dropped without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // QuestionView hands its controls over by these names (attachTo).
    friend class QuestionView;

    // Controls, named as in the window's design. Arrays are indexed 1..20 like
    // the test positions.
    DragBackground* Image1 = nullptr;  // background with the title, drags the window
    ImageButton* Image2 = nullptr;  // "ZAMKNIJ": leave the test
    QLabel* CzasTitle = nullptr;  // "Pozostało: "
    QLabel* Czas = nullptr;  // the clock, mm:ss
    QLabel* Podsumowanie1 = nullptr;  // the verdict, on a plate in the header band
    PicturePanel* FotoPanel = nullptr;  // the question's picture
    std::array<QPushButton*, kTestLength + 1> P {};  // P01..P20: go to a position
    std::array<QLabel*, kTestLength + 1> Label {};  // the answer given at each position
    std::array<QLabel*, kTestLength + 1> Od {};  // the correct answer, after the evaluation
    QLabel* Podsumowanie2 = nullptr;  // "ILOŚĆ BŁĘDÓW: n"
    QLabel* Label_Pytanie = nullptr;  // "Aktualne pytanie:"
    QLabel* InfoBox = nullptr;  // number of the question on show in the database
    ImageButton* Image3 = nullptr;  // report an error in this question
    QPushButton* BCofnij = nullptr;  // previous position
    QPushButton* BDalej = nullptr;  // next position
    QPushButton* Button3 = nullptr;  // "KONIEC TESTU"
    QPushButton* BOznacz = nullptr;  // "Oznacz": flag the position to come back to
    RemarkBox* ExpBox = nullptr;  // the position's remark, after the evaluation
    ReadOnlyMemo* Question = nullptr;  // the question's text
    QPushButton* OdpowiedzA = nullptr;  // mark answer A
    QPushButton* OdpowiedzB = nullptr;  // mark answer B
    QPushButton* OdpowiedzC = nullptr;  // mark answer C
    ReadOnlyMemo* Ans1 = nullptr;  // answer A's text
    ReadOnlyMemo* Ans2 = nullptr;  // answer B's text
    ReadOnlyMemo* Ans3 = nullptr;  // answer C's text
    QTimer* Timer1 = nullptr;  // the test clock, one tick a second

    void buildControls();
    // ShowQuestion and UpdateNavigation for a move, then the picture problem, if any.
    void moveTo(int p);
    void setResultText(QLabel* label, const QString& text);
    // After the evaluation: the right answers and the remark of the position on show.
    void showExplanation(int number);
    void reportPictureProblem();
    void showEnlargedPicture();
    // Stops the clock and closes the window without asking.
    void finish();

    AppContext& m_context;
    TestState& m_state;
    const StartupFacts& m_facts;
    const QuestionBank& m_bank;  // the database, read once at the start-up
    ErrorReport& m_reports;
    QuestionView* m_view = nullptr;
    QColor m_positionFace;  // an unflagged position button's face
    QString m_pictureProblem;  // picture that failed on the last display, reported once
    bool m_asking = false;  // a close confirmation is open
    bool m_inShowEvent = false;
};

// The message for a question picture that cannot be shown.
QString pictureProblemMessage(const QString& path);

}  // namespace qm
