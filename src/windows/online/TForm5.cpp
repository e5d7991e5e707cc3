/*
 * Builds and runs the report window. The constructor lays out fixed-position controls, and the
 * handlers keep the type, the question number and the text consistent while the user types.
 * Button1Click checks the report and hands it to ErrorReport::send. The window disables itself
 * while the request is out, and showSent enables it again and shows the server's answer. Every
 * close passes through done, which calls FormClose, so the next opening starts as a general report
 * unless presetQuestion locks it to one question first.
 */
#include "windows/online/TForm5.h"

#include "model/ReportRules.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"
#include "widgets/ReadOnlyMemo.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"
#include "windows/online/ErrorReport.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextCursor>

#include <algorithm>
#include <optional>

namespace qm {

const QString TForm5::kInformationText = QStringLiteral(
    "Przy wykorzystaniu tego narzędzia mogą Państwo przekazać nam swoje pomysły, uwagi i propozycje dotyczące "
    "pracy z programem. Zanim zgłoszą Państwo błąd w pytaniu - prosimy o zaktualizowanie bazy pytań i upewnienie się "
    "czy problem nie został już przez nas usunięty. Cenimy sobie Państwa uwagi.");

// No parent: the window is top-level and gets its owner only when it is run modally.
TForm5::TForm5(AppContext& context, ErrorReport& report)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_report(report)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Quizmaro 2012 - Raportowanie błędów"));
    setFixedSize(504, 258);
    setFont(tahomaPx(11));
    buildControls();
    // The keyboard focus as plainly as in the mode windows.
    controls::showKeyboardFocus(this);
}

void TForm5::buildControls()
{
    const QColor grey(128, 128, 128);
    // The window keeps the desktop's own look: plain labels in the window's font
    // and colours.
    auto makeLabel = [this](const char* name, const QString& text, QRect place) {
        return controls::plainLabel(this, QString::fromLatin1(name), place, text);
    };

    Label3 = makeLabel("Label3", QStringLiteral("Typ zgłoszenia:"), {8, 8, 248, 15});

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItem(kReportTypeProgramText);
    ComboBox1->addItem(kReportTypeQuestionText);
    ComboBox1->setCurrentIndex(kReportTypeProgram);
    // 248 pixels held the longer type with the old system's narrow arrow; the
    // box grows where this style's frame and arrow need more, so no type is cut.
    ComboBox1->setGeometry(8, 25, std::max(248, ComboBox1->sizeHint().width()), 22);
    ComboBox1->setAccessibleName(QStringLiteral("Typ zgłoszenia"));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm5::ComboBox1Change);

    Label4 = makeLabel("Label4", QStringLiteral("Pytanie:"), {380, 29, 82, 15});
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4->hide();

    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(466, 25, 30, 22);
    Edit1->setAlignment(Qt::AlignRight);
    // At most four characters, and the validator allows digits only or an empty field, so the text
    // runs from empty to 9999.
    Edit1->setMaxLength(4);
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    Edit1->setAccessibleName(QStringLiteral("Numer pytania"));
    Edit1->hide();
    connect(Edit1, &QLineEdit::textChanged, this, &TForm5::Edit1Change);
    Label4->setBuddy(Edit1);

    Label5 = makeLabel("Label5", QStringLiteral("Treść zgłoszenia:"), {8, 56, 200, 15});

    Label1 = makeLabel("Label1", QStringLiteral("0"), {420, 56, 50, 15});
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    controls::setTextColour(Label1, grey);
    Label2 = makeLabel("Label2", QStringLiteral("/500"), {471, 56, 26, 15});
    controls::setTextColour(Label2, grey);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 73, 488, 101);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(QStringLiteral("Treść zgłoszenia"));
    // The filter lets Memo1KeyUp see each key release in the text without replacing the editor's
    // own handling.
    Memo1->installEventFilter(this);
    Label5->setBuddy(Memo1);

    Button2 = new QPushButton(QStringLiteral("Anuluj"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(8, 181, 90, 25);
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);

    Button1 = new QPushButton(kSendReportCaption, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(366, 181, 130, 25);
    // Button1 is the default button, and Button2 is not auto-default, so Enter outside the text
    // field sends the report rather than cancelling it.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);

    Memo2 = new ReadOnlyMemo(QStringLiteral("Memo2"), this);
    Memo2->setGeometry(6, 212, 492, 44);
    Memo2->setFont(tahomaPx(9));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        // The base colour is set to the window colour in every state, so the information reads as
        // part of the window's background rather than as an edit field.
        QPalette pal = Memo2->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, QPalette::Base, pal.color(group, QPalette::Window));
        Memo2->setPalette(pal);
    }
    controls::setTextColour(Memo2, grey);
    Memo2->setText(kInformationText);
    Memo2->setEnabled(false);

    setTabOrder(ComboBox1, Edit1);
    setTabOrder(Edit1, Memo1);
    setTabOrder(Memo1, Button2);
    setTabOrder(Button2, Button1);
}

