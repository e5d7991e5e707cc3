#include "windows/learning/TForm4.h"

#include "widgets/Artwork.h"
#include "widgets/Fonts.h"
#include "model/MainState.h"
#include "base/AnswerTables.h"
#include "base/QuestionDatabase.h"
#include "model/LearningRules.h"
#include "windows/online/ReportOpen.h"
#include "widgets/Dialogs.h"
#include "base/IniFile.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>

namespace qm {

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kLabelText(230, 236, 242);
const QColor kSilver(192, 192, 192);
const QColor kRemarkGrey(219, 219, 219);

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::ButtonText, colour);
    widget->setPalette(pal);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

TForm4::TForm4(AppContext& context)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Quizmaro LS - Tryb nauki"));
    setAccessibleName(QStringLiteral("Quizmaro LS - Tryb nauki"));
    setFixedSize(795, 595);
    setFont(tahomaPx(11));
    showEnlarged = [this](const QImage& image) { showEnlargedPicture(image, this); };
    buildControls();
    FormCreate();
}

TForm4::~TForm4() = default;

MainState& TForm4::state() const
{
    return *m_context.state;
}

void TForm4::buildControls()
{
    Image1 = new DragBackground(QStringLiteral("Image1"), this);
    Image1->setGeometry(0, 0, 795, 595);
    Image1->setPixmap(artwork::modeBackground(size(), kAppTitle));

    Image2 = new ImageButton(QStringLiteral("Image2"), this);
    Image2->setPictures(artwork::closeButton(false), artwork::closeButton(true));
    Image2->move(795 - 127 - 8, 6);
    Image2->setAccessibleName(QStringLiteral("Zamknij"));
    Image2->setToolTip(QStringLiteral("Zamknij"));
    connect(Image2, &QAbstractButton::clicked, this, &TForm4::Image2Click);

    auto makeLabel = [this](const char* name, QRect place, const QString& text, const QFont& font,
                            const QColor& colour) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->setFont(font);
        setTextColour(l, colour);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };

    MainTitle = makeLabel("MainTitle", {16, 11, 200, 22}, QStringLiteral("Tryb nauki"), tahomaPx(16, true), kSilver);

    // The question picture, top left.
    FotoPanel = new PicturePanel(QStringLiteral("FotoPanel"), QStringLiteral("Foto"), this);
    FotoPanel->setFont(tahomaPx(9));
    FotoPanel->setGeometry(16, 52, 321, 241);
    connect(FotoPanel, &PicturePanel::pictureClicked, this, [this] {
        if (showEnlarged)
            showEnlarged(FotoPanel->picture());
    });

    // Right column: current question, jumps, navigation, answer panel, remark.
    const int x = 352;
    Label19 = makeLabel("Label19", {x, 56, 112, 18}, QStringLiteral("Aktualne pytanie:"), tahomaPx(11, true), kLabelText);
    InfoBox = makeLabel("InfoBox", {x + 112, 52, 52, 24}, QString(), tahomaPx(16, true), Qt::white);
    InfoBox->setAccessibleDescription(QStringLiteral("Numer aktualnego pytania"));
    Image3 = new ImageButton(QStringLiteral("Image3"), this);
    Image3->setPictures(artwork::bugMarker(false), artwork::bugMarker(true));
    Image3->move(x + 168, 53);
    Image3->setHint(QStringLiteral("W tym pytaniu występuje błąd!"));
    connect(Image3, &QAbstractButton::clicked, this, &TForm4::Image3Click);

    auto makeCombo = [this](const char* name, QRect place, const QString& accessible) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(place);
        c->setFont(tahomaPx(11));
        c->setEditable(false);
        // Reachable by mouse, outside the tab order.
        c->setFocusPolicy(Qt::ClickFocus);
        c->setAccessibleName(accessible);
        c->installEventFilter(this);
        return c;
    };
    Label2 = makeLabel("Label2", {x, 84, 165, 18}, QStringLiteral("Skocz do pytań z grupy:"), tahomaPx(11), kLabelText);
    ComboBox1 = makeCombo("ComboBox1", {x + 167, 81, 260, 24}, QStringLiteral("Skocz do pytań z grupy"));
    for (const QString& name : kGroupNames)
        ComboBox1->addItem(name);
    Label3 = makeLabel("Label3", {x, 112, 165, 18}, QStringLiteral("Skocz do pytania nr.:"), tahomaPx(11), kLabelText);
    ComboBox2 = makeCombo("ComboBox2", {x + 167, 109, 260, 24}, QStringLiteral("Skocz do pytania numer"));
    // Only a user's pick starts a display; the program's own selections (activated
    // is not emitted for them) must not show another question.
    connect(ComboBox1, &QComboBox::activated, this, &TForm4::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TForm4::ComboBox2Change);

    auto makeButton = [this](const char* name, QRect place, const QString& text, const QString& accessible, bool bold) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        b->setFont(tahomaPx(11, bold));
        b->setAccessibleName(accessible);
        b->installEventFilter(this);
        return b;
    };
    BCofnij = makeButton("BCofnij", {x, 142, 100, 28}, QStringLiteral("<< Cofnij"), QStringLiteral("Poprzednie pytanie"), false);
    BDalej = makeButton("BDalej", {x + 106, 142, 100, 28}, QStringLiteral("Dalej >>"), QStringLiteral("Następne pytanie"), false);
    Button3 = makeButton("Button3", {x + 227, 142, 200, 28}, QStringLiteral("Sprawdź odpowiedź"),
                         QStringLiteral("Sprawdź odpowiedź"), true);
    connect(BCofnij, &QAbstractButton::clicked, this, &TForm4::BCofnijClick);
    connect(BDalej, &QAbstractButton::clicked, this, &TForm4::BDalejClick);
    connect(Button3, &QAbstractButton::clicked, this, &TForm4::Button3Click);

    Label1 = makeLabel("Label1", {x, 178, 200, 18}, QStringLiteral("Zaznaczona odpowiedź:"), tahomaPx(11), kLabelText);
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
    Od01 = new QLabel(Panel2);
    Od01->setObjectName(QStringLiteral("Od01"));
    Od01->setGeometry(80, 0, 60, 32);
    Od01->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Od01->setFont(tahomaPx(16, true));
    setTextColour(Od01, kRed);
    Od01->setAccessibleDescription(QStringLiteral("Poprawna odpowiedź"));
    Podsumowanie1 = makeLabel("Podsumowanie1", {x + 162, 198, 265, 32}, QString(), tahomaPx(21, true), Qt::white);
    Podsumowanie1->setAccessibleDescription(QStringLiteral("Wynik sprawdzenia"));

    // The remark box, shown only after a wrong answer to a question with a remark.
    ExpBox = new QFrame(this);
    ExpBox->setObjectName(QStringLiteral("ExpBox"));
    ExpBox->setGeometry(343, 236, 444, 65);
    setBackground(ExpBox, kRemarkGrey);
    ExpTxt = new ReadOnlyMemo(QStringLiteral("ExpTxt"), ExpBox);
    ExpTxt->setGeometry(4, 3, 436, 59);
    ExpTxt->setFont(tahomaPx(11));
    setBackground(ExpTxt->viewport(), kRemarkGrey);
    setBackground(ExpTxt, kRemarkGrey);
    setTextColour(ExpTxt, QColor(128, 128, 128));
    ExpTxt->setAccessibleName(QStringLiteral("Uwagi dodatkowe"));
    ExpBox->hide();
    ExpTxt->hide();

    // Bottom half: the question and the three answers.
    Question = new ReadOnlyMemo(QStringLiteral("Question"), this);
    Question->setGeometry(16, 304, 763, 66);
    Question->document()->setDocumentMargin(4);
    Question->setFont(tahomaPx(16));
    setBackground(Question, Qt::white);
    setBackground(Question->viewport(), Qt::white);
    setTextColour(Question, Qt::black);
    Question->setAccessibleName(QStringLiteral("Treść pytania"));

    const char* letterNames[] = {"OdpowiedzA", "OdpowiedzB", "OdpowiedzC"};
    const char* answerNames[] = {"Ans1", "Ans2", "Ans3"};
    QPushButton** letters[] = {&OdpowiedzA, &OdpowiedzB, &OdpowiedzC};
    ReadOnlyMemo** answers[] = {&Ans1, &Ans2, &Ans3};
    for (int i = 0; i < 3; ++i) {
        const QChar letter = QLatin1Char(char('A' + i));
        const int y = 376 + i * 54;
        auto* b = new QPushButton(QStringLiteral("&") + letter, this);
        b->setObjectName(QString::fromLatin1(letterNames[i]));
        b->setGeometry(16, y, 57, 50);
        b->setFont(arialPx(24));
        // Outside the tab order: the keyboard marks answers with the letters.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setAccessibleName(QStringLiteral("Zaznacz odpowiedź ") + letter);
        *letters[i] = b;
        auto* memo = new ReadOnlyMemo(QString::fromLatin1(answerNames[i]), this);
        memo->setGeometry(79, y, 700, 50);
        memo->setFont(tahomaPx(16));
        memo->document()->setDocumentMargin(4);
        setBackground(memo, Qt::white);
        setBackground(memo->viewport(), Qt::white);
        setTextColour(memo, Qt::black);
        memo->setAccessibleName(QStringLiteral("Odpowiedź ") + letter);
        *answers[i] = memo;
    }
    connect(OdpowiedzA, &QAbstractButton::clicked, this, &TForm4::OdpowiedzAClick);
    connect(OdpowiedzB, &QAbstractButton::clicked, this, &TForm4::OdpowiedzBClick);
    connect(OdpowiedzC, &QAbstractButton::clicked, this, &TForm4::OdpowiedzCClick);
    setLetterColours(0);

    InfoText = makeLabel("InfoText", {(795 - 446) / 2, 542, 446, 30}, QString(), tahomaPx(21, true), Qt::white);
    InfoText->setAlignment(Qt::AlignCenter);

    setTabOrder(BCofnij, BDalej);
    setTabOrder(BDalej, Button3);
    setTabOrder(Button3, Image3);
    setTabOrder(Image3, Image2);
}

