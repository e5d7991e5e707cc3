/*
 * Runs one timed test in a frameless dialog of fixed size. buildControls lays out the picture,
 * twenty position buttons with their answer strips, the question and answer memos and a one-second
 * timer. On a show that the window system did not cause, FormShow displays position 1 and starts
 * the clock. Every move between positions goes through moveTo, which re-reads the question from
 * the working copy, repaints the navigation and reports a picture that failed to load. Answers are
 * toggled in the shared MainState. EvaluateTest is reached from the end button or when the clock
 * runs out; it scores the test once and locks the answers. Every way of closing runs through
 * Image2Click, which asks first while the test is still running.
 */
#include "windows/test/TForm2.h"

#include "widgets/Artwork.h"
#include "widgets/Fonts.h"
#include "base/AnswerTables.h"
#include "base/QuestionDatabase.h"
#include "windows/online/ReportOpen.h"
#include "widgets/Dialogs.h"
#include "base/IniFile.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"
#include "model/TestRules.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <utility>

namespace qm {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kSilver(192, 192, 192);
const QColor kCaption(0xE6, 0xEE, 0xF6);

// Copies the widget's palette and changes one role, so the roles it already had are kept; it also
// sets background colours through the Window role.
void setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(role, colour);
    widget->setPalette(pal);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& text,
                  const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    setTextColour(label, QPalette::WindowText, colour);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& geometry, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    // Enter must never end the test by accident: no button is a default button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

ReadOnlyMemo* makeMemo(QWidget* parent, const QString& name, const QRect& geometry, const QString& accessibleName)
{
    auto* memo = new ReadOnlyMemo(name, parent);
    memo->setGeometry(geometry);
    memo->setFont(tahomaPx(16));
    QPalette pal = memo->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, kBlack);
    memo->setPalette(pal);
    memo->setAccessibleName(accessibleName);
    return memo;
}

QString positionName(int p)
{
    // The number is zero-padded to two digits: position 7 becomes "P07", and 20 stays "P20".
    return QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
}

} // namespace

QString pictureProblemMessage(const QString& path)
{
    // The path is inserted as ShowQuestion built it: the database directory followed by the
    // picture name.
    return QStringLiteral("Nie udało się wczytać ilustracji do tego pytania.\n\nPlik: %1\n\n"
                          "Plik nie istnieje albo jest uszkodzony. Pytanie zostanie pokazane bez ilustracji, "
                          "a test trwa dalej.")
        .arg(path);
}

TForm2::TForm2(AppContext& context)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Quizmaro LS - Tryb testu"));
    setFixedSize(795, 595);
    setFont(tahomaPx(11));
    // The size must be fixed before buildControls, because the background is drawn for size() and
    // the close image is placed from width().
    buildControls();

    // These are set after the controls exist, and each caller still checks for an empty function,
    // because a test may assign one.
    openReport = [this](const QString& number) { openQuestionReport(m_context, this, number); };
    showPictureEnlarged = [this] { showEnlargedPicture(FotoPanel->picture(), this); };
}

int TForm2::runModal()
{
    return exec();
}

void TForm2::buildControls()
{
    Image1 = new DragBackground(QStringLiteral("Image1"), this);
    Image1->setGeometry(0, 0, 795, 595);
    Image1->setPixmap(artwork::modeBackground(size(), windowTitle()));

    Image2 = new ImageButton(QStringLiteral("Image2"), this);
    Image2->setPictures(artwork::closeButton(false), artwork::closeButton(true));
    Image2->move(width() - 127 - 8, 6);
    Image2->setHint(QStringLiteral("Zamknij"));
    connect(Image2, &QAbstractButton::clicked, this, &TForm2::Image2Click);

    CzasTitle = makeLabel(this, QStringLiteral("CzasTitle"), {12, 11, 92, 22}, QStringLiteral("Pozostało: "),
                          tahomaPx(16, true), kSilver);
    Czas = makeLabel(this, QStringLiteral("Czas"), {104, 11, 60, 22}, QStringLiteral("00:00"), tahomaPx(16, true),
                     kSilver);
    Czas->setAccessibleName(QStringLiteral("Pozostały czas"));

    // The verdict sits in the header band, right of the badge, over the window's
    // title; on the dark band its black or red text needs a light plate, which
    // appears with the text and then hides the title.
    Podsumowanie1 = makeLabel(this, QStringLiteral("Podsumowanie1"), {280, 7, 372, 31}, QString(),
                              tahomaPx(21, true), kBlack);
    Podsumowanie1->setAlignment(Qt::AlignCenter);

    FotoPanel = new PicturePanel(QStringLiteral("FotoPanel"), QStringLiteral("Foto"), this);
    FotoPanel->setGeometry(10, 52, 321, 241);
    FotoPanel->setFont(tahomaPx(11, true));
    FotoPanel->setCaption(kNoPictureText);
    connect(FotoPanel, &PicturePanel::pictureClicked, this, [this] {
        if (showPictureEnlarged)
            showPictureEnlarged();
    });

    // Four columns of five positions; each button is followed by a white strip with
    // the given answer and, 36 px further right, the correct one.
    for (int p = 1; p <= kTestLength; ++p) {
        // Positions fill the columns top to bottom. Position 7 gives column 1 and row 1, so x =
        // 342 + 111 = 453 and y = 58 + 34 = 92; position 20 gives x = 675 and y = 194.
        const int column = (p - 1) / 5;
        const int row = (p - 1) % 5;
        const int x = 342 + column * 111;
        const int y = 58 + row * 34;
        // Arrays are indexed by the position itself, so slot 0 is never filled.
        const auto i = static_cast<size_t>(p);

        QPushButton* button = makeButton(this, positionName(p), {x, y, 31, 25}, QString::number(p));
        button->setFont(tahomaPx(11, true));
        // With no focus policy, a click leaves the keyboard focus where it was, so the letter keys
        // still reach the window.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(QStringLiteral("Pytanie %1").arg(p));
        // p is captured by value, so each button's lambda keeps its own position.
        connect(button, &QAbstractButton::clicked, this, [this, p] { PClick(p); });
        P[i] = button;

        auto* strip = new QWidget(this);
        strip->setObjectName(QStringLiteral("Strip%1").arg(p));
        // The strip starts 2 px after the 31 px button; inside it, the given answer sits at 3 px
        // and the correct one at 39 px.
        strip->setGeometry(x + 33, y, 76, 25);
        strip->setAutoFillBackground(true);
        // The Window role together with the auto-filled background paints the strip white.
        setTextColour(strip, QPalette::Window, Qt::white);

        Label[i] = makeLabel(strip, QStringLiteral("Label%1").arg(p), {3, 2, 36, 21}, QStringLiteral("___"),
                             tahomaPx(16, true), kGreen);
        Label[i]->setAccessibleDescription(QStringLiteral("Zaznaczone odpowiedzi, pytanie %1").arg(p));
        Od[i] = makeLabel(strip, QStringLiteral("Od%1").arg(p), {39, 2, 36, 21}, QString(), tahomaPx(16, true), kRed);
        Od[i]->setAccessibleDescription(QStringLiteral("Poprawna odpowiedź, pytanie %1").arg(p));
    }

    Podsumowanie2 = makeLabel(this, QStringLiteral("Podsumowanie2"), {400, 236, 326, 31}, QString(),
                              tahomaPx(21, true), kBlack);
    Podsumowanie2->setAlignment(Qt::AlignCenter);
    // Starting both verdicts empty also keeps their white plates hidden until the test is scored.
    setResultText(Podsumowanie1, QString());
    setResultText(Podsumowanie2, QString());

    // The row under the picture: question number and error marker, navigation, end.
    Label_Pytanie = makeLabel(this, QStringLiteral("Label_Pytanie"), {10, 302, 96, 20},
                              QStringLiteral("Aktualne pytanie:"), tahomaPx(11), kCaption);
    InfoBox = makeLabel(this, QStringLiteral("InfoBox"), {106, 302, 48, 20}, QStringLiteral("NR"), tahomaPx(11, true),
                        Qt::white);
    InfoBox->setAccessibleDescription(QStringLiteral("Numer pytania w bazie"));

    Image3 = new ImageButton(QStringLiteral("Image3"), this);
    Image3->setPictures(artwork::bugMarker(false), artwork::bugMarker(true));
    Image3->move(158, 301);
    Image3->setHint(QStringLiteral("W tym pytaniu występuje błąd!"));
    connect(Image3, &QAbstractButton::clicked, this, &TForm2::Image3Click);

    BCofnij = makeButton(this, QStringLiteral("BCofnij"), {300, 299, 92, 27}, QStringLiteral("<< Cofnij"));
    connect(BCofnij, &QAbstractButton::clicked, this, &TForm2::BCofnijClick);
    BDalej = makeButton(this, QStringLiteral("BDalej"), {398, 299, 92, 27}, QStringLiteral("Dalej >>"));
    connect(BDalej, &QAbstractButton::clicked, this, &TForm2::BDalejClick);
    Button3 = makeButton(this, QStringLiteral("Button3"), {654, 299, 130, 27}, QStringLiteral("KONIEC TESTU"));
    Button3->setFont(tahomaPx(11, true));
    connect(Button3, &QAbstractButton::clicked, this, &TForm2::Button3Click);

    Question = makeMemo(this, QStringLiteral("Question"), {10, 332, 774, 99}, QStringLiteral("Treść pytania"));

    const std::array<QString, 3> letters {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    std::array<QPushButton*, 3> answerButtons {};
    std::array<ReadOnlyMemo*, 3> answerMemos {};
    for (size_t i = 0; i < 3; ++i) {
        // The answer rows are 52 px apart: A at y = 436, B at 488 and C at 540. The "&" in each
        // text makes Alt plus the letter a shortcut.
        const int y = 436 + static_cast<int>(i) * 52;
        QPushButton* button = makeButton(this, QStringLiteral("Odpowiedz") + letters[i], {10, y, 57, 50},
                                         QStringLiteral("&") + letters[i]);
        button->setFont(arialPx(24));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(QStringLiteral("Odpowiedź ") + letters[i]);
        setTextColour(button, QPalette::ButtonText, kBlack);
        answerButtons[i] = button;
        answerMemos[i] = makeMemo(this, QStringLiteral("Ans%1").arg(i + 1), {73, y, 711, 50},
                                  QStringLiteral("Treść odpowiedzi ") + letters[i]);
    }
    OdpowiedzA = answerButtons[0];
    OdpowiedzB = answerButtons[1];
    OdpowiedzC = answerButtons[2];
    Ans1 = answerMemos[0];
    Ans2 = answerMemos[1];
    Ans3 = answerMemos[2];
    connect(OdpowiedzA, &QAbstractButton::clicked, this, &TForm2::OdpowiedzAClick);
    connect(OdpowiedzB, &QAbstractButton::clicked, this, &TForm2::OdpowiedzBClick);
    connect(OdpowiedzC, &QAbstractButton::clicked, this, &TForm2::OdpowiedzCClick);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

    // The filter lets arrow and page keys move between positions even when one of these buttons
    // has the focus.
    for (QWidget* focusable : std::initializer_list<QWidget*> {Image2, Image3, BCofnij, BDalej, Button3})
        focusable->installEventFilter(this);
}

void TForm2::ClearResults()
{
    for (int p = 1; p <= kTestLength; ++p) {
        // Only the display is reset; the answers stored in MainState stay as they are.
        Od[static_cast<size_t>(p)]->setText(QString());
        Label[static_cast<size_t>(p)]->setText(QStringLiteral("___"));
    }
    // Brings back the end button, which EvaluateTest hid and disabled.
    Button3->setEnabled(true);
    Button3->setVisible(true);
    setResultText(Podsumowanie1, QString());
    setResultText(Podsumowanie2, QString());
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example a restore after minimising; they
    // must not restart the test or reset the clock.
    if (!event->spontaneous()) {
        // While this flag is set, reportPictureProblem queues its message box instead of opening
        // it.
        m_inShowEvent = true;
        FormShow();
        m_inShowEvent = false;
    }
}

void TForm2::FormShow()
{
    if (state().LearningMode) {
        // The window is not meant for the learning mode: it goes as soon as it came.
        QTimer::singleShot(0, this, [this] { finish(); });
        return;
    }
    ShowQuestion(1);
    UpdateNavigation();
    // The window itself takes the keys first, so no button looks pressed-ready.
    setFocus(Qt::OtherFocusReason);
    // The clock text keeps whatever it showed before until the first tick rewrites it.
    state().SecondsLeft = kTestSeconds;
    Timer1->start();
    // This reports a failed picture of position 1, and it is queued because the flag is still set.
    reportPictureProblem();
}

void TForm2::ShowQuestion(int p)
{
    // Out-of-range positions are ignored, and the current position stays unchanged.
    if (p < 1 || p > kTestLength)
        return;
    MainState& s = state();
    const int number = s.TestQuestions[static_cast<size_t>(p)];
    {
        // The block limits the ini object to the reads; each display reads the question afresh
        // from the working copy.
        const IniFile ini(s.WorkingCopyPath);
        const QuestionRecord record = readQuestion(ini, number);
        Question->setText(record.q);
        Ans1->setText(record.a);
        Ans2->setText(record.b);
        Ans3->setText(record.c);

        // Cleared on every display, so a failure from an earlier question is never reported
        // against this one.
        m_pictureProblem.clear();
        if (record.p.isEmpty()) {
            FotoPanel->clearPicture();
            FotoPanel->setCaption(kNoPictureText);
        } else {
            // The picture names are relative to the database file, not to the working copy.
            const QString path = s.databaseDir() + record.p;
            // On failure the panel shows the no-picture caption, and the path is kept for
            // reportPictureProblem.
            if (FotoPanel->loadPicture(path)) {
                FotoPanel->setCaption(QString());
            } else {
                // Reported once the display is complete, so the test stays usable.
                FotoPanel->setCaption(kNoPictureText);
                m_pictureProblem = path;
            }
        }
    }
    InfoBox->setText(QString::number(number));
    // The current position is set here, and UpdateNavigation reads it afterwards, so the two must
    // be called in this order.
    s.CurrentQuestion = p;
    // The buttons are coloured from the stored code, so coming back to a position shows the
    // answers already marked there.
    colourAnswerButtons(s.TestAnswers[static_cast<size_t>(p)]);
}

void TForm2::UpdateNavigation()
{
    const int current = state().CurrentQuestion;
    for (int n = 1; n <= kTestLength; ++n)
        setTextColour(P[static_cast<size_t>(n)], QPalette::ButtonText, n == current ? kRed : kBlack);
    // Position 1 disables the back button, and position 20 disables the next button.
    BCofnij->setEnabled(current != 1);
    BDalej->setEnabled(current != kTestLength);
}

void TForm2::ToggleAnswer(char letter)
{
    MainState& s = state();
    const int current = s.CurrentQuestion;
    // This guards against a current position that ShowQuestion has not set yet.
    if (current < 1 || current > kTestLength)
        return;
    int& code = s.TestAnswers[static_cast<size_t>(current)];
    // code refers straight into MainState, so the toggled value is stored there with no copy.
    code = ToggleAnswerCode(code, letter);
    colourAnswerButtons(code);
    // All twenty strips are refreshed, not only the current one.
    for (int p = 1; p <= kTestLength; ++p)
        Label[static_cast<size_t>(p)]->setText(AnswerCodeLabel(s.TestAnswers[static_cast<size_t>(p)]));
}

void TForm2::colourAnswerButtons(int code)
{
    setTextColour(OdpowiedzA, QPalette::ButtonText, IsAnswerMarked(code, 'A') ? kRed : kBlack);
    setTextColour(OdpowiedzB, QPalette::ButtonText, IsAnswerMarked(code, 'B') ? kRed : kBlack);
    setTextColour(OdpowiedzC, QPalette::ButtonText, IsAnswerMarked(code, 'C') ? kRed : kBlack);
    // Screen readers hear what colour tells the eye.
    OdpowiedzA->setAccessibleDescription(IsAnswerMarked(code, 'A') ? QStringLiteral("zaznaczona") : QString());
    OdpowiedzB->setAccessibleDescription(IsAnswerMarked(code, 'B') ? QStringLiteral("zaznaczona") : QString());
    OdpowiedzC->setAccessibleDescription(IsAnswerMarked(code, 'C') ? QStringLiteral("zaznaczona") : QString());
}

void TForm2::moveTo(int p)
{
    ShowQuestion(p);
    UpdateNavigation();
    // The report comes last, so the box appears with the new question already shown behind it.
    reportPictureProblem();
}

void TForm2::reportPictureProblem()
{
    if (m_pictureProblem.isEmpty())
        return;
    // The path is taken and the member cleared in one step, before any box opens.
    const QString path = std::exchange(m_pictureProblem, QString());
    if (m_inShowEvent) {
        // Let the window appear first, so the box has the test behind it.
        QTimer::singleShot(0, this, [this, path] { m_context.dialogs->error(this, pictureProblemMessage(path)); });
        return;
    }
    m_context.dialogs->error(this, pictureProblemMessage(path));
}

void TForm2::BDalejClick()
{
    // On position 20 nothing happens, so the Right key does nothing at the end either.
    if (state().CurrentQuestion < kTestLength)
        moveTo(state().CurrentQuestion + 1);
}

void TForm2::BCofnijClick()
{
    if (state().CurrentQuestion > 1)
        moveTo(state().CurrentQuestion - 1);
}

void TForm2::PClick(int position)
{
    // ShowQuestion ignores an out-of-range position, but navigation is repainted anyway.
    moveTo(position);
}

void TForm2::OdpowiedzAClick()
{
    // After evaluation, clicks on the answers are ignored, though moving between positions still
    // works.
    if (!state().AnswersLocked)
        ToggleAnswer('A');
}

void TForm2::OdpowiedzBClick()
{
    if (!state().AnswersLocked)
        ToggleAnswer('B');
}

void TForm2::OdpowiedzCClick()
{
    if (!state().AnswersLocked)
        ToggleAnswer('C');
}

void TForm2::FormKeyPress(QChar key)
{
    if (state().AnswersLocked)
        return;
    // toUpper makes 'a' and 'A' act the same.
    switch (key.toUpper().unicode()) {
    case 'A': ToggleAnswer('A'); break;
    case 'B': ToggleAnswer('B'); break;
    case 'C': ToggleAnswer('C'); break;
    default: break;
    }
}

bool TForm2::handleNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        BCofnijClick();
        return true;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        BDalejClick();
        return true;
    default: return false;
    }
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // A focused button would use the arrows to move the focus; here they move
    // between positions wherever the focus is.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad arrows carry KeypadModifier; with Shift, Ctrl or Alt held, the key goes on to the
        // focused button.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            // Returning true consumes the key, so the focused button never sees it.
            if (handleNavigationKey(key->key()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // This runs when the window itself has the focus, and here, unlike in the filter, no modifiers
    // are checked.
    if (handleNavigationKey(event->key()))
        return;
    const QString text = event->text();
    // Only a single printable character reaches FormKeyPress; Esc is excluded so that it goes on
    // to reject().
    if (text.size() == 1 && text.at(0).isPrint() && event->key() != Qt::Key_Escape) {
        FormKeyPress(text.at(0));
        return;
    }
    QDialog::keyPressEvent(event);  // Esc reaches reject()
}

void TForm2::Image2Click()
{
    // A second close request while the confirmation is open is ignored.
    if (m_asking)
        return;
    // Once the test is scored, the window closes without asking.
    if (state().AnswersLocked) {
        finish();
        return;
    }
    // The clock keeps running while the question is open.
    m_asking = true;
    // If the time runs out while the box is open, the test is scored underneath it, and a yes
    // still closes the window.
    const bool yes = m_context.dialogs->ask(this, kAbortTestQuestion);
    m_asking = false;
    if (yes)
        finish();
}

void TForm2::reject()
{
    // QDialog's own reject would close at once; here it asks first, like the close image.
    Image2Click();
}

void TForm2::finish()
{
    Timer1->stop();
    // The window closes as Rejected whether the test was scored or given up.
    done(QDialog::Rejected);
}

void TForm2::Image3Click()
{
    // InfoBox holds the number that ShowQuestion wrote, or "NR" before any question is shown.
    if (openReport)
        openReport(InfoBox->text());
}

void TForm2::Timer1Timer()
{
    MainState& s = state();
    // The count goes down before it is shown, so the first tick after start shows kTestSeconds -
    // 1.
    --s.SecondsLeft;
    Czas->setText(clockText(s.SecondsLeft));
    // The timer stops before scoring, so no further tick can follow zero.
    if (s.SecondsLeft <= 0) {
        Timer1->stop();
        EvaluateTest();
    }
}

void TForm2::Button3Click()
{
    if (state().AnswersLocked)
        return;
    // The question includes the number of unanswered positions; cancelling leaves the test and the
    // clock running.
    if (!m_context.dialogs->ask(this, endTestQuestion(countUnanswered(state()))))
        return;
    Timer1->stop();
    // If the time ran out while the question was open, the test has already been
    // evaluated; EvaluateTest then leaves it as it is.
    EvaluateTest();
}

void TForm2::EvaluateTest()
{
    MainState& s = state();
    // Each test is scored once: a second pass would count every error twice.
    if (s.AnswersLocked)
        return;
    // The flag is set before scoring, which also locks the answer buttons and keys.
    s.AnswersLocked = true;
    TestScore score;
    {
        const IniFile ini(s.WorkingCopyPath);
        score = scoreTest(ini, s);
    }
    // The errors are added to the ErrorCount already in the state, and the verdict and caption use
    // that sum.
    s.ErrorCount += score.errors;
    for (int p = 1; p <= kTestLength; ++p)
        Od[static_cast<size_t>(p)]->setText(score.correctAnswers[static_cast<size_t>(p)]);

    if (isPassed(s.ErrorCount)) {
        setTextColour(Podsumowanie1, QPalette::WindowText, kBlack);
        setResultText(Podsumowanie1, kPassedVerdict);
    } else {
        setTextColour(Podsumowanie1, QPalette::WindowText, kRed);
        setResultText(Podsumowanie1, kFailedVerdict);
    }
    setResultText(Podsumowanie2, kErrorCountCaption + QString::number(s.ErrorCount));
    // ClearResults brings the button back for the next test.
    Button3->hide();
    Button3->setEnabled(false);
}

void TForm2::setResultText(QLabel* label, const QString& text)
{
    label->setText(text);
    // The plate behind the text shows only while there is a text to read.
    label->setAutoFillBackground(!text.isEmpty());
    // The white plate colour is set every time, but it only shows while auto-fill is on.
    setTextColour(label, QPalette::Window, Qt::white);
}

} // namespace qm
