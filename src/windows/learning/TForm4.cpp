#include "windows/learning/TForm4.h"

#include "base/AnswerTables.h"
#include "base/PictureRule.h"
#include "base/QuestionBank.h"
#include "base/QuestionDatabase.h"
#include "model/HistoryStore.h"
#include "model/LearningRules.h"
#include "model/QuestionSearch.h"
#include "model/StartupFacts.h"
#include "widgets/Artwork.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/DragBackground.h"
#include "widgets/Fonts.h"
#include "widgets/ImageButton.h"
#include "widgets/ModalWindows.h"
#include "widgets/PicturePanel.h"
#include "widgets/QuestionView.h"
#include "widgets/ReadOnlyMemo.h"
#include "widgets/RemarkBox.h"
#include "windows/main/AppContext.h"
#include "windows/online/ErrorReport.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>
#include <utility>

namespace qm {

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);

}  // namespace

TForm4::TForm4(AppContext& context, LearningState& state, const StartupFacts& facts, const QuestionBank& bank,
               ErrorReport& reports)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context)
    , m_state(state)
    , m_facts(facts)
    , m_bank(bank)
    , m_reports(reports)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(kLearningWindowTitle);
    setAccessibleName(kLearningWindowTitle);
    setFixedSize(795, 595);
    setFont(tahomaPx(11));
    buildControls();
    FormCreate();
}

TForm4::~TForm4() = default;

