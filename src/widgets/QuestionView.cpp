#include "widgets/QuestionView.h"

#include "base/AnswerTables.h"
#include "base/PictureRule.h"
#include "base/QuestionDatabase.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRegion>
#include <QTextDocument>

namespace qm {

namespace {

constexpr std::array<char, 3> kLetters = {'A', 'B', 'C'};
constexpr QSize kLetterSize(57, 50);
const QColor kMarked(255, 0, 0);
const QColor kUnmarked(0, 0, 0);

bool isPlain(const QKeyEvent* key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

QuestionView::QuestionView(QWidget* window, const QuestionViewLayout& layout)
    : QWidget(window)
{
    setObjectName(QStringLiteral("QuestionView"));

    FotoPanel = new PicturePanel(QStringLiteral("FotoPanel"), QStringLiteral("Foto"), this);
    FotoPanel->setGeometry(layout.picture);
    FotoPanel->setFont(layout.captionFont);
    FotoPanel->setCaption(kNoPictureText);

    Question = controls::memo(this, QStringLiteral("Question"), layout.question, tahomaPx(16),
                              QStringLiteral("Treść pytania"));
    Question->document()->setDocumentMargin(layout.documentMargin);

    for (size_t i = 0; i < kLetters.size(); ++i) {
        const QString letter = QString(QLatin1Char(kLetters[i]));
        const QRect answer = layout.firstAnswer.translated(0, static_cast<int>(i) * layout.answerPitch);
        QPushButton* button = controls::button(this, QStringLiteral("Odpowiedz") + letter,
                                               {QPoint(layout.question.left(), answer.top()), kLetterSize},
                                               QStringLiteral("&") + letter, arialPx(24), controls::EnterKey::Ignored);
        // Outside the tab order: the keyboard marks answers with the letters.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(QStringLiteral("Odpowiedź ") + letter);
        controls::setTextColour(button, kUnmarked);
        letters[i] = button;

        answers[i] = controls::memo(this, QStringLiteral("Ans%1").arg(i + 1), answer, tahomaPx(16),
                                    QStringLiteral("Treść odpowiedzi ") + letter);
        answers[i]->document()->setDocumentMargin(layout.documentMargin);
    }
    // At the window's origin, as large as the parts reach, and shown only where they
    // are: everything between them stays the window's.
    QRegion parts;
    for (const QWidget* part : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        parts += part->geometry();
    setGeometry(QRect(QPoint(0, 0), parts.boundingRect().bottomRight() + QPoint(1, 1)));
    setMask(parts);
    takeKeysOf(window, Keys::Window);
}

QuestionViewLayout learningQuestionLayout()
{
    QuestionViewLayout layout;
    layout.picture = {16, 52, 321, 241};
    layout.captionFont = tahomaPx(9);
    // The question takes the room down to the answers, which close the window at
    // its foot: six lines of a long question show whole.
    layout.question = {16, 304, 763, 122};
    layout.firstAnswer = {79, 432, 700, 50};
    layout.answerPitch = 54;
    layout.documentMargin = 4;
    return layout;
}

QuestionViewLayout testQuestionLayout()
{
    QuestionViewLayout layout;
    layout.picture = {10, 52, 321, 241};
    layout.captionFont = tahomaPx(11, true);
    layout.question = {10, 332, 774, 99};
    layout.firstAnswer = {73, 436, 711, 50};
    layout.answerPitch = 52;
    return layout;
}

QString QuestionView::showQuestion(const QuestionRecord& record, const QString& databaseDir)
{
    return showQuestion(record, QStringList {databaseDir});
}

QString QuestionView::showQuestion(const QuestionRecord& record, const QStringList& pictureFolders)
{
    Question->setText(record.q);
    answers[0]->setText(record.a);
    answers[1]->setText(record.b);
    answers[2]->setText(record.c);

    if (record.p.isEmpty()) {
        FotoPanel->clearPicture();
        FotoPanel->setCaption(kNoPictureText);
        return QString();
    }
    // The picture names are relative to the database file, not to the working copy.
    const QString found = findPicture(pictureFolders, record.p);
    const QString path = found.isEmpty() ? pictureFolders.value(0) + record.p : found;
    if (FotoPanel->loadPicture(path)) {
        FotoPanel->setCaption(QString());
        return QString();
    }
    // A missing or broken picture must not stop the question from being read and
    // answered: the frame shows its caption, and the window says which file failed.
    FotoPanel->setCaption(kNoPictureText);
    return path;
}

void QuestionView::showMarked(int answerCode)
{
    m_marked = answerCode;
    for (size_t i = 0; i < kLetters.size(); ++i)
        controls::setTextColour(letters[i], IsAnswerMarked(answerCode, kLetters[i]) ? kMarked : kUnmarked);
    describeLetters();
}

void QuestionView::showRightAnswers(const QString& rightLetters)
{
    m_right = rightLetters.toUpper();
    for (size_t i = 0; i < kLetters.size(); ++i) {
        const QChar letter = QLatin1Char(kLetters[i]);
        // The mark is a sign, not a colour, so it reads the same in every look.
        letters[i]->setText(QStringLiteral("&") + letter
                            + (m_right.contains(letter) ? QStringLiteral(" ✓") : QString()));
    }
    describeLetters();
}

void QuestionView::describeLetters()
{
    // Screen readers hear what the colour and the mark tell the eye.
    for (size_t i = 0; i < kLetters.size(); ++i) {
        QStringList states;
        if (IsAnswerMarked(m_marked, kLetters[i]))
            states.append(QStringLiteral("zaznaczona"));
        if (m_right.contains(QLatin1Char(kLetters[i])))
            states.append(QStringLiteral("poprawna odpowiedź"));
        letters[i]->setAccessibleDescription(states.join(QStringLiteral(", ")));
    }
}

void QuestionView::takeKeysOf(QWidget* widget, Keys keys)
{
    widget->setProperty("questionViewKeys", static_cast<int>(keys));
    widget->installEventFilter(this);
}

bool QuestionView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool QuestionView::handleKey(QObject* watched, const QKeyEvent* key)
{
    if (!isPlain(key))
        return false;
    const auto keys = static_cast<Keys>(watched->property("questionViewKeys").toInt());
    if (keys != Keys::List) {
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_PageUp: emit previousRequested(); return true;
        case Qt::Key_Right:
        case Qt::Key_PageDown: emit nextRequested(); return true;
        default: break;
        }
    }
    if (keys == Keys::Button)
        return false;
    const QString text = key->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    const QChar character = text.at(0);
    if (keys == Keys::List && !m_listLetters.contains(character.toUpper()))
        return false;
    emit characterTyped(character);
    return true;
}

}  // namespace qm
