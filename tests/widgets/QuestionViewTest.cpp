// The question view shared by the test and the learning window: what it shows and
// which keys it takes where.
#include "widgets/QuestionView.h"

#include "base/QuestionDatabase.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;

namespace {

QuestionView* makeView(QWidget* window)
{
    QuestionViewLayout layout;
    layout.picture = {10, 10, 100, 80};
    layout.question = {10, 100, 300, 40};
    layout.firstAnswer = {73, 150, 237, 50};
    layout.answerPitch = 52;
    return new QuestionView(window, layout);
}

class QuestionViewTest : public ::testing::Test {
protected:
    QuestionViewTest()
    {
        button = new QPushButton(QStringLiteral("Dalej"), &window);
        list = new QComboBox(&window);
        list->addItems({QStringLiteral("Pytanie 1"), QStringLiteral("Pytanie 2")});
        view->takeKeysOf(button, QuestionView::Keys::Button);
        view->takeKeysOf(list, QuestionView::Keys::List);
        view->setListLetters(QStringLiteral("ABCS"));
    }

    QDialog window;
    QuestionView* view = makeView(&window);
    QPushButton* button = nullptr;
    QComboBox* list = nullptr;
    QSignalSpy previous {view, &QuestionView::previousRequested};
    QSignalSpy next {view, &QuestionView::nextRequested};
    QSignalSpy typed {view, &QuestionView::characterTyped};
};

// The view owns its controls and covers only them: a click between them reaches
// whatever of the window lies there (its background drags the window).
TEST_F(QuestionViewTest, OwnsItsControlsAndLeavesTheGapsToTheWindow)
{
    for (QWidget* part :
         std::initializer_list<QWidget*> {view->FotoPanel, view->Question, view->letters[0], view->answers[2]})
        EXPECT_EQ(part->parentWidget(), view) << part->objectName().toStdString();
    EXPECT_EQ(view->pos(), QPoint(0, 0));  // the controls stand at the window's coordinates
    EXPECT_EQ(view->letters[1]->geometry().topLeft(), QPoint(10, 202));

    auto* underneath = new QWidget(&window);
    underneath->setGeometry(150, 20, 100, 60);  // right of the picture, above the question
    underneath->lower();
    EXPECT_EQ(window.childAt(200, 50), underneath);
    EXPECT_EQ(window.childAt(view->letters[0]->geometry().center()), view->letters[0]);
}

TEST_F(QuestionViewTest, ControlsCarryTheWindowsNames)
{
    for (const char* name :
         {"FotoPanel", "Foto", "Question", "OdpowiedzA", "OdpowiedzB", "OdpowiedzC", "Ans1", "Ans2", "Ans3"})
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    // The answers stand one pitch apart, each letter at the question's left edge.
    EXPECT_EQ(view->answers[2]->geometry(), QRect(73, 254, 237, 50));
    EXPECT_EQ(view->letters[1]->pos(), QPoint(10, 202));
}

TEST_F(QuestionViewTest, ShowsTextsAndTellsWhichPictureFailed)
{
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(dir.filePath(QStringLiteral("znak.png")));

    QuestionRecord record {QStringLiteral("Pytanie?"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("znak.png")};
    EXPECT_TRUE(view->showQuestion(record, dir.path() + QLatin1Char('/')).isEmpty());
    EXPECT_EQ(view->Question->text(), QStringLiteral("Pytanie?"));
    EXPECT_EQ(view->answers[2]->text(), QStringLiteral("c"));
    EXPECT_TRUE(view->FotoPanel->hasPicture());

    record.p = QStringLiteral("brak.png");
    EXPECT_EQ(view->showQuestion(record, dir.path() + QLatin1Char('/')), dir.path() + QStringLiteral("/brak.png"));
    EXPECT_FALSE(view->FotoPanel->hasPicture());
    EXPECT_EQ(view->FotoPanel->caption(), kNoPictureText);
}

TEST_F(QuestionViewTest, MarkedLettersAreRedAndSaySo)
{
    view->showMarked(5);  // A and C
    EXPECT_EQ(view->letters[0]->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(view->letters[1]->palette().color(QPalette::ButtonText), QColor(0, 0, 0));
    EXPECT_EQ(view->letters[2]->accessibleDescription(), QStringLiteral("zaznaczona"));
    EXPECT_TRUE(view->letters[1]->accessibleDescription().isEmpty());
}

// One rule for both windows: plain keys (Shift and the keypad allowed) move and
// type; with Ctrl, Alt or Meta a key belongs to shortcuts and mnemonics.
TEST_F(QuestionViewTest, OnlyPlainKeysMoveAndType)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int previous, next;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 1, 0},       {Qt::Key_PageUp, Qt::NoModifier, 1, 0},
        {Qt::Key_Right, Qt::NoModifier, 0, 1},      {Qt::Key_PageDown, Qt::NoModifier, 0, 1},
        {Qt::Key_Right, Qt::KeypadModifier, 0, 1},  {Qt::Key_Right, Qt::ShiftModifier, 0, 1},
        {Qt::Key_Right, Qt::ControlModifier, 0, 0}, {Qt::Key_Left, Qt::AltModifier, 0, 0},
    };
    for (const auto& c : cases) {
        previous.clear();
        next.clear();
        QTest::keyClick(&window, c.key, c.modifiers);
        QTest::keyClick(button, c.key, c.modifiers);  // a focused button moves the same way
        EXPECT_EQ(previous.count(), 2 * c.previous) << c.key << " " << c.modifiers;
        EXPECT_EQ(next.count(), 2 * c.next) << c.key << " " << c.modifiers;
    }

    QTest::keyClick(&window, Qt::Key_B);
    QTest::keyClick(&window, 'B', Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_EQ(typed.count(), 2);
    EXPECT_EQ(typed.at(0).at(0).value<QChar>(), QLatin1Char('b'));
    EXPECT_EQ(typed.at(1).at(0).value<QChar>(), QLatin1Char('B'));
}

TEST_F(QuestionViewTest, ListsKeepTheirArrowsAndGiveUpTheirLetters)
{
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(next.count(), 0);

    QTest::keyClick(list, Qt::Key_S);
    QTest::keyClick(list, Qt::Key_P);  // searches the list's items
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.at(0).at(0).value<QChar>(), QLatin1Char('s'));
}

}  // namespace
