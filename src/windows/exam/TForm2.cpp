#include "windows/exam/TForm2.h"

#include "base/AnswerTables.h"
#include "base/PictureRule.h"
#include "base/QuestionBank.h"
#include "base/QuestionDatabase.h"
#include "model/TestMap.h"
#include "model/TestRules.h"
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
#include "windows/exam/PositionMap.h"
#include "windows/main/AppContext.h"
#include "windows/online/ErrorReport.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <utility>

namespace qm {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kCaption(0xE6, 0xEE, 0xF6);
// A flagged position's button: amber behind its number and the flag sign.
const QColor kFlagged(255, 208, 96);
const QString kFlagSign = QStringLiteral("⚑");

}  // namespace

QString pictureProblemMessage(const QString& path)
{
    return QStringLiteral("Nie udało się wczytać ilustracji do tego pytania.\n\nPlik: %1\n\n"
                          "Plik nie istnieje albo jest uszkodzony. Pytanie zostanie pokazane bez ilustracji, "
                          "a test trwa dalej.")
        .arg(path);
}

TForm2::TForm2(AppContext& context, TestState& state, const StartupFacts& facts, const QuestionBank& bank,
               ErrorReport& reports)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context)
    , m_state(state)
    , m_facts(facts)
    , m_bank(bank)
    , m_reports(reports)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Quizmaro LS - Tryb testu"));
    setFixedSize(795, 595);
    setFont(tahomaPx(11));
    buildControls();
}

TForm2::~TForm2() = default;

void TForm2::buildControls()
{
    using namespace controls;

    Image1 = modeBackground(this, windowTitle());
    Image2 = closeButton(this);
    connect(Image2, &QAbstractButton::clicked, this, &TForm2::Image2Click);

    CzasTitle = label(this, QStringLiteral("CzasTitle"), {12, 11, 92, 22}, QStringLiteral("Pozostało: "),
                      tahomaPx(16, true), kHeaderText);
    Czas = label(this, QStringLiteral("Czas"), {104, 11, 60, 22}, QStringLiteral("00:00"), tahomaPx(16, true),
                 kHeaderText);
    Czas->setAccessibleName(QStringLiteral("Pozostały czas"));

    // The verdict sits in the header band, right of the badge, over the window's
    // title; on the dark band its black or red text needs a light plate, which
    // appears with the text and then hides the title.
    Podsumowanie1 =
        label(this, QStringLiteral("Podsumowanie1"), {280, 7, 372, 31}, QString(), tahomaPx(21, true), kBlack);
    Podsumowanie1->setAlignment(Qt::AlignCenter);

    m_view = new QuestionView(this, testQuestionLayout());
    m_view->attachTo(this);
    connect(FotoPanel, &PicturePanel::pictureClicked, this, &TForm2::showEnlargedPicture);

    const PositionMap map = buildPositionMap(this, [this](int p) { PClick(p); });
    P = map.P;
    Label = map.Label;
    Od = map.Od;
    m_positionFace = P[1]->palette().color(QPalette::Button);

    // The error count takes the place of the end and flag buttons, which the
    // evaluation hides, so the remark box can stand under the map.
    Podsumowanie2 =
        label(this, QStringLiteral("Podsumowanie2"), {496, 297, 288, 31}, QString(), tahomaPx(21, true), kBlack);
    Podsumowanie2->setAlignment(Qt::AlignCenter);
    setResultText(Podsumowanie1, QString());
    setResultText(Podsumowanie2, QString());

    // The row under the picture: question number and error marker, navigation, end.
    Label_Pytanie = label(this, QStringLiteral("Label_Pytanie"), {10, 302, 96, 20}, QStringLiteral("Aktualne pytanie:"),
                          tahomaPx(11), kCaption);
    InfoBox =
        label(this, QStringLiteral("InfoBox"), {106, 302, 48, 20}, QStringLiteral("NR"), tahomaPx(11, true), Qt::white);
    InfoBox->setAccessibleDescription(QStringLiteral("Numer pytania w bazie"));

    Image3 = imageButton(this, QStringLiteral("Image3"), {158, 301}, artwork::bugMarker(false),
                         artwork::bugMarker(true), QStringLiteral("W tym pytaniu występuje błąd!"));
    connect(Image3, &QAbstractButton::clicked, this, &TForm2::Image3Click);

    // Enter must never end the test by accident: no button takes it.
    BCofnij = button(this, QStringLiteral("BCofnij"), {300, 299, 92, 27}, QStringLiteral("<< Cofnij"), tahomaPx(11),
                     EnterKey::Ignored);
    connect(BCofnij, &QAbstractButton::clicked, this, &TForm2::BCofnijClick);
    BDalej = button(this, QStringLiteral("BDalej"), {398, 299, 92, 27}, QStringLiteral("Dalej >>"), tahomaPx(11),
                    EnterKey::Ignored);
    nameStepButtons(BCofnij, BDalej);
    connect(BDalej, &QAbstractButton::clicked, this, &TForm2::BDalejClick);
    Button3 = button(this, QStringLiteral("Button3"), {654, 299, 130, 27}, QStringLiteral("KONIEC TESTU"),
                     tahomaPx(11, true), EnterKey::Ignored);
    connect(Button3, &QAbstractButton::clicked, this, &TForm2::Button3Click);
    BOznacz =
        button(this, QStringLiteral("BOznacz"), {496, 299, 130, 27}, kFlagButtonText, tahomaPx(11), EnterKey::Ignored);
    BOznacz->setToolTip(QStringLiteral("Oznaczenie pytania do powrotu (klawisz F)"));
    BOznacz->setAccessibleDescription(BOznacz->toolTip());
    connect(BOznacz, &QAbstractButton::clicked, this, &TForm2::BOznaczClick);

    ExpBox = new RemarkBox(this, {342, 228, 442, 65});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

    for (QWidget* focusable : std::initializer_list<QWidget*> {Image2, Image3, BCofnij, BDalej, Button3, BOznacz})
        m_view->takeKeysOf(focusable, QuestionView::Keys::Button);
}

