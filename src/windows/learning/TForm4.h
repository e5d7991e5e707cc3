#pragma once

#include "model/QuestionSearch.h"

#include <QDialog>

#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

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
struct LearningState;
struct StartupFacts;

// The learning window: every question of the database, browsable by number and by
// group, with the answer check and the question's remark. Made once at program
// start, after the main window has loaded the question count, and opened by the
// learning session; closing hides it for the next opening.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4(AppContext& context, LearningState& state, const StartupFacts& facts, const QuestionBank& bank,
           ErrorReport& reports);
    ~TForm4() override;

    // Fills the question list from the loaded question count. Runs once, from the
    // constructor; the list is not rebuilt later (but after a review, see setReview).
    void FormCreate();
    // Every opening starts at question 1, or where startAt said.
    void FormShow();

    // The question the next openings start at (1 unless told otherwise).
    void startAt(int question) { m_startQuestion = question; }
    // Restricts the window to the review of one's own mistakes: "<< Cofnij",
    // "Dalej >>", the arrows and both lists walk only `questions` (as reviewSet
    // gives them), and the group list offers only the groups that hold one of them.
    // A question checked right leaves the set at once, but stays on show and in the
    // lists until the next move. nullopt: every question, as in the learning mode.
    void setReview(std::optional<std::vector<int>> questions);
    // The review as "Powtórki na dziś" (after setReview): its captions, and the
    // buttons and arrows walk the set in `order` (reviewOrder: the most nearly
    // forgotten first) instead of by number; the lists stay by number, for finding.
    void showAsTodaysReviews(std::vector<int> order);
    // The review's set as it stands now; nullopt in the learning mode.
    const std::optional<std::vector<int>>& review() const { return m_review; }
    // What the buttons and both lists walk: the review's set, the questions the
    // search finds, or both together; nullopt when neither narrows (every question).
    std::optional<std::vector<int>> walked() const;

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
    // "Pokaż objaśnienie": the remark of the checked question in its box.
    void BObjasnienieClick();
    // The search field or the filter has changed: the lists and the buttons walk the
    // questions found, from the question on show when it is one of them, else from
    // the first.
    void SearchChange();
    // A character typed into the window: A, B, C toggle, S checks (either case).
    void FormKeyPress(QChar key);
    void Button3Click();
    // Asks before leaving; the window closes only on Yes.
    void Image2Click();
    void Image3Click();

signals:
    // The verdict of the first check of the question on show (the question is
    // CurrentQuestion); a repeated check of the same showing hands nothing over.
    void answerJudged(bool right);

public slots:
    // Esc and the window manager's close end up here: they ask like the close image.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Enter in the search field ends the typing; it does not press the dialog's
    // default button ("Sprawdź odpowiedź" or "Dalej >>").
    void keyPressEvent(QKeyEvent* event) override;

private:
    // QuestionView hands its controls over by these names (attachTo).
    friend class QuestionView;

    // Controls, named as in the window's design.
    DragBackground* Image1 = nullptr;  // background with the title, drags the window
    ImageButton* Image2 = nullptr;  // "ZAMKNIJ": leave the learning mode
    QLabel* MainTitle = nullptr;  // "Tryb nauki"
    QLabel* Label19 = nullptr;  // "Aktualne pytanie:"
    QLabel* InfoBox = nullptr;  // number of the question on show
    ImageButton* Image3 = nullptr;  // report an error in this question
    PicturePanel* FotoPanel = nullptr;  // the question's picture
    ReadOnlyMemo* Question = nullptr;  // the question's text
    QPushButton* OdpowiedzA = nullptr;  // mark answer A
    QPushButton* OdpowiedzB = nullptr;  // mark answer B
    QPushButton* OdpowiedzC = nullptr;  // mark answer C
    ReadOnlyMemo* Ans1 = nullptr;  // answer A's text
    ReadOnlyMemo* Ans2 = nullptr;  // answer B's text
    ReadOnlyMemo* Ans3 = nullptr;  // answer C's text
    QLabel* Label1 = nullptr;  // "Zaznaczona odpowiedź:"
    QFrame* Panel2 = nullptr;  // white panel with the marked and the correct answer
    QLabel* Zz01 = nullptr;  // the marked answer
    QLabel* Od01 = nullptr;  // the correct answer, after a wrong check
    QLabel* Podsumowanie1 = nullptr;  // "DOBRZE" or "BŁĄD!"
    QLabel* InfoText = nullptr;  // the reminder to mark an answer first, in the remark box's place
    RemarkBox* ExpBox = nullptr;  // the remark (its text ExpTxt), after a wrong check or on request
    QPushButton* BCofnij = nullptr;  // previous question
    QPushButton* BDalej = nullptr;  // next question
    QPushButton* Button3 = nullptr;  // "Sprawdź odpowiedź"
    QLabel* Label2 = nullptr;  // "Skocz do pytań z grupy:"
    QComboBox* ComboBox1 = nullptr;  // the six groups
    QLabel* Label3 = nullptr;  // "Skocz do pytania nr.:"
    QComboBox* ComboBox2 = nullptr;  // every question by number
    QLineEdit* SearchEdit = nullptr;  // words to look for (Ctrl+F)
    QComboBox* FilterList = nullptr;  // every question, the unseen, the once wrong
    QLabel* SearchInfo = nullptr;  // how many questions the search finds
    QPushButton* BObjasnienie = nullptr;  // "Pokaż objaśnienie", after a check of a question with a remark
    QLabel* ReviewProgress = nullptr;  // "3 z 18" in the header band, in a review

    void buildControls();
    void showEnlargedPicture();
    // The reminder to mark an answer first; the empty text hides it.
    void showReminder(const QString& text);
    void handOverVerdict(bool right);
    // The review's lists for the question on show, rebuilt when the set has changed.
    void showReviewLists(const std::vector<int>& walked, int question);
    void fillGroupList();
    // The remark box with the question's remark.
    void showRemark(const QString& remark);
    // The buttons, the lists and the review's place for the question on show.
    void showPlace(int question);
    // A list's keyboard shortcut: the list takes the focus and opens.
    void openList(QComboBox* list);

    AppContext& m_context;
    LearningState& m_state;
    const StartupFacts& m_facts;
    const QuestionBank& m_bank;  // the database, read once at the start-up
    ErrorReport& m_reports;
    QuestionView* m_view = nullptr;
    int m_startQuestion = 1;
    bool m_verdictGiven = false;
    std::optional<std::vector<int>> m_review;
    std::vector<int> m_reviewOrder;  // the walk's order; empty: by number
    std::vector<int> m_listedQuestions;  // ComboBox2's items in the review
    std::vector<int> m_listedGroups;  // ComboBox1's items in the review
    bool m_listsNarrowed = false;  // the lists hold a review's or a search's questions
    std::vector<int> m_reviewWalk;  // the review's walk as it started, for "3 z 18"
    std::optional<std::vector<int>> m_found;  // the search's questions; nullopt: no search
    // The history's tallies as the filters last read them: read again after a check
    // and at a change of the filter, not at every typed letter.
    std::optional<std::vector<QuestionTally>> m_tallies;
};

}  // namespace qm
