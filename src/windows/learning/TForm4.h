#pragma once

#include "windows/main/AppContext.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace qm {

class DragBackground;
class ImageButton;
class PicturePanel;
class ReadOnlyMemo;
struct MainState;

// The learning window: every question of the database, browsable by number and by
// group, with the answer check and the question's remark. Created once at program
// start, after the main window has loaded the question count, and shown modally
// by the main window; closing hides it for the next opening.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(AppContext& context);
    ~TForm4() override;

    // Fills the question list from the loaded question count. Runs once, from the
    // constructor; the list is not rebuilt later.
    void FormCreate();
    // Every opening starts at question 1.
    void FormShow();

    void ShowLearningQuestion(int n);
    void ToggleLearningAnswer(char letter);
    void CheckLearningAnswer();

    void BDalejClick();
    void BCofnijClick();
    void ComboBox1Change(int index);
    void ComboBox2Change(int index);
    void OdpowiedzAClick();
    void OdpowiedzBClick();
    void OdpowiedzCClick();
    // A character typed into the window: A, B, C toggle, S checks (either case).
    void FormKeyPress(QChar key);
    void Button3Click();
    // Asks before leaving; the window closes only on Yes.
    void Image2Click();
    void Image3Click();

    // How an enlarged question picture is shown; tests replace it to avoid a modal view.
    std::function<void(const QImage&)> showEnlarged;

    // Controls, named as in the window's design.
    DragBackground* Image1 = nullptr;
    ImageButton* Image2 = nullptr;
    QLabel* MainTitle = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* InfoBox = nullptr;
    ImageButton* Image3 = nullptr;
    PicturePanel* FotoPanel = nullptr;
    ReadOnlyMemo* Question = nullptr;
    QPushButton* OdpowiedzA = nullptr;
    QPushButton* OdpowiedzB = nullptr;
    QPushButton* OdpowiedzC = nullptr;
    ReadOnlyMemo* Ans1 = nullptr;
    ReadOnlyMemo* Ans2 = nullptr;
    ReadOnlyMemo* Ans3 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Zz01 = nullptr;
    QLabel* Od01 = nullptr;
    QLabel* Podsumowanie1 = nullptr;
    QLabel* InfoText = nullptr;
    QFrame* ExpBox = nullptr;
    ReadOnlyMemo* ExpTxt = nullptr;
    QPushButton* BCofnij = nullptr;
    QPushButton* BDalej = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox2 = nullptr;

public slots:
    // Esc and the window manager's close end up here: they ask like the close image.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Left/Right and Page Up/Page Down move like the two navigation buttons.
    bool navigateByKey(int key);
    void setLetterColours(int answerCode);
    MainState& state() const;

    AppContext& m_context;
};

} // namespace qm