void TForm4::buildControls()
{
    using namespace controls;

    // The header band carries the window's caption, as in the test window.
    Image1 = modeBackground(this, windowTitle());
    Image2 = closeButton(this);
    connect(Image2, &QAbstractButton::clicked, this, &TForm4::Image2Click);

    MainTitle =
        label(this, QStringLiteral("MainTitle"), {16, 11, 200, 22}, kLearningTitle, tahomaPx(16, true), kHeaderText);

    // The question picture top left; the question and its answers across the bottom.
    m_view = new QuestionView(this, learningQuestionLayout());
    m_view->attachTo(this);
    connect(FotoPanel, &PicturePanel::pictureClicked, this, &TForm4::showEnlargedPicture);

    // Right column: current question, jumps, navigation, answer panel, remark.
    const int x = 352;
    Label19 = label(this, QStringLiteral("Label19"), {x, 56, 112, 18}, QStringLiteral("Aktualne pytanie:"),
                    tahomaPx(11, true), kCaptionText);
    InfoBox = label(this, QStringLiteral("InfoBox"), {x + 112, 52, 52, 24}, QString(), tahomaPx(16, true), Qt::white);
    InfoBox->setAccessibleDescription(QStringLiteral("Numer aktualnego pytania"));
    Image3 = imageButton(this, QStringLiteral("Image3"), {x + 168, 53}, artwork::bugMarker(false),
                         artwork::bugMarker(true), QStringLiteral("W tym pytaniu występuje błąd!"));
    connect(Image3, &QAbstractButton::clicked, this, &TForm4::Image3Click);

    auto makeList = [this](const QString& name, const QRect& place, const QString& accessibleName) {
        auto* list = new QComboBox(this);
        list->setObjectName(name);
        list->setGeometry(place);
        list->setFont(tahomaPx(11));
        list->setEditable(false);
        // Reachable by mouse, outside the tab order.
        list->setFocusPolicy(Qt::ClickFocus);
        list->setAccessibleName(accessibleName);
        // No list item begins with A, B, C or S, so those letters lose nothing in a
        // list and still mark and check answers after a jump.
        m_view->takeKeysOf(list, QuestionView::Keys::List);
        return list;
    };
    m_view->setListLetters(QStringLiteral("ABCS"));
    Label2 = label(this, QStringLiteral("Label2"), {x, 84, 165, 18}, QStringLiteral("Skocz do pytań z grupy:"),
                   tahomaPx(11), kCaptionText);
    ComboBox1 = makeList(QStringLiteral("ComboBox1"), {x + 167, 81, 260, 24}, QStringLiteral("Skocz do pytań z grupy"));
    ComboBox1->setToolTip(QStringLiteral("Ctrl+G"));
    ComboBox1->setAccessibleDescription(QStringLiteral("Skrót klawiszowy: Ctrl+G"));
    fillGroupList();
    Label3 = label(this, QStringLiteral("Label3"), {x, 112, 165, 18}, QStringLiteral("Skocz do pytania nr.:"),
                   tahomaPx(11), kCaptionText);
    ComboBox2 =
        makeList(QStringLiteral("ComboBox2"), {x + 167, 109, 260, 24}, QStringLiteral("Skocz do pytania numer"));
    ComboBox2->setToolTip(QStringLiteral("Ctrl+N"));
    ComboBox2->setAccessibleDescription(QStringLiteral("Skrót klawiszowy: Ctrl+N"));
    // Only a user's pick starts a display; the program's own selections (activated
    // is not emitted for them) must not show another question.
    connect(ComboBox1, &QComboBox::activated, this, &TForm4::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TForm4::ComboBox2Change);

    BCofnij = button(this, QStringLiteral("BCofnij"), {x, 142, 100, 28}, QStringLiteral("<< Cofnij"), tahomaPx(11));
    BDalej = button(this, QStringLiteral("BDalej"), {x + 106, 142, 100, 28}, QStringLiteral("Dalej >>"), tahomaPx(11));
    nameStepButtons(BCofnij, BDalej);
    Button3 = button(this, QStringLiteral("Button3"), {x + 227, 142, 200, 28}, QStringLiteral("Sprawdź odpowiedź"),
                     tahomaPx(11, true));
    connect(BCofnij, &QAbstractButton::clicked, this, &TForm4::BCofnijClick);
    connect(BDalej, &QAbstractButton::clicked, this, &TForm4::BDalejClick);
    connect(Button3, &QAbstractButton::clicked, this, &TForm4::Button3Click);
    for (QWidget* focusable : std::initializer_list<QWidget*> {BCofnij, BDalej, Button3, Image2, Image3})
        m_view->takeKeysOf(focusable, QuestionView::Keys::Button);

    Label1 = label(this, QStringLiteral("Label1"), {x, 178, 200, 18}, QStringLiteral("Zaznaczona odpowiedź:"),
                   tahomaPx(11), kCaptionText);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(x, 198, 150, 32);
    Panel2->setFont(tahomaPx(16, true));
    setBackground(Panel2, Qt::white);
    setTextColour(Panel2, kGreen);
    Zz01 = new QLabel(kLearningNoAnswer, Panel2);
    Zz01->setObjectName(QStringLiteral("Zz01"));
    Zz01->setGeometry(10, 0, 60, 32);
    Zz01->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Zz01->setAccessibleDescription(QStringLiteral("Zaznaczone odpowiedzi"));
    Od01 = label(Panel2, QStringLiteral("Od01"), {80, 0, 60, 32}, QString(), tahomaPx(16, true), kRed);
    Od01->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Od01->setAccessibleDescription(QStringLiteral("Poprawna odpowiedź"));
    Podsumowanie1 =
        label(this, QStringLiteral("Podsumowanie1"), {x + 162, 198, 125, 32}, QString(), tahomaPx(21, true), Qt::white);
    Podsumowanie1->setAccessibleDescription(QStringLiteral("Wynik sprawdzenia"));
    // Beside the verdict, so that a right answer can be followed by its remark too.
    BObjasnienie = button(this, QStringLiteral("BObjasnienie"), {x + 292, 200, 135, 28}, kShowRemark, tahomaPx(11));
    BObjasnienie->setAccessibleDescription(QStringLiteral("Pokazuje uwagi dodatkowe do sprawdzonego pytania"));
    BObjasnienie->hide();
    connect(BObjasnienie, &QAbstractButton::clicked, this, &TForm4::BObjasnienieClick);
    m_view->takeKeysOf(BObjasnienie, QuestionView::Keys::Button);

    // The search: the words top right, the filter beside the marked answer's
    // caption, and what was found under the words' field.
    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setGeometry(x + 200, 53, 110, 24);
    SearchEdit->setFont(tahomaPx(11));
    SearchEdit->setPlaceholderText(kSearchPlaceholder);
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setAccessibleName(kSearchName);
    SearchEdit->setAccessibleDescription(kSearchDescription);
    SearchEdit->setToolTip(kSearchDescription);
    connect(SearchEdit, &QLineEdit::textChanged, this, &TForm4::SearchChange);
    FilterList = new QComboBox(this);
    FilterList->setObjectName(QStringLiteral("FilterList"));
    FilterList->setGeometry(x + 314, 53, 113, 24);
    FilterList->setFont(tahomaPx(11));
    FilterList->addItems(questionFilterItems());
    FilterList->setAccessibleDescription(kFilterDescription);
    FilterList->setToolTip(kFilterDescription);
    connect(FilterList, &QComboBox::currentIndexChanged, this, [this] {
        m_tallies.reset();
        SearchChange();
    });
    SearchInfo =
        label(this, QStringLiteral("SearchInfo"), {x + 200, 178, 227, 18}, QString(), tahomaPx(11), kCaptionText);
    SearchInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The review's place, in the header band beside the window's caption.
    ReviewProgress =
        label(this, QStringLiteral("ReviewProgress"), {500, 13, 140, 22}, QString(), tahomaPx(14, true), kHeaderText);
    ReviewProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ReviewProgress->setAccessibleDescription(QStringLiteral("Miejsce w powtórce"));
    ReviewProgress->hide();

    // The lists stay out of the tab order; their keys take the focus there and open them.
    const auto shortcut = [this](QKeyCombination keys, auto action) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, action);
    };
    shortcut(Qt::CTRL | Qt::Key_F, [this] {
        SearchEdit->setFocus(Qt::ShortcutFocusReason);
        SearchEdit->selectAll();
    });
    shortcut(Qt::CTRL | Qt::Key_G, [this] { openList(ComboBox1); });
    shortcut(Qt::CTRL | Qt::Key_N, [this] { openList(ComboBox2); });

    // The remark box, shown only after a wrong answer to a question with a remark,
    // under the answer panel in the right column.
    const int columnWidth = 427;
    ExpBox = new RemarkBox(this, {x, 236, columnWidth, 65});

    m_view->showMarked(0);

    // The reminder to mark an answer takes the remark box's place: it shows only
    // before a check, the remark only after one.
    InfoText =
        label(this, QStringLiteral("InfoText"), {x, 236, columnWidth, 30}, QString(), tahomaPx(19, true), Qt::white);
    InfoText->setAlignment(Qt::AlignCenter);
    InfoText->hide();

    setTabOrder(BCofnij, BDalej);
    setTabOrder(BDalej, Button3);
    setTabOrder(Button3, BObjasnienie);
    setTabOrder(BObjasnienie, Image3);
    setTabOrder(Image3, Image2);
    setTabOrder(Image2, SearchEdit);
    setTabOrder(SearchEdit, FilterList);
}

