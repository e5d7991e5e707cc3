#include "windows/learning/TForm4.h"

#include "base/QuestionDatabase.h"
#include "base/WorkingCopy.h"
#include "model/History.h"
#include "model/LearningRules.h"
#include "model/QuestionSearch.h"
#include "support/ContrastChecks.h"
#include "support/FindControl.h"
#include "support/LayoutChecks.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "widgets/Controls.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"
#include "windows/learning/LearningSession.h"
#include "windows/main/TForm1.h"
#include "windows/online/ErrorReport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace qm;
using namespace qm::test;

namespace {

// Eight questions in six groups: 1-2, 3, 4, 5, 6, 7-8. Question 5 has no record.
const QString kFixtureIni = QStringLiteral(
    "[config]\ndb_ver=3\nl_pytania=8\nadscount=0\n"
    "e_teoretyczny=1\ne_praktyczny=3\ni_instrukcja=4\np_techniczne=5\nr_drogowy=6\nznaki=7\n"
    "[1]\nq=Pytanie pierwsze: co sprawdza egzaminator?\na=Odpowiedź A1\nb=Odpowiedź B1\nc=Odpowiedź C1\n"
    "p=\naa=ab\nuwagi=Patrz art. 5 ustawy.\n"
    "[2]\nq=Pytanie drugie ze zdjęciem\na=Odpowiedź A2\nb=Odpowiedź B2\nc=Odpowiedź C2\np=zdjecie.png\naa=ac\n"
    "[3]\nq=Pytanie trzecie\na=A3\nb=B3\nc=C3\naa=AB\n"
    "[4]\nq=Pytanie czwarte\na=A4\nb=B4\nc=C4\naa=\n"
    "[6]\nq=Pytanie szóste bez klucza\na=A6\nb=B6\nc=C6\np=brak.jpg\nuwagi=Uwaga szósta.\n"
    "[7]\nq=Pytanie siódme\na=A7\nb=B7\nc=C7\np=zepsuty.jpg\naa=b\n"
    "[8]\nq=Pytanie ósme\na=A8\nb=B8\nc=C8\naa=abc\nuwagi=Ostatnia uwaga.\n");

QColor letterColour(const QPushButton* button)
{
    return button->palette().color(QPalette::ButtonText);
}

QString accessibleName(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

class LearningWindowTest : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        errorReport.createWindow();
        // The enlarged view records the picture it was opened with.
        modal.on(QStringLiteral("EnlargedPicture"), [this](QDialog&) {
            enlarged.append(control<PicturePanel>(*learningWindow, "FotoPanel").picture());
            return 0;
        });
    }

    // Writes the database and its working copy and opens a window on it.
    TForm4& open(const QString& ini, bool show = true)
    {
        const QString db = dir.filePath(QStringLiteral("baza.db"));
        writeDatabase(db, ini);
        facts.DatabasePath = db;
        facts.WorkingCopyPath = dir.filePath(QStringLiteral("e_database.dbx"));
        WriteWorkingCopy(db, facts.WorkingCopyPath);
        bank = QuestionBank::load(facts.WorkingCopyPath);
        facts.QuestionCount = bank.questionCount();
        facts.GroupStarts = bank.groupStarts();

        learningWindow = std::make_unique<TForm4>(context, state, facts, bank, errorReport);
        if (show)
            learningWindow->show();
        return *learningWindow;
    }

    TForm4& openFixture()
    {
        QImage picture(642, 482, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(dir.filePath(QStringLiteral("zdjecie.png")));
        writeFile(dir.filePath(QStringLiteral("zepsuty.jpg")), QByteArrayLiteral("to nie jest JPEG"));
        return open(kFixtureIni);
    }

    void mark(TForm4& f, const char* letters)
    {
        for (const char* l = letters; *l; ++l) {
            QPushButton* b = *l == 'A' ? &control<QPushButton>(f, "OdpowiedzA")
                : *l == 'B'            ? &control<QPushButton>(f, "OdpowiedzB")
                                       : &control<QPushButton>(f, "OdpowiedzC");
            b->click();
        }
    }

    // Everything a newly shown question starts with.
    void expectFreshQuestion(TForm4& f)
    {
        EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("___"));
        EXPECT_EQ(control<QLabel>(f, "Od01").text(), QString());
        EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QString());
        EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QString());
        EXPECT_FALSE(control<QFrame>(f, "ExpBox").isVisible());
        EXPECT_FALSE(control<ReadOnlyMemo>(f, "ExpTxt").isVisible());
        EXPECT_EQ(control<ReadOnlyMemo>(f, "ExpTxt").text(), QString());
        EXPECT_EQ(state.LearningAnswer, 0);
        EXPECT_FALSE(state.AnswersLocked);
        for (QPushButton* b : {&control<QPushButton>(f, "OdpowiedzA"), &control<QPushButton>(f, "OdpowiedzB"),
                               &control<QPushButton>(f, "OdpowiedzC")})
            EXPECT_EQ(letterColour(b), QColor(Qt::black)) << b->objectName().toStdString();
    }

    void expectShowing(TForm4& f, int n)
    {
        EXPECT_EQ(state.CurrentQuestion, n);
        EXPECT_EQ(control<QLabel>(f, "InfoBox").text(), QString::number(n));
        EXPECT_EQ(control<QComboBox>(f, "ComboBox2").currentText(), QStringLiteral("Pytanie %1").arg(n));
    }

    LearningState state;
    ErrorReport errorReport {context, facts};
    std::unique_ptr<TForm4> learningWindow;
    QList<QImage> enlarged;
};

TEST_F(LearningWindowTest, ControlsCarryTheirNamesTextsAndLook)
{
    TForm4& f = openFixture();
    EXPECT_EQ(f.size(), QSize(795, 595));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Quizmaro LS - Tryb nauki"));

    struct Text {
        const char* name;
        const char* text;
    };
    const Text labels[] = {
        {"MainTitle", "Tryb nauki"},           {"Label19", "Aktualne pytanie:"},    {"Label1", "Zaznaczona odpowiedź:"},
        {"Label2", "Skocz do pytań z grupy:"}, {"Label3", "Skocz do pytania nr.:"},
    };
    for (const Text& t : labels) {
        auto* l = f.findChild<QLabel*>(QString::fromLatin1(t.name));
        ASSERT_NE(l, nullptr) << t.name;
        EXPECT_EQ(l->text(), QString::fromUtf8(t.text)) << t.name;
    }
    const Text buttons[] = {
        {"BCofnij", "<< Cofnij"}, {"BDalej", "Dalej >>"}, {"Button3", "Sprawdź odpowiedź"},
        {"OdpowiedzA", "&A"},     {"OdpowiedzB", "&B"},   {"OdpowiedzC", "&C"},
    };
    for (const Text& t : buttons) {
        auto* b = f.findChild<QPushButton*>(QString::fromLatin1(t.name));
        ASSERT_NE(b, nullptr) << t.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(t.text)) << t.name;
    }
    for (const char* name :
         {"Image1", "Image2", "Image3", "FotoPanel", "Foto", "Question", "Ans1", "Ans2", "Ans3", "Panel2", "Zz01",
          "Od01", "Podsumowanie1", "InfoText", "ExpBox", "ExpTxt", "InfoBox", "ComboBox1", "ComboBox2"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

    EXPECT_TRUE(control<QPushButton>(f, "Button3").font().bold());
    EXPECT_EQ(control<QLabel>(f, "Zz01").palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(control<QLabel>(f, "Od01").palette().color(QPalette::WindowText), QColor(255, 0, 0));

    ASSERT_EQ(control<QComboBox>(f, "ComboBox1").count(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(control<QComboBox>(f, "ComboBox1").itemText(k), kGroupNames[k]);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").itemText(4), QStringLiteral("Ruch drogowy"));
    ASSERT_EQ(control<QComboBox>(f, "ComboBox2").count(), 8);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox2").itemText(7), QStringLiteral("Pytanie 8"));

    // Outside the tab order: the letter buttons and both lists; the memos never take focus.
    for (QWidget* w :
         std::initializer_list<QWidget*> {&control<QPushButton>(f, "OdpowiedzA"), &control<QComboBox>(f, "ComboBox1"),
                                          &control<QComboBox>(f, "ComboBox2"), &control<ReadOnlyMemo>(f, "Question"),
                                          &control<ReadOnlyMemo>(f, "Ans1")})
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
}

// Every text fits its place and no control hides another, with the remark box on
// show and, in its place, the reminder; the right column's boxes keep to the
// column, and the question box shows a long question whole.
TEST_F(LearningWindowTest, LongestTextsFitAndControlsDoNotOverlap)
{
    TForm4& f = openFixture();
    const auto column = [&f](QWidget* w) {
        return w->geometry().left() >= control<QLabel>(f, "Label19").geometry().left()
            && w->geometry().right() <= control<QPushButton>(f, "Button3").geometry().right();
    };
    EXPECT_TRUE(column(&control<QFrame>(f, "ExpBox")));
    EXPECT_TRUE(column(&control<QLabel>(f, "InfoText")));
    control<QFrame>(f, "ExpBox").show();
    // Everything the window can add on show at once: the remark's button, what the
    // search found and the review's place.
    control<QPushButton>(f, "BObjasnienie").show();
    control<QLabel>(f, "SearchInfo").setText(kNoMatchText);
    control<QLabel>(f, "ReviewProgress").show();
    expectNoOverlaps(&f, &control<DragBackground>(f, "Image1"));
    control<QFrame>(f, "ExpBox").hide();
    control<QPushButton>(f, "Button3").click();  // no answer marked: the reminder
    ASSERT_TRUE(control<QLabel>(f, "InfoText").isVisible());
    expectNoOverlaps(&f, &control<DragBackground>(f, "Image1"));

    control<ReadOnlyMemo>(f, "Question")
        .setText(QString(6, QLatin1Char('x'))
                     .replace(QLatin1Char('x'),
                              QStringLiteral("Egzaminator przerywa egzamin państwowy, gdy zachowanie osoby "
                                             "egzaminowanej zagraża bezpieczeństwu. ")));
    QApplication::processEvents();
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Question").verticalScrollBar()->maximum(), 0);

    expectTextsFit({
        {&control<QLabel>(f, "MainTitle"), QStringLiteral("Tryb nauki")},
        {&control<QLabel>(f, "Label19"), QStringLiteral("Aktualne pytanie:")},
        {&control<QLabel>(f, "InfoBox"), QStringLiteral("9999")},
        {&control<QLabel>(f, "Label2"), QStringLiteral("Skocz do pytań z grupy:")},
        {&control<QLabel>(f, "Label3"), QStringLiteral("Skocz do pytania nr.:")},
        {&control<QLabel>(f, "Label1"), QStringLiteral("Zaznaczona odpowiedź:")},
        {&control<QPushButton>(f, "BCofnij"), QStringLiteral("<< Cofnij")},
        {&control<QPushButton>(f, "BDalej"), QStringLiteral("Dalej >>")},
        {&control<QPushButton>(f, "Button3"), QStringLiteral("Sprawdź odpowiedź")},
        {&control<QLabel>(f, "Podsumowanie1"), kLearningWrong},
        {&control<QLabel>(f, "InfoText"), kLearningReminder},
        {&control<QLabel>(f, "Zz01"), QStringLiteral("ABC")},
        {&control<QLabel>(f, "Od01"), QStringLiteral("ERR")},
        {&control<QPushButton>(f, "BObjasnienie"), kShowRemark},
        {&control<QLabel>(f, "SearchInfo"), kNoMatchText},
        {&control<QLabel>(f, "SearchInfo"), searchResultText(9999)},
        {&control<QLabel>(f, "ReviewProgress"), QStringLiteral("9999 z 9999")},
        {&control<QLabel>(f, "InfoText"), kTodayDone},
        {&control<QLabel>(f, "InfoText"), kReviewDone},
        {&control<QLabel>(f, "Podsumowanie1"), kLearningRight},
    });
}

TEST_F(LearningWindowTest, EveryControlIsNamedForScreenReaders)
{
    TForm4& f = openFixture();
    EXPECT_EQ(accessibleName(&control<ImageButton>(f, "Image2")), QStringLiteral("Zamknij"));
    EXPECT_EQ(accessibleName(&control<ImageButton>(f, "Image3")), QStringLiteral("W tym pytaniu występuje błąd!"));
    EXPECT_EQ(control<ImageButton>(f, "Image3").toolTip(), QStringLiteral("W tym pytaniu występuje błąd!"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&control<ImageButton>(f, "Image2"))->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&control<ImageButton>(f, "Image3"))->role(), QAccessible::Button);
    // Named by what they show, so that speech control finds them; the longer
    // wording is the description.
    EXPECT_EQ(accessibleName(&control<QPushButton>(f, "BCofnij")), QStringLiteral("Cofnij"));
    EXPECT_EQ(accessibleName(&control<QPushButton>(f, "BDalej")), QStringLiteral("Dalej"));
    EXPECT_EQ(control<QPushButton>(f, "BCofnij").accessibleDescription(), QStringLiteral("Poprzednie pytanie"));
    EXPECT_EQ(control<QPushButton>(f, "BDalej").accessibleDescription(), QStringLiteral("Następne pytanie"));
    // The letters are named as in the test window, and say when they are marked.
    EXPECT_EQ(accessibleName(&control<QPushButton>(f, "OdpowiedzA")), QStringLiteral("Odpowiedź A"));
    EXPECT_EQ(accessibleName(&control<QPushButton>(f, "OdpowiedzC")), QStringLiteral("Odpowiedź C"));
    mark(f, "C");
    EXPECT_EQ(control<QPushButton>(f, "OdpowiedzC").accessibleDescription(), QStringLiteral("zaznaczona"));
    EXPECT_TRUE(control<QPushButton>(f, "OdpowiedzA").accessibleDescription().isEmpty());
    for (QWidget* w :
         std::initializer_list<QWidget*> {&control<ReadOnlyMemo>(f, "Question"), &control<ReadOnlyMemo>(f, "Ans1"),
                                          &control<ReadOnlyMemo>(f, "Ans2"), &control<ReadOnlyMemo>(f, "Ans3"),
                                          &control<QComboBox>(f, "ComboBox1"), &control<QComboBox>(f, "ComboBox2")})
        EXPECT_FALSE(accessibleName(w).isEmpty()) << w->objectName().toStdString();
}

TEST_F(LearningWindowTest, OpensAtQuestionOne)
{
    TForm4& f = openFixture();
    expectShowing(f, 1);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox2").currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentText(), QStringLiteral("Egzamin teoretyczny"));
    EXPECT_FALSE(control<QPushButton>(f, "BCofnij").isEnabled());
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").isEnabled());
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Question").text(),
              QStringLiteral("Pytanie pierwsze: co sprawdza egzaminator?"));
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Ans1").text(), QStringLiteral("Odpowiedź A1"));
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Ans2").text(), QStringLiteral("Odpowiedź B1"));
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Ans3").text(), QStringLiteral("Odpowiedź C1"));
    EXPECT_EQ(control<PicturePanel>(f, "FotoPanel").caption(), QStringLiteral("BRAK ILUSTRACJI"));
    EXPECT_FALSE(control<PicturePanel>(f, "FotoPanel").hasPicture());
    expectFreshQuestion(f);
    EXPECT_EQ(dialogs.count(), 0);

    // Every opening starts afresh at question 1.
    control<QPushButton>(f, "BDalej").click();
    control<QPushButton>(f, "BDalej").click();
    mark(f, "B");
    f.hide();
    f.show();
    expectShowing(f, 1);
    expectFreshQuestion(f);
}

TEST_F(LearningWindowTest, NavigationButtonsFollowThePosition)
{
    TForm4& f = openFixture();
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 2);
    EXPECT_TRUE(control<QPushButton>(f, "BCofnij").isEnabled());
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").isEnabled());

    f.ShowLearningQuestion(7);
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 8);
    EXPECT_TRUE(control<QPushButton>(f, "BCofnij").isEnabled());
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());

    control<QPushButton>(f, "BCofnij").click();
    expectShowing(f, 7);
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").isEnabled());
}

// The window never leaves the database: with a single question neither button
// leads anywhere, and neither the buttons' handlers nor the keys step to 0 or 2.
TEST_F(LearningWindowTest, SingleQuestionDatabaseStaysOnItsQuestion)
{
    TForm4& f = open(QStringLiteral("[config]\ndb_ver=1\nl_pytania=1\ne_teoretyczny=1\ne_praktyczny=1\n"
                                    "i_instrukcja=1\np_techniczne=1\nr_drogowy=1\nznaki=1\n"
                                    "[1]\nq=Jedyne pytanie\naa=a\n"));
    expectShowing(f, 1);
    EXPECT_FALSE(control<QPushButton>(f, "BCofnij").isEnabled());
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 5);

    f.BCofnijClick();
    f.BDalejClick();
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Right, Qt::Key_PageDown})
        QTest::keyClick(&f, key);
    expectShowing(f, 1);
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Question").text(), QStringLiteral("Jedyne pytanie"));
    EXPECT_EQ(dialogs.count(), 0);
}

// A group whose start lies outside the questions leads to the nearest question.
TEST_F(LearningWindowTest, GroupStartOutsideTheQuestionsLeadsToTheNearest)
{
    TForm4& f = open(QString(kFixtureIni)
                         .replace(QStringLiteral("znaki=7\n"), QStringLiteral("znaki=50\n"))
                         .replace(QStringLiteral("e_teoretyczny=1\n"), QStringLiteral("e_teoretyczny=-3\n")));
    control<QComboBox>(f, "ComboBox1").setCurrentIndex(5);
    emit control<QComboBox>(f, "ComboBox1").activated(5);
    expectShowing(f, 8);
    control<QComboBox>(f, "ComboBox1").setCurrentIndex(0);
    emit control<QComboBox>(f, "ComboBox1").activated(0);
    expectShowing(f, 1);
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(LearningWindowTest, JumpsByGroupAndByNumber)
{
    TForm4& f = openFixture();

    // The user picks "Ruch drogowy": its first question, and the number list follows.
    control<QComboBox>(f, "ComboBox1").setCurrentIndex(4);
    emit control<QComboBox>(f, "ComboBox1").activated(4);
    expectShowing(f, 6);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentText(), QStringLiteral("Ruch drogowy"));

    // Picking "Pytanie 8" selects its group "Znaki drogowe" without jumping to the
    // group's first question 7: the program's own selection starts no display.
    control<QComboBox>(f, "ComboBox2").setCurrentIndex(7);
    emit control<QComboBox>(f, "ComboBox2").activated(7);
    expectShowing(f, 8);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 5);
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());

    // A key in the closed list chooses the next item the way a user does.
    control<QComboBox>(f, "ComboBox2").setFocus();
    QTest::keyClick(&control<QComboBox>(f, "ComboBox2"), Qt::Key_Up);
    expectShowing(f, 7);
}

TEST_F(LearningWindowTest, DalejAcrossAGroupBorderSelectsTheNextGroup)
{
    TForm4& f = openFixture();
    control<QPushButton>(f, "BDalej").click();
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentText(), QStringLiteral("Egzamin teoretyczny"));
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 3);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentText(), QStringLiteral("Egzamin praktyczny"));
    control<QPushButton>(f, "BCofnij").click();
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentText(), QStringLiteral("Egzamin teoretyczny"));
}

TEST_F(LearningWindowTest, ArrowAndPageKeysMoveLikeTheButtons)
{
    TForm4& f = openFixture();
    // At question 1 going back does nothing.
    QTest::keyClick(&f, Qt::Key_Left);
    expectShowing(f, 1);
    QTest::keyClick(&f, Qt::Key_Right);
    expectShowing(f, 2);
    // Keys typed on a focused button move too, instead of moving the focus.
    QTest::keyClick(&control<QPushButton>(f, "BDalej"), Qt::Key_PageDown);
    expectShowing(f, 3);
    QTest::keyClick(&control<QPushButton>(f, "Button3"), Qt::Key_PageUp);
    expectShowing(f, 2);
    QTest::keyClick(&control<QPushButton>(f, "BDalej"), Qt::Key_Left);
    expectShowing(f, 1);
    f.ShowLearningQuestion(8);
    QTest::keyClick(&f, Qt::Key_PageDown);
    expectShowing(f, 8);
}

TEST_F(LearningWindowTest, MarkingTogglesLabelAndLetterColours)
{
    TForm4& f = openFixture();
    const QColor red(255, 0, 0);
    const QColor black(Qt::black);
    struct Case {
        const char* clicks;
        const char* label;
        int code;
        bool a, b, c;
    };
    const Case cases[] = {
        {"A", "A__", 1, true, false, false},   {"AC", "A_C", 5, true, false, true},
        {"ACA", "__C", 3, false, false, true}, {"AB", "AB_", 4, true, true, false},
        {"BC", "_BC", 6, false, true, true},   {"ABC", "ABC", 7, true, true, true},
        {"BB", "___", 0, false, false, false},
    };
    for (const Case& c : cases) {
        f.ShowLearningQuestion(1);
        mark(f, c.clicks);
        EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QString::fromLatin1(c.label)) << c.clicks;
        EXPECT_EQ(state.LearningAnswer, c.code) << c.clicks;
        EXPECT_EQ(letterColour(&control<QPushButton>(f, "OdpowiedzA")), c.a ? red : black) << c.clicks;
        EXPECT_EQ(letterColour(&control<QPushButton>(f, "OdpowiedzB")), c.b ? red : black) << c.clicks;
        EXPECT_EQ(letterColour(&control<QPushButton>(f, "OdpowiedzC")), c.c ? red : black) << c.clicks;
    }
}

TEST_F(LearningWindowTest, LetterKeysMarkInEitherCase)
{
    TForm4& f = openFixture();
    QTest::keyClicks(&f, QStringLiteral("aC"));
    EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("A_C"));
    // Typed on a focused push button, the letters still reach the window.
    QTest::keyClicks(&control<QPushButton>(f, "BDalej"), QStringLiteral("bx"));
    EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("ABC"));
    // After a jump through a list, the letters mark answers instead of searching the list.
    QTest::keyClicks(&control<QComboBox>(f, "ComboBox2"), QStringLiteral("c"));
    EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("AB_"));
    expectShowing(f, 1);
}

TEST_F(LearningWindowTest, MnemonicsPressTheLetterButtons)
{
    TForm4& f = openFixture();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // A mnemonic presses its button the animated way: the click lands a moment later.
    QTest::keyClick(&f, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return control<QLabel>(f, "Zz01").text() == QStringLiteral("_B_"); }, 5000));
    EXPECT_EQ(state.LearningAnswer, 2);
}

TEST_F(LearningWindowTest, RightAnswerShowsDobrze)
{
    TForm4& f = openFixture();
    f.ShowLearningQuestion(8);  // aa=abc, with a remark that a right answer does not show
    mark(f, "CAB");
    control<QPushButton>(f, "Button3").click();
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("DOBRZE"));
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(control<QLabel>(f, "Od01").text(), QString());
    EXPECT_FALSE(control<QFrame>(f, "ExpBox").isVisible());
    EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("ABC"));
    EXPECT_TRUE(state.AnswersLocked);
}

TEST_F(LearningWindowTest, WrongAnswerShowsCorrectOneAndRemark)
{
    TForm4& f = openFixture();
    mark(f, "A");  // question 1: aa=ab
    control<QPushButton>(f, "Button3").click();
    EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("A__"));
    EXPECT_EQ(control<QLabel>(f, "Od01").text(), QStringLiteral("AB"));
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("BŁĄD!"));
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(control<QFrame>(f, "ExpBox").isVisible());
    EXPECT_TRUE(control<ReadOnlyMemo>(f, "ExpTxt").isVisible());
    EXPECT_EQ(control<ReadOnlyMemo>(f, "ExpTxt").text(), QStringLiteral("Uwagi dodatkowe:\nPatrz art. 5 ustawy."));
    EXPECT_TRUE(state.AnswersLocked);

    // The button stays usable: a second check repeats the verdict, and the box
    // still holds the remark once.
    control<QPushButton>(f, "Button3").click();
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("BŁĄD!"));
    EXPECT_EQ(control<ReadOnlyMemo>(f, "ExpTxt").text(), QStringLiteral("Uwagi dodatkowe:\nPatrz art. 5 ustawy."));
}

TEST_F(LearningWindowTest, WrongAnswersWithoutRemarkAndWithoutKey)
{
    TForm4& f = openFixture();
    struct Case {
        int question;
        const char* clicks;
        const char* shown;
    };
    const Case cases[] = {
        {2, "B", "AC"},  // no remark
        {3, "AB", "AB"},  // an upper-case key never matches and is shown as it is
        {5, "A", "ERR"},  // no record at all
    };
    for (const Case& c : cases) {
        f.ShowLearningQuestion(c.question);
        mark(f, c.clicks);
        control<QPushButton>(f, "Button3").click();
        EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("BŁĄD!")) << c.question;
        EXPECT_EQ(control<QLabel>(f, "Od01").text(), QString::fromLatin1(c.shown)) << c.question;
        EXPECT_FALSE(control<QFrame>(f, "ExpBox").isVisible()) << c.question;
    }
    f.ShowLearningQuestion(5);
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Question").text(), QStringLiteral("Błąd odczytu z bazy danych!"));
    EXPECT_EQ(control<ReadOnlyMemo>(f, "Ans1").text(), QString());
    EXPECT_EQ(control<PicturePanel>(f, "FotoPanel").caption(), QStringLiteral("BRAK ILUSTRACJI"));
}

TEST_F(LearningWindowTest, CheckWithNothingMarkedRemindsButSChecksAtOnce)
{
    TForm4& f = openFixture();
    control<QPushButton>(f, "Button3").click();
    EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QStringLiteral("Zaznacz przynajmniej jedną odpowiedź!"));
    EXPECT_EQ(control<QLabel>(f, "InfoText").palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QString());
    EXPECT_FALSE(state.AnswersLocked);
    // Marking is still possible and the reminder stays until the check.
    mark(f, "A");
    EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QStringLiteral("Zaznacz przynajmniej jedną odpowiedź!"));
    mark(f, "B");
    control<QPushButton>(f, "Button3").click();
    EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QString());
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("DOBRZE"));

    // S checks with nothing marked: wrong on question 1, right where the key is empty.
    f.ShowLearningQuestion(1);
    QTest::keyClick(&f, Qt::Key_S);
    EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QString());
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("BŁĄD!"));
    EXPECT_EQ(control<QLabel>(f, "Od01").text(), QStringLiteral("AB"));
    EXPECT_TRUE(state.AnswersLocked);
    f.ShowLearningQuestion(4);
    QTest::keyClicks(&f, QStringLiteral("s"));
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("DOBRZE"));
}

TEST_F(LearningWindowTest, CheckedAnswersStayLockedForClicksAndKeys)
{
    TForm4& f = openFixture();
    mark(f, "A");
    control<QPushButton>(f, "Button3").click();
    const QString remark = control<ReadOnlyMemo>(f, "ExpTxt").text();

    mark(f, "ABC");
    QTest::keyClicks(&f, QStringLiteral("abcsABCS"));
    EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("A__"));
    EXPECT_EQ(state.LearningAnswer, 1);
    EXPECT_EQ(letterColour(&control<QPushButton>(f, "OdpowiedzA")), QColor(255, 0, 0));
    EXPECT_EQ(letterColour(&control<QPushButton>(f, "OdpowiedzB")), QColor(Qt::black));
    // "S" does not check again, so no second remark appears.
    EXPECT_EQ(control<ReadOnlyMemo>(f, "ExpTxt").text(), remark);

    // Moving on and back shows the question fresh, with the answers open again.
    control<QPushButton>(f, "BDalej").click();
    expectFreshQuestion(f);
    control<QPushButton>(f, "BCofnij").click();
    expectShowing(f, 1);
    expectFreshQuestion(f);
    mark(f, "B");
    EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("_B_"));
}

TEST_F(LearningWindowTest, ClosingAsksFirstByEveryWay)
{
    TForm4& f = openFixture();
    control<QPushButton>(f, "BDalej").click();
    mark(f, "C");
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"close image", [&] { control<ImageButton>(f, "Image2").click(); }},
        {"Esc", [&] { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"window close", [&] { f.close(); }},
    };
    for (const Way& way : ways) {
        dialogs.clear();
        dialogs.scriptAnswer(DialogAnswer::No);
        way.close();
        ASSERT_EQ(dialogs.count(), 1) << way.name;
        const DialogRequest& box = dialogs.last();
        EXPECT_EQ(box.text, QStringLiteral("Napewno chcesz przerwać naukę?")) << way.name;
        EXPECT_EQ(box.title, QStringLiteral("Quizmaro LS")) << way.name;
        EXPECT_EQ(box.icon, DialogIcon::Question) << way.name;
        EXPECT_EQ(box.buttons, DialogButtons::YesNo) << way.name;
        // "No" leaves the window, the question and the marks as they were.
        EXPECT_TRUE(f.isVisible()) << way.name;
        expectShowing(f, 2);
        EXPECT_EQ(control<QLabel>(f, "Zz01").text(), QStringLiteral("__C")) << way.name;

        dialogs.scriptAnswer(DialogAnswer::Yes);
        way.close();
        EXPECT_FALSE(f.isVisible()) << way.name;
        EXPECT_EQ(f.result(), QDialog::Rejected) << way.name;
        f.show();
        control<QPushButton>(f, "BDalej").click();
        mark(f, "C");
    }
}

TEST_F(LearningWindowTest, QuestionPictureFitsTheFrame)
{
    TForm4& f = openFixture();
    control<QPushButton>(f, "BDalej").click();  // question 2: a 642 x 482 picture
    ASSERT_TRUE(control<PicturePanel>(f, "FotoPanel").hasPicture());
    EXPECT_EQ(control<PicturePanel>(f, "FotoPanel").caption(), QString());
    const QSize shown = control<PicturePanel>(f, "FotoPanel").foto()->pixmap().size();
    EXPECT_LE(shown.width(), 321);
    EXPECT_LE(shown.height(), 241);
    EXPECT_NEAR(double(shown.width()) / shown.height(), 642.0 / 482.0, 0.01);
    EXPECT_EQ(dialogs.count(), 0);

    // A click on the picture shows it enlarged.
    QTest::mouseClick(control<PicturePanel>(f, "FotoPanel").foto(), Qt::LeftButton, {},
                      control<PicturePanel>(f, "FotoPanel").foto()->rect().center());
    ASSERT_EQ(enlarged.size(), 1);
    EXPECT_EQ(enlarged.first().size(), QSize(642, 482));

    // The next question without a picture clears it.
    control<QPushButton>(f, "BDalej").click();
    EXPECT_FALSE(control<PicturePanel>(f, "FotoPanel").hasPicture());
    EXPECT_EQ(control<PicturePanel>(f, "FotoPanel").caption(), QStringLiteral("BRAK ILUSTRACJI"));
}

TEST_F(LearningWindowTest, UnusablePictureIsReportedOnceAndTheQuestionStillWorks)
{
    TForm4& f = openFixture();
    for (int n : {6, 7}) {  // 6: the file is missing; 7: the file is not a picture
        f.ShowLearningQuestion(1);
        mark(f, "A");
        dialogs.clear();
        f.ShowLearningQuestion(n);
        ASSERT_EQ(dialogs.count(), 1) << n;
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Error) << n;
        EXPECT_EQ(dialogs.last().text,
                  learningPictureFailedMessage(n, facts.databaseDir() + (n == 6 ? "brak.jpg" : "zepsuty.jpg")))
            << n;
        EXPECT_FALSE(control<PicturePanel>(f, "FotoPanel").hasPicture()) << n;
        EXPECT_EQ(control<PicturePanel>(f, "FotoPanel").caption(), QStringLiteral("BRAK ILUSTRACJI")) << n;
        // The rest of the display belongs to the new question, not the previous one.
        expectShowing(f, n);
        expectFreshQuestion(f);
        EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), n == 6 ? 4 : 5) << n;
        EXPECT_TRUE(control<QPushButton>(f, "BCofnij").isEnabled()) << n;
        mark(f, "B");
        control<QPushButton>(f, "Button3").click();
        EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(),
                  n == 7 ? QStringLiteral("DOBRZE") : QStringLiteral("BŁĄD!"))
            << n;
        EXPECT_EQ(dialogs.count(), 1) << n;
    }
}

// Each showing of a question hands over one verdict, from its first check: a second
// click on "Sprawdź odpowiedź" repeats what is on screen.
TEST_F(LearningWindowTest, OneVerdictPerShowingOfAQuestion)
{
    TForm4& f = openFixture();
    QSignalSpy verdicts(&f, &TForm4::answerJudged);
    mark(f, "A");
    control<QPushButton>(f, "Button3").click();
    control<QPushButton>(f, "Button3").click();
    QTest::keyClicks(&f, QStringLiteral("s"));
    ASSERT_EQ(verdicts.count(), 1);
    EXPECT_EQ(verdicts.at(0).at(0).toBool(), false);

    control<QPushButton>(f, "BDalej").click();
    control<QPushButton>(f, "Button3").click();  // the reminder: nothing marked, nothing judged
    EXPECT_EQ(verdicts.count(), 1);
    mark(f, "AC");
    control<QPushButton>(f, "Button3").click();
    ASSERT_EQ(verdicts.count(), 2);
    EXPECT_EQ(verdicts.at(1).at(0).toBool(), true);

    // The same question shown again is a new showing.
    control<QPushButton>(f, "BCofnij").click();
    control<QPushButton>(f, "BDalej").click();
    QTest::keyClicks(&f, QStringLiteral("S"));
    EXPECT_EQ(verdicts.count(), 3);
}

// Today's reviews walk the set most-forgotten first, not by number; the lists stay
// by number, for finding a question.
TEST_F(LearningWindowTest, TodaysReviewsWalkInTheirOrder)
{
    TForm4& f = openFixture();
    f.hide();
    f.setReview(std::vector<int> {2, 4, 8});
    f.showAsTodaysReviews({8, 2, 4});
    f.startAt(8);
    f.show();
    expectShowing(f, 8);
    EXPECT_FALSE(control<QPushButton>(f, "BCofnij").isEnabled());
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").isEnabled());
    EXPECT_EQ(control<QComboBox>(f, "ComboBox2").itemText(0), QStringLiteral("Pytanie 2"));

    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 2);
    QTest::keyClick(&f, Qt::Key_Right);
    expectShowing(f, 4);
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());
    // Question 4's key is empty: nothing marked is right, and it leaves the set;
    // back goes on from its place in the order.
    QTest::keyClicks(&f, QStringLiteral("s"));
    EXPECT_EQ(f.review(), (std::vector<int> {2, 8}));
    control<QPushButton>(f, "BCofnij").click();
    expectShowing(f, 2);
    control<QPushButton>(f, "BCofnij").click();
    expectShowing(f, 8);
}

// The review walks its set only: both buttons, the keys and both lists. A question
// checked right leaves the set and, once the user moves on, the lists.
TEST_F(LearningWindowTest, ReviewWalksOnlyItsQuestions)
{
    TForm4& f = openFixture();
    f.hide();
    f.setReview(std::vector<int> {2, 4, 8});
    f.startAt(2);
    f.show();
    expectShowing(f, 2);
    EXPECT_EQ(control<QLabel>(f, "MainTitle").text(), QStringLiteral("Powtórka błędów"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Quizmaro LS - Powtórka błędów"));
    const auto items = [](const QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->itemText(i));
        return texts;
    };
    EXPECT_EQ(items(&control<QComboBox>(f, "ComboBox2")), (QStringList {"Pytanie 2", "Pytanie 4", "Pytanie 8"}));
    // Groups: 1-2, 3, 4, 5, 6, 7-8.
    EXPECT_EQ(items(&control<QComboBox>(f, "ComboBox1")),
              (QStringList {"Egzamin teoretyczny", "Inne - instrukcja", "Znaki drogowe"}));
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 0);
    EXPECT_FALSE(control<QPushButton>(f, "BCofnij").isEnabled());
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").isEnabled());

    QTest::keyClick(&f, Qt::Key_Right);
    expectShowing(f, 4);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentText(), QStringLiteral("Inne - instrukcja"));
    QTest::keyClick(&control<QPushButton>(f, "BDalej"), Qt::Key_PageDown);
    expectShowing(f, 8);
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());
    QTest::keyClick(&f, Qt::Key_PageDown);
    expectShowing(f, 8);
    f.ComboBox1Change(0);
    expectShowing(f, 2);
    f.ComboBox2Change(2);
    expectShowing(f, 8);
    control<QPushButton>(f, "BCofnij").click();
    expectShowing(f, 4);

    // Question 4's key is empty: nothing marked is right. It leaves the set at once
    // and stays listed while it is on show.
    QTest::keyClicks(&f, QStringLiteral("s"));
    EXPECT_EQ(control<QLabel>(f, "Podsumowanie1").text(), QStringLiteral("DOBRZE"));
    EXPECT_EQ(f.review(), (std::vector<int> {2, 8}));
    expectShowing(f, 4);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox2").count(), 3);
    EXPECT_TRUE(control<QPushButton>(f, "BCofnij").isEnabled());
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").isEnabled());
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 8);
    EXPECT_EQ(items(&control<QComboBox>(f, "ComboBox2")), (QStringList {"Pytanie 2", "Pytanie 8"}));
    EXPECT_EQ(items(&control<QComboBox>(f, "ComboBox1")), (QStringList {"Egzamin teoretyczny", "Znaki drogowe"}));
    control<QPushButton>(f, "BCofnij").click();
    expectShowing(f, 2);

    // A wrong answer keeps the question in the review.
    mark(f, "B");
    control<QPushButton>(f, "Button3").click();
    EXPECT_EQ(f.review(), (std::vector<int> {2, 8}));

    // Back to the learning mode: every question and every group again.
    f.setReview(std::nullopt);
    EXPECT_EQ(control<QLabel>(f, "MainTitle").text(), QStringLiteral("Tryb nauki"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Quizmaro LS - Tryb nauki"));
    EXPECT_EQ(control<QComboBox>(f, "ComboBox2").count(), 8);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").count(), 6);
    f.startAt(1);
    f.hide();
    f.show();
    expectShowing(f, 1);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 0);
    control<QPushButton>(f, "BDalej").click();
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 3);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 1);
}

QStringList itemsOf(const QComboBox& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.itemText(i));
    return texts;
}

// After any check the remark can be asked for; a wrong check shows it at once, as
// it always did, and a question without a remark offers no button.
TEST_F(LearningWindowTest, RemarkOnDemandAfterAnyCheck)
{
    TForm4& f = openFixture();
    auto& remarkButton = control<QPushButton>(f, "BObjasnienie");
    auto& box = control<QFrame>(f, "ExpBox");
    EXPECT_EQ(remarkButton.text(), QStringLiteral("Pokaż objaśnienie"));
    EXPECT_EQ(accessibleName(&remarkButton), QStringLiteral("Pokaż objaśnienie"));
    struct Case {
        int question;
        const char* marks;
        bool buttonShown;
        bool buttonEnabled;
        bool remarkShown;  // at once, without the button
    };
    const Case cases[] = {
        {1, "AB", true, true, false},  // right, with a remark
        {1, "C", true, false, true},  // wrong, with a remark: on show already
        {3, "AB", false, false, false},  // right, no remark
        {3, "C", false, false, false},  // wrong, no remark
    };
    for (const Case& c : cases) {
        f.ShowLearningQuestion(c.question);
        EXPECT_FALSE(remarkButton.isVisible()) << "before the check of " << c.question;
        mark(f, c.marks);
        control<QPushButton>(f, "Button3").click();
        EXPECT_EQ(remarkButton.isVisible(), c.buttonShown) << c.question << c.marks;
        EXPECT_EQ(remarkButton.isEnabled(), c.buttonEnabled) << c.question << c.marks;
        EXPECT_EQ(box.isVisible(), c.remarkShown) << c.question << c.marks;
    }

    f.ShowLearningQuestion(1);
    mark(f, "AB");
    control<QPushButton>(f, "Button3").click();
    remarkButton.click();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(control<ReadOnlyMemo>(f, "ExpTxt").text(), QStringLiteral("Uwagi dodatkowe:\nPatrz art. 5 ustawy."));
    EXPECT_FALSE(remarkButton.isEnabled());
    // A repeated check keeps the box as it is, with the remark once.
    control<QPushButton>(f, "Button3").click();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(control<ReadOnlyMemo>(f, "ExpTxt").text(), QStringLiteral("Uwagi dodatkowe:\nPatrz art. 5 ustawy."));
    EXPECT_FALSE(remarkButton.isEnabled());
    control<QPushButton>(f, "BDalej").click();
    expectFreshQuestion(f);
    EXPECT_FALSE(remarkButton.isVisible());
}

// The search narrows both lists and both buttons to the questions it finds, in the
// question, the answers or the remark, whatever the case and the Polish marks; the
// letters typed into it stay there.
TEST_F(LearningWindowTest, SearchNarrowsTheListsAndTheButtons)
{
    TForm4& f = openFixture();
    auto& search = control<QLineEdit>(f, "SearchEdit");
    auto& info = control<QLabel>(f, "SearchInfo");
    auto& numbers = control<QComboBox>(f, "ComboBox2");
    EXPECT_EQ(info.text(), QString());

    search.setFocus();
    QTest::keyClicks(&search, QStringLiteral("SZOSTE"));
    EXPECT_EQ(search.text(), QStringLiteral("SZOSTE"));
    EXPECT_EQ(state.LearningAnswer, 0);  // "S", "A"... went into the field
    EXPECT_FALSE(state.AnswersLocked);
    expectShowing(f, 6);  // the first question found
    EXPECT_EQ(itemsOf(numbers), QStringList {QStringLiteral("Pytanie 6")});
    EXPECT_EQ(itemsOf(control<QComboBox>(f, "ComboBox1")), QStringList {QStringLiteral("Ruch drogowy")});
    EXPECT_EQ(info.text(), QStringLiteral("Pasuje: 1 pytanie"));
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());
    EXPECT_FALSE(control<QPushButton>(f, "BCofnij").isEnabled());

    // Answers and remarks count; the question on show stays when it is found, else
    // the first one found shows.
    struct Case {
        const char* query;
        int shown;
        QStringList listed;
        const char* info;
    };
    const Case cases[] = {
        {"ostatnia uwaga", 8, {"Pytanie 8"}, "Pasuje: 1 pytanie"},  // a remark
        {"b3", 3, {"Pytanie 3"}, "Pasuje: 1 pytanie"},  // an answer
        {"odpowiedź", 1, {"Pytanie 1", "Pytanie 2"}, "Pasuje: 2 pytania"},
        {"pytanie",
         1,
         {"Pytanie 1", "Pytanie 2", "Pytanie 3", "Pytanie 4", "Pytanie 6", "Pytanie 7", "Pytanie 8"},
         "Pasuje: 7 pytań"},
    };
    for (const Case& c : cases) {
        search.setText(QString::fromUtf8(c.query));
        EXPECT_EQ(info.text(), QString::fromUtf8(c.info)) << c.query;
        EXPECT_EQ(state.CurrentQuestion, c.shown) << c.query;
        EXPECT_EQ(itemsOf(numbers), c.listed) << c.query;
    }

    // Enter ends the typing: it neither checks the answer nor moves on.
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(&search, enter);
    expectShowing(f, 1);
    EXPECT_FALSE(state.AnswersLocked);
    EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QString());

    // Every question but 5 is found: the buttons skip it.
    f.ShowLearningQuestion(4);
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 6);
    control<QPushButton>(f, "BCofnij").click();
    expectShowing(f, 4);
    // The group list offers the groups that hold a question found, and leads to
    // its first one found.
    f.ComboBox1Change(static_cast<int>(itemsOf(control<QComboBox>(f, "ComboBox1")).indexOf("Znaki drogowe")));
    expectShowing(f, 7);

    // Nothing found: the window says what to do, the question stays, and the
    // buttons lead nowhere.
    search.setText(QStringLiteral("tramwaj"));
    EXPECT_EQ(info.text(), QStringLiteral("Nic nie pasuje: zmień słowa lub filtr."));
    expectShowing(f, 7);
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());
    EXPECT_FALSE(control<QPushButton>(f, "BCofnij").isEnabled());

    // Cleared: every question and every group again.
    search.clear();
    EXPECT_EQ(info.text(), QString());
    EXPECT_EQ(numbers.count(), 8);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").count(), 6);
    expectShowing(f, 7);
    EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentText(), QStringLiteral("Znaki drogowe"));
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").isEnabled());
    f.ComboBox2Change(4);
    expectShowing(f, 5);

    // A new opening starts without the search.
    search.setText(QStringLiteral("pytanie"));
    f.setReview(std::nullopt);
    EXPECT_EQ(search.text(), QString());
    EXPECT_EQ(info.text(), QString());
}

// The filters read the results history, and combine with the words and with a review.
TEST_F(LearningWindowTest, FiltersFollowTheHistory)
{
    TForm4& f = openFixture();
    facts.DatabaseVersion = bank.databaseVersion();
    history->setQuestions(bank);
    const QDateTime time(QDate(2012, 5, 3), QTime(10, 0));
    history->recordCheck(checkRecord(2, facts.DatabaseVersion, bank, false, time));
    history->recordCheck(checkRecord(2, facts.DatabaseVersion, bank, true, time.addSecs(60)));
    history->recordCheck(checkRecord(3, facts.DatabaseVersion, bank, true, time));
    history->recordCheck(checkRecord(8, facts.DatabaseVersion, bank, false, time));

    auto& filter = control<QComboBox>(f, "FilterList");
    auto& numbers = control<QComboBox>(f, "ComboBox2");
    EXPECT_EQ(itemsOf(filter), (QStringList {"Wszystkie", "Bez odpowiedzi", "Z błędami"}));
    EXPECT_EQ(accessibleName(&filter), QStringLiteral("Wszystkie"));

    filter.setCurrentIndex(2);
    expectShowing(f, 2);
    EXPECT_EQ(itemsOf(numbers), (QStringList {"Pytanie 2", "Pytanie 8"}));
    filter.setCurrentIndex(1);  // 5 has no record, but it is a question too
    expectShowing(f, 1);
    EXPECT_EQ(itemsOf(numbers), (QStringList {"Pytanie 1", "Pytanie 4", "Pytanie 5", "Pytanie 6", "Pytanie 7"}));
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 4);
    EXPECT_EQ(itemsOf(numbers), (QStringList {"Pytanie 1", "Pytanie 4", "Pytanie 5", "Pytanie 6", "Pytanie 7"}));
    control<QLineEdit>(f, "SearchEdit").setText(QStringLiteral("szoste"));
    expectShowing(f, 6);
    control<QLineEdit>(f, "SearchEdit").setText(QStringLiteral("osme"));
    EXPECT_EQ(control<QLabel>(f, "SearchInfo").text(), QStringLiteral("Nic nie pasuje: zmień słowa lub filtr."));

    // In a review the search narrows the review's set.
    f.hide();
    f.setReview(std::vector<int> {2, 4, 8});
    f.startAt(2);
    f.show();
    control<QComboBox>(f, "FilterList").setCurrentIndex(2);
    expectShowing(f, 2);
    EXPECT_EQ(itemsOf(numbers), (QStringList {"Pytanie 2", "Pytanie 8"}));
    control<QPushButton>(f, "BDalej").click();
    expectShowing(f, 8);
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").isEnabled());
    EXPECT_EQ(control<QLabel>(f, "SearchInfo").text(), QStringLiteral("Pasuje: 2 pytania"));
}

// The lists stay out of the tab order, so keys reach them; each says its key.
TEST_F(LearningWindowTest, ShortcutsReachTheSearchAndBothLists)
{
    TForm4& f = openFixture();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    struct Case {
        QKeyCombination keys;
        const char* control;
        bool opens;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_F, "SearchEdit", false},
        {Qt::CTRL | Qt::Key_G, "ComboBox1", true},
        {Qt::CTRL | Qt::Key_N, "ComboBox2", true},
    };
    for (const Case& c : cases) {
        control<QPushButton>(f, "BDalej").setFocus();
        QTest::keyClick(&control<QPushButton>(f, "BDalej"), c.keys.key(), c.keys.keyboardModifiers());
        QWidget& target = control<QWidget>(f, c.control);
        if (c.opens) {
            // The open list holds the focus in its popup, and hands it back on closing.
            auto& list = static_cast<QComboBox&>(target);
            EXPECT_TRUE(list.view()->isVisible()) << c.control;
            list.hidePopup();
            EXPECT_TRUE(target.hasFocus()) << c.control;
            EXPECT_TRUE(list.toolTip().contains(QKeySequence(c.keys).toString())) << c.control;
            EXPECT_TRUE(list.accessibleDescription().contains(QKeySequence(c.keys).toString())) << c.control;
        } else {
            EXPECT_TRUE(target.hasFocus()) << c.control;
            EXPECT_TRUE(target.toolTip().contains(QStringLiteral("Ctrl+F")));
        }
    }
    EXPECT_EQ(accessibleName(&control<QLineEdit>(f, "SearchEdit")), QStringLiteral("Szukaj"));
    EXPECT_EQ(control<QLineEdit>(f, "SearchEdit").placeholderText(), QStringLiteral("Szukaj (Ctrl+F)"));
    // The search and the filter are in the tab order, after the buttons.
    EXPECT_TRUE(control<QLineEdit>(f, "SearchEdit").focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(control<QComboBox>(f, "FilterList").focusPolicy() & Qt::TabFocus);
}

// A review says where the candidate is, and in words when its set is done.
TEST_F(LearningWindowTest, ReviewShowsItsPlaceAndWhenItIsDone)
{
    TForm4& f = openFixture();
    auto& place = control<QLabel>(f, "ReviewProgress");
    EXPECT_FALSE(place.isVisible());  // not in the learning mode

    struct Case {
        bool today;
        std::vector<int> order;  // as walked
        const char* done;
    };
    const Case cases[] = {
        {false, {2, 4, 8}, "Wszystkie błędy poprawione."},
        {true, {8, 2, 4}, "Wszystkie powtórki na dziś zrobione."},
    };
    for (const Case& c : cases) {
        f.hide();
        f.setReview(std::vector<int> {2, 4, 8});
        if (c.today)
            f.showAsTodaysReviews(c.order);
        f.startAt(c.order.front());
        f.show();
        EXPECT_TRUE(place.isVisible());
        EXPECT_EQ(place.text(), QStringLiteral("1 z 3"));
        // A wrong answer first: the set is not done.
        mark(f, "C");
        control<QPushButton>(f, "Button3").click();
        EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QString());
        f.ShowLearningQuestion(c.order.front());
        for (std::size_t k = 0; k < c.order.size(); ++k) {
            const int q = c.order[k];
            expectShowing(f, q);
            EXPECT_EQ(place.text(), QStringLiteral("%1 z 3").arg(k + 1)) << q;
            EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QString()) << q;
            mark(f, q == 2 ? "AC" : q == 8 ? "ABC" : "");
            if (q == 4)
                QTest::keyClicks(&f, QStringLiteral("s"));  // its key is empty: nothing marked is right
            else
                control<QPushButton>(f, "Button3").click();
            if (k + 1 < c.order.size())
                control<QPushButton>(f, "BDalej").click();
        }
        EXPECT_TRUE(f.review()->empty());
        EXPECT_TRUE(control<QLabel>(f, "InfoText").isVisible());
        EXPECT_EQ(control<QLabel>(f, "InfoText").text(), QString::fromUtf8(c.done));
        EXPECT_EQ(place.text(), QStringLiteral("3 z 3"));
    }
    f.setReview(std::nullopt);
    f.hide();
    f.show();
    EXPECT_FALSE(place.isVisible());
}

// WCAG's relative luminance of a colour and the contrast ratio of two.
double luminance(QColor colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The share of the pixels in the band `from`..`to` pixels outside `place` that
// differ at least 3:1 between the two pictures of the window.
double shareStandingOut(const QImage& focused, const QImage& unfocused, QRect place, int from, int to)
{
    int all = 0;
    int standing = 0;
    const QRect outer = place.adjusted(-to, -to, to, to);
    const QRect inner = place.adjusted(-from + 1, -from + 1, from - 1, from - 1);
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (inner.contains(x, y) || !focused.rect().contains(x, y))
                continue;
            ++all;
            if (contrast(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3.0)
                ++standing;
        }
    }
    return all ? double(standing) / all : 0.0;
}

// Every control the keyboard reaches shows where the focus is, plainly: a band at
// least two pixels wide all round that stands out 3:1 from what the control's
// surroundings show without the focus. A mouse click takes the ring away again,
// and a window opened and used by mouse looks as it always did.
TEST_F(LearningWindowTest, KeyboardFocusIsPlainlyVisible)
{
    TForm4& f = openFixture();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    const auto grab = [&f] {
        QApplication::processEvents();
        return f.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The keys that reach a control: Tab, and the lists' own keys.
    const auto reach = [&f](const char* name) {
        QWidget& c = control<QWidget>(f, name);
        const std::map<std::string, Qt::Key> listKeys {{"ComboBox1", Qt::Key_G}, {"ComboBox2", Qt::Key_N}};
        if (const auto key = listKeys.find(name); key != listKeys.end()) {
            QTest::keyClick(QApplication::focusWidget(), key->second, Qt::ControlModifier);
            static_cast<QComboBox&>(c).hidePopup();
            // The window takes the focus back from the closed list, as the
            // window system gives it.
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        }
        for (int presses = 0; presses < 20 && !c.hasFocus(); ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return c.hasFocus();
    };
    const auto expectRing = [&](const QImage& unfocused, const char* name) {
        QWidget& c = control<QWidget>(f, name);
        ASSERT_TRUE(reach(name)) << name;
        const QImage focused = grab();
        const QRect place(c.mapTo(&f, QPoint(0, 0)), c.size());
        // Either band does, whatever lies behind: the light one on the window's
        // dark blue, the dark one on light surroundings.
        const double light = shareStandingOut(focused, unfocused, place, 3, 4);
        const double dark = shareStandingOut(focused, unfocused, place, 1, 2);
        EXPECT_GE(std::max(light, dark), 0.95) << name << ": light " << light << ", dark " << dark;
    };

    // Opened: the focus is on "Dalej >>", but no key has moved it, so no ring.
    EXPECT_TRUE(control<QPushButton>(f, "BDalej").hasFocus());
    EXPECT_EQ(focusRingPixels(grab()), 0);
    // Nor when "Dalej >>" greys out on the last question and Qt moves the focus on.
    f.ShowLearningQuestion(7);
    control<QPushButton>(f, "BDalej").setFocus(Qt::MouseFocusReason);
    control<QPushButton>(f, "BDalej").click();
    EXPECT_FALSE(control<QPushButton>(f, "BDalej").hasFocus());
    EXPECT_EQ(focusRingPixels(grab()), 0);

    f.ShowLearningQuestion(2);
    control<QPushButton>(f, "BDalej").setFocus(Qt::MouseFocusReason);
    const QImage atTwo = grab();
    for (const char* name : {"BCofnij", "BDalej"})
        expectRing(atTwo, name);

    f.ShowLearningQuestion(1);
    mark(f, "AB");
    control<QPushButton>(f, "Button3").click();
    // A click elsewhere takes the ring away.
    control<QPushButton>(f, "Button3").setFocus(Qt::MouseFocusReason);
    control<QPushButton>(f, "BDalej").setFocus(Qt::MouseFocusReason);
    const QImage checked = grab();
    EXPECT_EQ(focusRingPixels(checked), 0);
    for (const char* name :
         {"Button3", "BObjasnienie", "Image3", "Image2", "SearchEdit", "FilterList", "ComboBox1", "ComboBox2"})
        expectRing(checked, name);

    // Clicked: the ring goes, and the window shows as before.
    control<QPushButton>(f, "BDalej").setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(grab(), checked);
}

// The learning mode started from the main window of the whole program.
class LearningSessionTest : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
};

// The main window's learning image: the learning state starts afresh at question 1
// after an earlier opening left a checked question, the main window is hidden while
// the learning window runs, shown again afterwards.
TEST_F(LearningSessionTest, MainWindowOpensLearningModally)
{
    writeDatabase(programDir + QStringLiteral("baza.db"), sampleDatabaseIni(5));
    ASSERT_TRUE(startWholeProgram());
    TForm4* learning = program->learning()->window();
    const LearningState& state = program->learning()->state();
    modal.on(QStringLiteral("Form4"), [&](QDialog&) {
        learning->ShowLearningQuestion(5);
        learning->ToggleLearningAnswer('A');
        learning->CheckLearningAnswer();
        learning->Image2Click();  // answered Yes
        return 0;
    });
    form->Image3Click();
    ASSERT_TRUE(state.AnswersLocked);
    ASSERT_EQ(state.CurrentQuestion, 5);

    bool checked = false;
    modal.on(QStringLiteral("Form4"), [&](QDialog&) {
        checked = true;
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(learning->isVisible());
        EXPECT_FALSE(state.AnswersLocked);
        EXPECT_EQ(state.LearningAnswer, 0);
        EXPECT_EQ(state.CurrentQuestion, 1);
        learning->Image2Click();  // answered Yes
        return 0;
    });
    form->Image3Click();

    EXPECT_TRUE(checked);
    EXPECT_EQ(modal.opened, QStringList({QStringLiteral("Form4"), QStringLiteral("Form4")}));
    EXPECT_FALSE(learning->isVisible());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(LearningSessionTest, QuestionListFollowsTheLoadedCount)
{
    QString ini = QStringLiteral("[config]\ndb_ver=2\nl_pytania=600\ne_teoretyczny=1\ne_praktyczny=100\n"
                                 "i_instrukcja=200\np_techniczne=300\nr_drogowy=400\nznaki=500\n");
    for (int n = 1; n <= 600; ++n)
        ini += QStringLiteral("[%1]\nq=Pytanie %1\na=A\nb=B\nc=C\naa=a\n").arg(n);
    writeDatabase(programDir + QStringLiteral("baza.db"), ini);
    ASSERT_TRUE(startWholeProgram());
    const TForm4* learning = program->learning()->window();
    ASSERT_EQ(control<QComboBox>(*learning, "ComboBox2").count(), 600);
    EXPECT_EQ(control<QComboBox>(*learning, "ComboBox2").itemText(0), QStringLiteral("Pytanie 1"));
    EXPECT_EQ(control<QComboBox>(*learning, "ComboBox2").itemText(599), QStringLiteral("Pytanie 600"));
    EXPECT_EQ(control<QComboBox>(*learning, "ComboBox2").currentIndex(), 0);
}

}  // namespace