void TForm2::ClearResults()
{
    for (int p = 1; p <= kTestLength; ++p) {
        Od[static_cast<size_t>(p)]->setText(QString());
        Label[static_cast<size_t>(p)]->setText(QStringLiteral("___"));
    }
    Button3->setEnabled(true);
    Button3->setVisible(true);
    BOznacz->setVisible(true);
    m_view->showRightAnswers(QString());
    ExpBox->showRemark(QString());
    setResultText(Podsumowanie1, QString());
    setResultText(Podsumowanie2, QString());
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        m_inShowEvent = true;
        FormShow();
        m_inShowEvent = false;
    }
}

void TForm2::FormShow()
{
    ShowQuestion(1);
    UpdateNavigation();
    // The window itself takes the keys first, so no button looks pressed-ready.
    setFocus(Qt::OtherFocusReason);
    m_state.SecondsLeft = kTestSeconds;
    // The whole time from the first moment, not the last test's time until the
    // first tick.
    Czas->setText(clockText(m_state.SecondsLeft));
    Timer1->start();
    reportPictureProblem();
}

void TForm2::ShowQuestion(int p)
{
    if (p < 1 || p > kTestLength)
        return;
    const int number = m_state.TestQuestions[static_cast<size_t>(p)];
    // Reported once the display is complete, so the test stays usable.
    m_pictureProblem =
        m_view->showQuestion(m_bank.question(number), pictureFolders(m_facts.databaseDir(), m_context.settings));
    InfoBox->setText(QString::number(number));
    m_state.CurrentQuestion = p;
    m_view->showMarked(m_state.TestAnswers[static_cast<size_t>(p)]);
    if (m_state.AnswersLocked)
        showExplanation(number);
}

void TForm2::showExplanation(int number)
{
    m_view->showRightAnswers(m_bank.answerKey(number).value_or(QString()));
    ExpBox->showRemark(m_bank.remark(number));
}

void TForm2::UpdateNavigation()
{
    const int current = m_state.CurrentQuestion;
    for (int n = 1; n <= kTestLength; ++n) {
        // Each state shows by more than a colour: the current number is red and
        // underlined, a flagged one has an amber face and the flag sign, and the
        // strip beside each shows the answer given or "___".
        const MapPosition position = mapPosition(m_state, n);
        QPushButton* button = P[static_cast<size_t>(n)];
        showCurrent(button, position.current);
        button->setText(position.flagged ? QString::number(n) + kFlagSign : QString::number(n));
        QPalette pal = button->palette();
        pal.setColor(QPalette::Button, position.flagged ? kFlagged : m_positionFace);
        button->setPalette(pal);
        button->setAccessibleDescription(mapPositionDescription(position));
    }
    BOznacz->setText(m_state.Flagged[static_cast<size_t>(current)] ? kUnflagButtonText : kFlagButtonText);
    BCofnij->setEnabled(current != 1);
    BDalej->setEnabled(current != kTestLength);
}

void TForm2::ToggleAnswer(char letter)
{
    const int current = m_state.CurrentQuestion;
    if (current < 1 || current > kTestLength)
        return;
    int& code = m_state.TestAnswers[static_cast<size_t>(current)];
    code = ToggleAnswerCode(code, letter);
    m_view->showMarked(code);
    for (int p = 1; p <= kTestLength; ++p)
        Label[static_cast<size_t>(p)]->setText(AnswerCodeLabel(m_state.TestAnswers[static_cast<size_t>(p)]));
    UpdateNavigation();
}

void TForm2::BOznaczClick()
{
    const int current = m_state.CurrentQuestion;
    if (m_state.AnswersLocked || current < 1 || current > kTestLength)
        return;
    m_state.Flagged[static_cast<size_t>(current)] = !m_state.Flagged[static_cast<size_t>(current)];
    UpdateNavigation();
}