void TForm4::openList(QComboBox* list)
{
    list->setFocus(Qt::ShortcutFocusReason);
    list->showPopup();
}

void TForm4::FormCreate()
{
    ComboBox2->clear();
    ComboBox2->addItems(learningQuestionItems(m_facts.QuestionCount));
    if (ComboBox2->count() > 0)
        ComboBox2->setCurrentIndex(0);
}

void TForm4::fillGroupList()
{
    ComboBox1->clear();
    for (const QString& name : kGroupNames)
        ComboBox1->addItem(name);
}

void TForm4::setReview(std::optional<std::vector<int>> questions)
{
    const bool wasReview = m_review.has_value();
    m_review = std::move(questions);
    m_reviewOrder.clear();
    m_reviewWalk = m_review.value_or(std::vector<int> {});
    m_listedQuestions.clear();
    m_listedGroups.clear();
    // Every opening starts without a search.
    {
        const QSignalBlocker editBlock(SearchEdit);
        const QSignalBlocker filterBlock(FilterList);
        SearchEdit->clear();
        FilterList->setCurrentIndex(0);
    }
    m_found.reset();
    m_tallies.reset();
    SearchInfo->clear();
    const QString& title = m_review ? kReviewWindowTitle : kLearningWindowTitle;
    setWindowTitle(title);
    setAccessibleName(title);
    // The header band carries the caption.
    Image1->setPixmap(artwork::modeBackground(size(), title));
    MainTitle->setText(m_review ? kReviewTitle : kLearningTitle);
    // The review's lists are made as its first question shows; the learning mode
    // gets back the lists it always had.
    if (wasReview && !m_review) {
        fillGroupList();
        FormCreate();
        m_listsNarrowed = false;
    }
}

