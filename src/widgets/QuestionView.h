#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

#include <array>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace qm {

// Shown in the picture's place when a question has no picture or it cannot be shown.
inline const QString kNoPictureText = QStringLiteral("BRAK ILUSTRACJI");

class PicturePanel;
class ReadOnlyMemo;
struct QuestionRecord;

// Where the parts of a question view stand in their window. The test and the
// learning window show a question the same way but were laid out apart, so each
// keeps its own places.
struct QuestionViewLayout {
    QRect picture;  // the picture panel
    QFont captionFont;  // its "BRAK ILUSTRACJI"
    QRect question;  // the question's text box; its left edge is the letters' left edge
    QRect firstAnswer;  // answer A's text box; B and C follow one pitch lower each
    int answerPitch = 0;
    int documentMargin = 2;  // the text boxes' inner margin
};

// The places of the learning and the test window's question view; the question
// editor's preview uses the same, so it wraps and cuts texts where they do.
QuestionViewLayout learningQuestionLayout();
QuestionViewLayout testQuestionLayout();

// One question on show, as the test and the learning window both present it: the
// picture panel with its caption, the question, the letters A, B and C with the
// answers beside them, and the keys that move between questions and mark answers.
//
// The view is a child of the window that holds its controls as its own children
// (their object names are the window's documented names: FotoPanel, Foto,
// Question, OdpowiedzA..C, Ans1..3), at the window's coordinates: it stands at the
// window's top left corner and shows only where its controls are (a mask), so the
// window's background shows through between them and the window's own drag area
// and controls keep working around them.
class QuestionView : public QWidget {
    Q_OBJECT
public:
    QuestionView(QWidget* window, const QuestionViewLayout& layout);

    // Shows the question's texts and its picture, whose name is relative to
    // `databaseDir`. Returns the picture file that could not be shown (missing or
    // not a picture), or the empty text when there was none to show or it showed.
    QString showQuestion(const QuestionRecord& record, const QString& databaseDir);
    // The same with the picture looked up in each folder in turn (pictureFolders);
    // a picture found nowhere is reported under the first folder.
    QString showQuestion(const QuestionRecord& record, const QStringList& pictureFolders);

    // The letters of the marked answers turn red, and screen readers hear the same.
    void showMarked(int answerCode);
    // After a test's evaluation: a "✓" beside the letters of the right answers
    // (`letters`, e.g. "ac", in either case), and "poprawna odpowiedź" for screen
    // readers; the empty text takes the marks away.
    void showRightAnswers(const QString& letters);

    // Keys: the arrows and Page Up / Page Down move between questions wherever the
    // focus is, and a typed character goes to the window's key handler. Only plain
    // keys count (Shift and the keypad allowed, never Ctrl, Alt or Meta, which belong
    // to shortcuts and the letters' mnemonics).
    enum class Keys {
        Window,  // the window itself: moves and characters
        Button,  // a button: moves (a button would move the focus with the arrows)
        List,  // a list: only the characters given by setListLetters (the list keeps
               // its arrows for choosing an item)
    };
    void takeKeysOf(QWidget* widget, Keys keys);
    // Upper-case letters that a list hands to the window instead of searching its items.
    void setListLetters(const QString& letters) { m_listLetters = letters; }

    // Hands the view's controls to a window by their documented names and wires
    // them to the window's handlers of the same names: the letters, the typed
    // characters, and the moves (only where the window's buttons can move). The
    // test and the learning window share these names and handlers.
    template <typename Window>
    void attachTo(Window* window);

    PicturePanel* FotoPanel = nullptr;
    ReadOnlyMemo* Question = nullptr;
    std::array<QPushButton*, 3> letters {};  // OdpowiedzA, OdpowiedzB, OdpowiedzC
    std::array<ReadOnlyMemo*, 3> answers {};  // Ans1, Ans2, Ans3

signals:
    void previousRequested();
    void nextRequested();
    void characterTyped(QChar character);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QObject* watched, const QKeyEvent* key);
    void describeLetters();

    QString m_listLetters;
    int m_marked = 0;
    QString m_right;
};

template <typename Window>
void QuestionView::attachTo(Window* window)
{
    window->FotoPanel = FotoPanel;
    window->Question = Question;
    window->OdpowiedzA = letters[0];
    window->OdpowiedzB = letters[1];
    window->OdpowiedzC = letters[2];
    window->Ans1 = answers[0];
    window->Ans2 = answers[1];
    window->Ans3 = answers[2];
    connect(letters[0], &QAbstractButton::clicked, window, &Window::OdpowiedzAClick);
    connect(letters[1], &QAbstractButton::clicked, window, &Window::OdpowiedzBClick);
    connect(letters[2], &QAbstractButton::clicked, window, &Window::OdpowiedzCClick);
    connect(this, &QuestionView::characterTyped, window, &Window::FormKeyPress);
    connect(this, &QuestionView::previousRequested, window, [window] {
        if (window->BCofnij->isEnabled())
            window->BCofnijClick();
    });
    connect(this, &QuestionView::nextRequested, window, [window] {
        if (window->BDalej->isEnabled())
            window->BDalejClick();
    });
}

}  // namespace qm