void TForm2::moveTo(int p)
{
    ShowQuestion(p);
    UpdateNavigation();
    reportPictureProblem();
}

void TForm2::reportPictureProblem()
{
    if (m_pictureProblem.isEmpty())
        return;
    const QString path = std::exchange(m_pictureProblem, QString());
    if (m_inShowEvent) {
        // Let the window appear first, so the box has the test behind it.
        QTimer::singleShot(0, this, [this, path] { m_context.dialogs->error(this, pictureProblemMessage(path)); });
        return;
    }
    m_context.dialogs->error(this, pictureProblemMessage(path));
}

void TForm2::showEnlargedPicture()
{
    EnlargedPicture view(FotoPanel->picture(), this);
    m_context.modal->run(view, this);
}

void TForm2::BDalejClick()
{
    if (m_state.CurrentQuestion < kTestLength)
        moveTo(m_state.CurrentQuestion + 1);
}

void TForm2::BCofnijClick()
{
    if (m_state.CurrentQuestion > 1)
        moveTo(m_state.CurrentQuestion - 1);
}

void TForm2::PClick(int position)
{
    moveTo(position);
}

void TForm2::OdpowiedzAClick()
{
    if (!m_state.AnswersLocked)
        ToggleAnswer('A');
}

void TForm2::OdpowiedzBClick()
{
    if (!m_state.AnswersLocked)
        ToggleAnswer('B');
}

void TForm2::OdpowiedzCClick()
{
    if (!m_state.AnswersLocked)
        ToggleAnswer('C');
}

void TForm2::FormKeyPress(QChar key)
{
    if (m_state.AnswersLocked)
        return;
    switch (key.toUpper().unicode()) {
    case 'A': ToggleAnswer('A'); break;
    case 'B': ToggleAnswer('B'); break;
    case 'C': ToggleAnswer('C'); break;
    case 'F': BOznaczClick(); break;
    default: break;
    }
}

void TForm2::Image2Click()
{
    if (m_asking)
        return;
    if (m_state.AnswersLocked) {
        finish();
        return;
    }
    // The clock keeps running while the question is open.
    m_asking = true;
    const bool yes = m_context.dialogs->ask(this, kAbortTestQuestion);
    m_asking = false;
    if (yes)
        finish();
}

void TForm2::reject()
{
    Image2Click();
}

void TForm2::finish()
{
    Timer1->stop();
    done(QDialog::Rejected);
}

void TForm2::Image3Click()
{
    m_reports.openForQuestion(this, m_state.TestQuestions[static_cast<size_t>(m_state.CurrentQuestion)]);
}

void TForm2::Timer1Timer()
{
    --m_state.SecondsLeft;
    Czas->setText(clockText(m_state.SecondsLeft));
    if (m_state.SecondsLeft <= 0) {
        Timer1->stop();
        // A question still open ("end the test?", "break it off?") has lost its
        // point: the test ends now, and the verdict must not hide behind it.
        m_context.dialogs->closeQuestions(this);
        EvaluateTest();
    }
}

void TForm2::Button3Click()
{
    if (m_state.AnswersLocked)
        return;
    if (!m_context.dialogs->ask(this, endTestQuestionWithFlags(countUnanswered(m_state), flaggedPositions(m_state))))
        return;
    Timer1->stop();
    // If the time ran out while the question was open, the test has already been
    // evaluated; EvaluateTest then leaves it as it is.
    EvaluateTest();
}

void TForm2::EvaluateTest()
{
    // Each test is scored once: a second pass would count every error twice.
    if (m_state.AnswersLocked)
        return;
    m_state.AnswersLocked = true;
    const TestScore score = scoreTest(m_bank, m_state);
    m_state.ErrorCount += score.errors;
    for (int p = 1; p <= kTestLength; ++p)
        Od[static_cast<size_t>(p)]->setText(score.correctAnswers[static_cast<size_t>(p)]);

    const bool passed = isPassed(m_state.ErrorCount);
    setResultText(Podsumowanie1, passed ? kPassedVerdict : kFailedVerdict);
    controls::setTextColour(Podsumowanie1, passed ? kBlack : kRed);
    setResultText(Podsumowanie2, kErrorCountCaption + QString::number(m_state.ErrorCount));
    Button3->hide();
    Button3->setEnabled(false);
    BOznacz->hide();
    showExplanation(m_state.TestQuestions[static_cast<size_t>(m_state.CurrentQuestion)]);
}

void TForm2::setResultText(QLabel* label, const QString& text)
{
    label->setText(text);
    // The plate behind the text shows only while there is a text to read.
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    label->setPalette(pal);
    label->setAutoFillBackground(!text.isEmpty());
    label->setVisible(!text.isEmpty());
    controls::reapplyTextColour(label);
}

}  // namespace qm