void TForm4::showAsTodaysReviews(std::vector<int> order)
{
    m_reviewOrder = std::move(order);
    m_reviewWalk = m_reviewOrder;
    setWindowTitle(kTodayWindowTitle);
    setAccessibleName(kTodayWindowTitle);
    Image1->setPixmap(artwork::modeBackground(size(), kTodayWindowTitle));
    MainTitle->setText(kTodayTitle);
}

void TForm4::FormShow()
{
    ShowLearningQuestion(m_startQuestion);
    if (BDalej->isEnabled())
        BDalej->setFocus();
    else
        Button3->setFocus();
}

void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is not a new opening.
    if (!event->spontaneous())
        FormShow();
}

void TForm4::keyPressEvent(QKeyEvent* event)
{
    if (focusWidget() == SearchEdit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm4::ShowLearningQuestion(int n)
{
    ExpBox->showRemark(QString());

    const QString failedPicture =
        m_view->showQuestion(m_bank.question(n), pictureFolders(m_facts.databaseDir(), m_context.settings));
    InfoBox->setText(QString::number(n));
    m_state.CurrentQuestion = n;

    Zz01->setText(kLearningNoAnswer);
    Od01->clear();
    Podsumowanie1->clear();
    BObjasnienie->hide();
    showReminder(QString());

    m_state.LearningAnswer = 0;
    m_state.AnswersLocked = false;
    m_verdictGiven = false;

    showPlace(n);
    m_view->showMarked(0);

    // Told once the whole question is on screen, so it can still be read and answered.
    if (!failedPicture.isEmpty())
        m_context.dialogs->error(this, learningPictureFailedMessage(n, failedPicture));
}

std::optional<std::vector<int>> TForm4::walked() const
{
    if (!m_found)
        return m_review;
    if (!m_review)
        return m_found;
    std::vector<int> both;
    std::set_intersection(m_review->begin(), m_review->end(), m_found->begin(), m_found->end(),
                          std::back_inserter(both));
    return both;
}

void TForm4::showPlace(int n)
{
    const std::optional<std::vector<int>> walk = walked();
    const LearningNavigation nav =
        walk ? reviewNavigation(*walk, m_reviewOrder, n) : learningNavigation(n, m_facts.QuestionCount);
    BCofnij->setEnabled(nav.previous);
    BDalej->setEnabled(nav.next);

    if (walk) {
        showReviewLists(*walk, n);
    } else {
        // A search has just ended: every question and every group again.
        if (std::exchange(m_listsNarrowed, false)) {
            m_listedQuestions.clear();
            m_listedGroups.clear();
            fillGroupList();
            FormCreate();
        }
        ComboBox2->setCurrentIndex(n - 1);
        if (const auto group = learningGroupIndex(m_facts.GroupStarts, n))
            ComboBox1->setCurrentIndex(*group);
    }
    const QString place = m_review ? reviewProgressText(m_reviewWalk, n) : QString();
    ReviewProgress->setText(place);
    ReviewProgress->setVisible(!place.isEmpty());
}

void TForm4::SearchChange()
{
    const QuestionSearch search {SearchEdit->text(), static_cast<QuestionFilter>(FilterList->currentIndex())};
    if (search.active()) {
        if (search.filter != QuestionFilter::All && !m_tallies) {
            m_tallies.emplace();
            if (m_context.history) {
                m_tallies = m_context.history->questionTallies(m_facts.DatabaseVersion);
                m_context.warnIfHistoryFailed(this);
            }
        }
        m_found =
            searchQuestions(m_bank, m_facts.QuestionCount, m_tallies.value_or(std::vector<QuestionTally> {}), search);
    } else {
        m_found.reset();
    }
    // The lists are made anew for what was found.
    m_listedQuestions.clear();
    m_listedGroups.clear();

    const std::optional<std::vector<int>> walk = walked();
    SearchInfo->setText(m_found ? searchResultText(static_cast<int>(walk->size())) : QString());
    const int shown = m_state.CurrentQuestion;
    if (walk && !walk->empty() && !std::binary_search(walk->begin(), walk->end(), shown)) {
        // The first question found, in the walk's own order.
        const auto inWalk = [&walk](int q) { return std::binary_search(walk->begin(), walk->end(), q); };
        const auto first = std::find_if(m_reviewOrder.begin(), m_reviewOrder.end(), inWalk);
        ShowLearningQuestion(first != m_reviewOrder.end() ? *first : walk->front());
        return;
    }
    showPlace(shown);
}

void TForm4::showReminder(const QString& text)
{
    InfoText->setText(text);
    InfoText->setVisible(!text.isEmpty());
}

void TForm4::showReviewLists(const std::vector<int>& walked, int question)
{
    std::vector<int> listed = reviewListed(walked, question);
    if (!std::exchange(m_listsNarrowed, true) || listed != m_listedQuestions) {
        m_listedQuestions = std::move(listed);
        ComboBox2->clear();
        ComboBox2->addItems(learningQuestionItems(m_listedQuestions));
        std::vector<int> groups = reviewGroups(m_listedQuestions, m_facts.GroupStarts);
        if (groups != m_listedGroups) {
            m_listedGroups = std::move(groups);
            ComboBox1->clear();
            for (int k : m_listedGroups)
                ComboBox1->addItem(kGroupNames[static_cast<size_t>(k)]);
        }
    }
    const auto at = [](const std::vector<int>& items, std::optional<int> item) {
        const auto it = item ? std::find(items.begin(), items.end(), *item) : items.end();
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    };
    ComboBox2->setCurrentIndex(at(m_listedQuestions, question));
    ComboBox1->setCurrentIndex(at(m_listedGroups, learningGroupIndex(m_facts.GroupStarts, question)));
}

void TForm4::ToggleLearningAnswer(char letter)
{
    m_state.LearningAnswer = ToggleAnswerCode(m_state.LearningAnswer, letter);
    Zz01->setText(AnswerCodeLabel(m_state.LearningAnswer));
    m_view->showMarked(m_state.LearningAnswer);
}

void TForm4::CheckLearningAnswer()
{
    showReminder(QString());
    m_state.AnswersLocked = true;

    const LearningVerdict verdict = judgeLearningAnswer(m_bank, m_state.CurrentQuestion, m_state.LearningAnswer);
    // After any check the remark is there for the asking; a wrong answer shows it
    // at once, so the button then only says that it is on show.
    const bool hasRemark = !m_bank.remark(m_state.CurrentQuestion).isEmpty();
    BObjasnienie->setVisible(hasRemark);
    BObjasnienie->setEnabled(hasRemark && verdict.correct && ExpBox->isHidden());
    if (verdict.correct) {
        Podsumowanie1->setText(kLearningRight);
        controls::setTextColour(Podsumowanie1, Qt::white);
        handOverVerdict(true);
        return;
    }
    Od01->setText(verdict.correctAnswer);
    Podsumowanie1->setText(kLearningWrong);
    controls::setTextColour(Podsumowanie1, kRed);
    if (!verdict.remark.isEmpty())
        showRemark(verdict.remark);
    handOverVerdict(false);
}

void TForm4::showRemark(const QString& remark)
{
    // The remark takes the place of the reminder and of the review's last word.
    showReminder(QString());
    // The box holds the question's remark once, however often it is checked.
    ExpBox->showRemark(remark);
}

void TForm4::BObjasnienieClick()
{
    if (!m_state.AnswersLocked)
        return;
    const QString remark = m_bank.remark(m_state.CurrentQuestion);
    if (remark.isEmpty())
        return;
    showRemark(remark);
    BObjasnienie->setEnabled(false);
}

void TForm4::handOverVerdict(bool right)
{
    // A second click on "Sprawdź odpowiedź" repeats the verdict on screen; it is
    // not a second answer.
    if (std::exchange(m_verdictGiven, true))
        return;
    // The verdict goes into the history: the filters read it anew.
    m_tallies.reset();
    // The set follows the verdict at once; the lists already hold the question on
    // show and let it go at the next move.
    if (m_review) {
        updateReviewSet(*m_review, m_state.CurrentQuestion, right);
        // Said in words, not only by a greyed "Dalej >>".
        if (m_review->empty())
            showReminder(m_reviewOrder.empty() ? kReviewDone : kTodayDone);
    }
    emit answerJudged(right);
}

// Every way of moving stays within 1..QuestionCount: a step past either end, or a
// group whose start lies outside the questions, leads to the nearest question.
// In the review every way of moving stays within its set.
void TForm4::BDalejClick()
{
    if (const std::optional<std::vector<int>> walk = walked()) {
        if (const std::optional<int> next = nextInReview(*walk, m_reviewOrder, m_state.CurrentQuestion))
            ShowLearningQuestion(*next);
        return;
    }
    ShowLearningQuestion(nearestLearningQuestion(qint64 {m_state.CurrentQuestion} + 1, m_facts.QuestionCount));
}

void TForm4::BCofnijClick()
{
    if (const std::optional<std::vector<int>> walk = walked()) {
        if (const std::optional<int> previous = previousInReview(*walk, m_reviewOrder, m_state.CurrentQuestion))
            ShowLearningQuestion(*previous);
        return;
    }
    ShowLearningQuestion(nearestLearningQuestion(qint64 {m_state.CurrentQuestion} - 1, m_facts.QuestionCount));
}

void TForm4::ComboBox1Change(int index)
{
    if (m_listsNarrowed) {
        if (index < 0 || index >= static_cast<int>(m_listedGroups.size()))
            return;
        const int group = m_listedGroups[static_cast<size_t>(index)];
        if (const std::optional<int> first = reviewGroupQuestion(m_listedQuestions, m_facts.GroupStarts, group))
            ShowLearningQuestion(*first);
        return;
    }
    if (index < 0 || index >= kGroupCount)
        return;
    ShowLearningQuestion(
        nearestLearningQuestion(m_facts.GroupStarts[static_cast<size_t>(index)], m_facts.QuestionCount));
}

void TForm4::ComboBox2Change(int index)
{
    if (index < 0)
        return;
    if (m_listsNarrowed) {
        if (index < static_cast<int>(m_listedQuestions.size()))
            ShowLearningQuestion(m_listedQuestions[static_cast<size_t>(index)]);
        return;
    }
    ShowLearningQuestion(index + 1);
}

void TForm4::OdpowiedzAClick()
{
    if (!m_state.AnswersLocked)
        ToggleLearningAnswer('A');
}

void TForm4::OdpowiedzBClick()
{
    if (!m_state.AnswersLocked)
        ToggleLearningAnswer('B');
}

void TForm4::OdpowiedzCClick()
{
    if (!m_state.AnswersLocked)
        ToggleLearningAnswer('C');
}

void TForm4::FormKeyPress(QChar key)
{
    if (m_state.AnswersLocked)
        return;
    switch (key.toUpper().unicode()) {
    case 'A': ToggleLearningAnswer('A'); break;
    case 'B': ToggleLearningAnswer('B'); break;
    case 'C': ToggleLearningAnswer('C'); break;
    case 'S': CheckLearningAnswer(); break;
    default: break;
    }
}

void TForm4::Button3Click()
{
    // Nothing marked: the state, not the label that shows it, says so.
    if (m_state.LearningAnswer == 0) {
        showReminder(kLearningReminder);
        return;
    }
    CheckLearningAnswer();
}

void TForm4::Image2Click()
{
    if (m_context.dialogs->ask(this, kLearningCloseQuestion, kLearningCloseTitle))
        QDialog::reject();
}

void TForm4::reject()
{
    Image2Click();
}

void TForm4::Image3Click()
{
    m_reports.openForQuestion(this, m_state.CurrentQuestion);
}

void TForm4::showEnlargedPicture()
{
    EnlargedPicture view(FotoPanel->picture(), this);
    m_context.modal->run(view, this);
}

}  // namespace qm