void TForm5::presetQuestion(const QString& questionNumber)
{
    // Setting the index fires ComboBox1Change, which shows the number field. The explicit show
    // calls below cover the case where the index already was the question type, because then no
    // signal comes.
    ComboBox1->setCurrentIndex(kReportTypeQuestion);
    Edit1->setText(questionNumber);
    ComboBox1->setEnabled(false);
    Edit1->setEnabled(false);
    Label4->show();
    Edit1->show();
}

void TForm5::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The text is the one thing the user always has to type.
    Memo1->setFocus();
}

void TForm5::Button1Click()
{
    // The caption shows the waiting text at once. It goes back below when the check fails, and in
    // showSent after the answer.
    Button1->setText(kWaitCaption);

    const int type = ComboBox1->currentIndex();
    const QString number = Edit1->text();
    const QString text = Memo1->toPlainText();
    // validateReport gives an empty text when the report may go; any other text is shown as a
    // note, and nothing is sent.
    if (const QString note = validateReport(type, number, text); !note.isEmpty()) {
        m_context.dialogs->note(this, note);
        Button1->setText(kSendReportCaption);
        return;
    }

    m_context.system->sleepMs(100);
    // The window waits disabled, painting its waiting state, until the answer comes;
    // what the user does meanwhile cannot reach it.
    setEnabled(false);
    // The callback runs on this window's thread when the transfer ends; until then the disabled
    // window stays open.
    m_report.send(type, number, text, this, [this](const std::optional<ReportReply>& sent) { showSent(sent); });
}

void TForm5::showSent(const std::optional<ReportReply>& sent)
{
    // Enabled again before any box: a box owned by a disabled window could not be
    // answered.
    setEnabled(true);

    if (!sent) {
        m_context.dialogs->warning(this, kReportConnectionFailed);
        Button1->setText(kSendReportCaption);
        return;
    }

    const ReportReply& reply = *sent;
    if (reply.box == ReportReply::Box::Warning)
        m_context.dialogs->warning(this, reply.text);
    else
        m_context.dialogs->note(this, reply.text);

    // A report the server accepted clears the fields and closes the window through accept. A
    // refused report keeps the text, so the user can change it and send again.
    if (reply.sent) {
        Memo1->clear();
        Edit1->setText(QStringLiteral("0"));
        Button1->setText(kSendReportCaption);
        accept();
        return;
    }
    Button1->setText(kSendReportCaption);
}

void TForm5::Button2Click()
{
    reject();
}

void TForm5::Memo1KeyUp()
{
    // Example: pasting past the limit leaves more than kReportMaxLength characters. The text is
    // cut by capReportText, and the cursor is moved back to the end, where setPlainText would have
    // left it at the start. The counter is then recomputed from the cut text.
    int length = reportTextLength(Memo1->toPlainText());
    if (length > kReportMaxLength) {
        Memo1->setPlainText(capReportText(Memo1->toPlainText()));
        Memo1->moveCursor(QTextCursor::End);
        length = reportTextLength(Memo1->toPlainText());
    }
    Label1->setText(QString::number(length));
}

void TForm5::ComboBox1Change()
{
    // A combo box reports -1 when it has no current item, and the program type is chosen then;
    // setting it fires this handler again with a valid index.
    if (ComboBox1->currentIndex() < 0)
        ComboBox1->setCurrentIndex(kReportTypeProgram);
    const bool question = ComboBox1->currentIndex() == kReportTypeQuestion;
    Label4->setVisible(question);
    Edit1->setVisible(question);
}

void TForm5::Edit1Change()
{
    // Writing "0" fires this handler again with that text.
    if (questionNumberValue(Edit1->text()) < 0) {
        Edit1->setText(QStringLiteral("0"));
        m_context.dialogs->note(this, kNegativeNumberNote);
    }
}

// Restores the state buildControls left: the program type, a hidden and unlocked number "0", an
// empty text and a counter at zero.
void TForm5::FormClose()
{
    ComboBox1->setEnabled(true);
    Edit1->setEnabled(true);
    Edit1->setText(QStringLiteral("0"));
    ComboBox1->setCurrentIndex(kReportTypeProgram);
    Label4->hide();
    Edit1->hide();
    Memo1->clear();
    Label1->setText(QStringLiteral("0"));
}

void TForm5::done(int result)
{
    // The reset runs before the base class hides the window and ends its modal loop.
    FormClose();
    QDialog::done(result);
}

bool TForm5::eventFilter(QObject* watched, QEvent* event)
{
    // Only key releases count, and by then the text already holds the typed character. The base
    // filter's result is returned, so the event still reaches Memo1.
    if (watched == Memo1 && event->type() == QEvent::KeyRelease)
        Memo1KeyUp();
    return QDialog::eventFilter(watched, event);
}

}  // namespace qm