void TForm4::FormCreate()
{
    ComboBox2->clear();
    ComboBox2->addItems(learningQuestionItems(state().QuestionCount));
    if (ComboBox2->count() > 0)
        ComboBox2->setCurrentIndex(0);
}

void TForm4::FormShow()
{
    ShowLearningQuestion(1);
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

void TForm4::ShowLearningQuestion(int n)
{
    MainState& s = state();
    ExpBox->hide();
    ExpTxt->hide();
    ExpTxt->clearLines();

    bool pictureFailed = false;
    QString picturePath;
    {
        const IniFile ini(s.WorkingCopyPath);
        const QuestionRecord record = readQuestion(ini, n);
        Question->setText(record.q);
        Ans1->setText(record.a);
        Ans2->setText(record.b);
        Ans3->setText(record.c);

        if (!record.p.isEmpty()) {
            picturePath = s.databaseDir() + record.p;
            if (FotoPanel->loadPicture(picturePath)) {
                FotoPanel->setCaption(QString());
            } else {
                // A missing or broken picture must not stop the question from being
                // read and answered: the frame shows its caption and, once the whole
                // question is on screen, the user is told which file failed.
                pictureFailed = true;
                FotoPanel->setCaption(kNoPictureText);
            }
        } else {
            FotoPanel->clearPicture();
            FotoPanel->setCaption(kNoPictureText);
        }

        InfoBox->setText(QString::number(n));
        s.CurrentQuestion = n;

        Zz01->setText(kLearningNoAnswer);
        Od01->clear();
        Podsumowanie1->clear();
        InfoText->clear();

        const LearningNavigation nav = learningNavigation(n, s.QuestionCount);
        BCofnij->setEnabled(nav.previous);
        BDalej->setEnabled(nav.next);

        s.LearningAnswer = 0;
        s.AnswersLocked = false;

        ComboBox2->setCurrentIndex(n - 1);
    }
    if (const auto group = learningGroupIndex(s.GroupStarts, n))
        ComboBox1->setCurrentIndex(*group);
    setLetterColours(0);

    if (pictureFailed)
        m_context.dialogs->error(this, learningPictureFailedMessage(n, picturePath));
}

void TForm4::ToggleLearningAnswer(char letter)
{
    MainState& s = state();
    s.LearningAnswer = ToggleAnswerCode(s.LearningAnswer, letter);
    Zz01->setText(AnswerCodeLabel(s.LearningAnswer));
    setLetterColours(s.LearningAnswer);
}

void TForm4::setLetterColours(int answerCode)
{
    setTextColour(OdpowiedzA, IsAnswerMarked(answerCode, 'A') ? kRed : QColor(Qt::black));
    setTextColour(OdpowiedzB, IsAnswerMarked(answerCode, 'B') ? kRed : QColor(Qt::black));
    setTextColour(OdpowiedzC, IsAnswerMarked(answerCode, 'C') ? kRed : QColor(Qt::black));
}

void TForm4::CheckLearningAnswer()
{
    MainState& s = state();
    InfoText->clear();
    s.AnswersLocked = true;

    LearningVerdict verdict;
    {
        const IniFile ini(s.WorkingCopyPath);
        verdict = judgeLearningAnswer(ini, s.CurrentQuestion, s.LearningAnswer);
    }
    if (verdict.correct) {
        Podsumowanie1->setText(kLearningRight);
        setTextColour(Podsumowanie1, Qt::white);
        return;
    }
    Od01->setText(verdict.correctAnswer);
    Podsumowanie1->setText(kLearningWrong);
    setTextColour(Podsumowanie1, kRed);
    if (!verdict.remark.isEmpty()) {
        ExpBox->show();
        ExpTxt->show();
        // Each wrong check adds its lines; the box is emptied when another question shows.
        ExpTxt->appendLine(kLearningRemarkHeading);
        ExpTxt->appendLine(verdict.remark);
    }
}

void TForm4::BDalejClick()
{
    ShowLearningQuestion(state().CurrentQuestion + 1);
}

void TForm4::BCofnijClick()
{
    ShowLearningQuestion(state().CurrentQuestion - 1);
}

void TForm4::ComboBox1Change(int index)
{
    if (index < 0 || index >= kGroupCount)
        return;
    ShowLearningQuestion(state().GroupStarts[index]);
}

void TForm4::ComboBox2Change(int index)
{
    if (index < 0)
        return;
    ShowLearningQuestion(index + 1);
}

void TForm4::OdpowiedzAClick()
{
    if (!state().AnswersLocked)
        ToggleLearningAnswer('A');
}

void TForm4::OdpowiedzBClick()
{
    if (!state().AnswersLocked)
        ToggleLearningAnswer('B');
}

void TForm4::OdpowiedzCClick()
{
    if (!state().AnswersLocked)
        ToggleLearningAnswer('C');
}

void TForm4::FormKeyPress(QChar key)
{
    if (state().AnswersLocked)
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
    if (Zz01->text() == kLearningNoAnswer) {
        InfoText->setText(kLearningReminder);
        setTextColour(InfoText, Qt::white);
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
    openQuestionReport(m_context, this, InfoBox->text());
}

bool TForm4::navigateByKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        if (BCofnij->isEnabled())
            BCofnijClick();
        return true;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        if (BDalej->isEnabled())
            BDalejClick();
        return true;
    default:
        return false;
    }
}

void TForm4::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && navigateByKey(event->key())) {
        event->accept();
        return;
    }
    const QString text = event->text();
    if (plain && text.size() == 1 && text.at(0).isPrint()) {
        FormKeyPress(text.at(0));
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool combo = watched == ComboBox1 || watched == ComboBox2;
        // Buttons would move the focus with the arrows; here they move through the
        // questions. The lists keep their own keys for choosing an item.
        if (!combo && plain && navigateByKey(key->key()))
            return true;
        // No list item begins with A, B, C or S, so those letters lose nothing in a
        // list and still mark and check answers after a jump.
        if (combo && plain && key->text().size() == 1) {
            const QChar c = key->text().at(0).toUpper();
            if (c == QLatin1Char('A') || c == QLatin1Char('B') || c == QLatin1Char('C') || c == QLatin1Char('S')) {
                FormKeyPress(key->text().at(0));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm
