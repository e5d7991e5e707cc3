/*
 * Tests the exam window TForm2 on a test database. It checks its controls, navigation, marking,
 * flags, scoring, clock, closing paths, error reports and pictures. SetUp gives positions 1..20
 * the questions 31..12 and hooks the error report window. It builds the window on the fixture's
 * TestState and QuestionBank, which the tests read and change directly. startTest resets the state
 * as the main window does before FormShow. mark and answerAll answer positions through the same
 * click and key handlers a user triggers, so scores follow from real marking.
 */
#include "windows/exam/TForm2.h"

#include "base/AnswerTables.h"
#include "base/IniFile.h"
#include "base/QuestionDatabase.h"
#include "model/TestMap.h"
#include "model/TestRules.h"
#include "support/FindControl.h"
#include "support/LayoutChecks.h"
#include "support/ProgramSandbox.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/PicturePanel.h"
#include "widgets/QuestionView.h"
#include "widgets/ReadOnlyMemo.h"
#include "widgets/RemarkBox.h"
#include "windows/online/ErrorReport.h"
#include "windows/online/TForm5.h"

#include <QLineEdit>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// Red is the colour of the map button on show, of marked letters and of a failed verdict. Black is
// the plain colour of each.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

class TestWindowTest : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override
    {
        // The database paths must be in facts before the bank is loaded from
        // facts.WorkingCopyPath. Worked: position 1 holds question 31 and position 20 holds
        // question 12; index 0 is not used here.
        db.fillPaths(facts);
        // Position p holds regular question 32 - p, so positions and numbers differ.
        for (int p = 1; p <= 20; ++p)
            state.TestQuestions[static_cast<size_t>(p)] = 32 - p;
        // The report window must exist before the hook reads its Edit1 field. The Form5 hook
        // appends that field's text to reports and returns 0, so tests can see which question
        // number a report was opened for.
        errorReport.createWindow();
        // The report window records the question it was opened for.
        modal.on(QStringLiteral("Form5"), [this](QDialog&) {
            reports.append(control<QLineEdit>(*errorReport.window(), "Edit1").text());
            return 0;
        });
        bank = QuestionBank::load(facts.WorkingCopyPath);
        // The window works on this fixture's state and bank. Tests therefore read its effects from
        // state, and a bank replaced later is the one it shows.
        testWindow = std::make_unique<TForm2>(context, state, facts, bank, errorReport);
    }

    void TearDown() override
    {
        // The clock is stopped before the fixture's members go away, so no tick reaches the window
        // after the checks.
        if (testWindow)
            control<QTimer>(*testWindow, "Timer1").stop();
    }

    // A new test as the main window starts it, without the modal show.
    void startTest()
    {
        // Old labels and verdicts are cleared first. Then answers, flags, error count and lock are
        // reset before FormShow, because FormShow shows position 1 from this state, sets 1800
        // seconds and starts the clock.
        testWindow->ClearResults();
        state.TestAnswers.fill(0);
        state.Flagged.fill(false);
        state.ErrorCount = 0;
        state.AnswersLocked = false;
        testWindow->FormShow();
    }

    // The database question number at position p, e.g. 29 at position 3.
    int number(int p) const { return state.TestQuestions[static_cast<size_t>(p)]; }
    int answer(int p) const { return state.TestAnswers[static_cast<size_t>(p)]; }

    // Marks a code on position p the way a user does: go there, press the letters.
    void mark(int p, int code)
    {
        // Go to the position, then press each letter of its label in lower case. Worked: code 5
        // labels as "A_C", so 'a' and 'c' are pressed and the underscore is skipped.
        testWindow->PClick(p);
        const QString letters = AnswerCodeLabel(code);
        for (QChar c : letters) {
            if (c != QLatin1Char('_'))
                testWindow->FormKeyPress(c.toLower());
        }
        // ASSERT_EQ in a void helper ends only this helper, so a failed mark leaves the calling
        // test running with that failure recorded.
        ASSERT_EQ(answer(p), code);
    }

    void answerAll(int wrong)
    {
        // Worked: answerAll(3) answers positions 1..3 wrong and 4..20 right, so evaluation must
        // count exactly 3 errors.
        for (int p = 1; p <= 20; ++p)
            mark(p, p <= wrong ? wrongCodeFor(number(p)) : correctCodeFor(number(p)));
    }

    // Buttons are coloured through ButtonText and labels through WindowText, so each is read from
    // that role.
    QColor buttonColour(QPushButton* b) const { return b->palette().color(QPalette::ButtonText); }
    QColor labelColour(QLabel* l) const { return l->palette().color(QPalette::WindowText); }

    TestDatabase db;
    TestState state;
    ErrorReport errorReport {context, facts};
    std::unique_ptr<TForm2> testWindow;
    QStringList reports;
};

TEST_F(TestWindowTest, WindowHasItsControlsAndLooks)
{
    // The window has a fixed 795x595 size and no frame.
    EXPECT_EQ(testWindow->size(), QSize(795, 595));
    EXPECT_TRUE(testWindow->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(testWindow->windowTitle(), QStringLiteral("Quizmaro LS - Tryb testu"));
    EXPECT_EQ(control<QLabel>(*testWindow, "CzasTitle").text(), QStringLiteral("Pozostało: "));
    EXPECT_EQ(control<QLabel>(*testWindow, "Czas").text(), QStringLiteral("00:00"));
    EXPECT_EQ(control<QLabel>(*testWindow, "Label_Pytanie").text(), QStringLiteral("Aktualne pytanie:"));
    EXPECT_EQ(control<QLabel>(*testWindow, "InfoBox").text(), QStringLiteral("NR"));
    EXPECT_EQ(control<QPushButton>(*testWindow, "BCofnij").text(), QStringLiteral("<< Cofnij"));
    EXPECT_EQ(control<QPushButton>(*testWindow, "BDalej").text(), QStringLiteral("Dalej >>"));
    EXPECT_EQ(control<QPushButton>(*testWindow, "Button3").text(), QStringLiteral("KONIEC TESTU"));
    EXPECT_TRUE(control<QPushButton>(*testWindow, "Button3").font().bold());
    EXPECT_EQ(control<QPushButton>(*testWindow, "OdpowiedzA").text(), QStringLiteral("&A"));
    EXPECT_EQ(control<ImageButton>(*testWindow, "Image3").toolTip(), QStringLiteral("W tym pytaniu występuje błąd!"));
    // The clock does not run before FormShow and ticks once a second.
    EXPECT_FALSE(control<QTimer>(*testWindow, "Timer1").isActive());
    EXPECT_EQ(control<QTimer>(*testWindow, "Timer1").interval(), 1000);
    for (int p = 1; p <= 20; ++p) {
        const auto i = static_cast<size_t>(p);
        // Map buttons are named with two-digit numbers (P01..P20) but show the bare number.
        EXPECT_EQ(control<QPushButton>(*testWindow, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))).text(),
                  QString::number(p));
        EXPECT_EQ(
            control<QPushButton>(*testWindow, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))).focusPolicy(),
            Qt::NoFocus);
        EXPECT_EQ(control<QLabel>(*testWindow, QStringLiteral("Label%1").arg(i)).text(), QStringLiteral("___"));
        EXPECT_TRUE(control<QLabel>(*testWindow, QStringLiteral("Od%1").arg(i)).text().isEmpty());
    }
    // control finds the same single object that findChild finds by name.
    EXPECT_EQ(testWindow->findChild<QPushButton*>(QStringLiteral("P07")), &control<QPushButton>(*testWindow, "P07"));
    EXPECT_EQ(testWindow->findChild<QLabel*>(QStringLiteral("Od20")), &control<QLabel>(*testWindow, "Od20"));
    EXPECT_NE(testWindow->findChild<QLabel*>(QStringLiteral("Foto")), nullptr);
    for (auto* memo : {&control<ReadOnlyMemo>(*testWindow, "Question"), &control<ReadOnlyMemo>(*testWindow, "Ans1"),
                       &control<ReadOnlyMemo>(*testWindow, "Ans2"), &control<ReadOnlyMemo>(*testWindow, "Ans3")}) {
        EXPECT_TRUE(memo->isReadOnly());
        // Question and answer memos neither take edits nor the keyboard focus.
        EXPECT_EQ(memo->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(TestWindowTest, ControlsNameWhatTheyDoForScreenReaders)
{
    const struct {
        QWidget* widget;
        const char* name;
    } cases[] = {
        {&control<ImageButton>(*testWindow, "Image2"), "Zamknij"},
        {&control<ImageButton>(*testWindow, "Image3"), "W tym pytaniu występuje błąd!"},
        {&control<QPushButton>(*testWindow, "P05"), "Pytanie 5"},
        {&control<QPushButton>(*testWindow, "P20"), "Pytanie 20"},
        {&control<QPushButton>(*testWindow, "OdpowiedzA"), "Odpowiedź A"},
        {&control<QPushButton>(*testWindow, "OdpowiedzB"), "Odpowiedź B"},
        {&control<QPushButton>(*testWindow, "OdpowiedzC"), "Odpowiedź C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.widget->accessibleName(), QString::fromUtf8(c.name)) << c.name;
    // qobject_cast checks through the meta-object that the two images really are ImageButton, not
    // only by the type control was asked for.
    EXPECT_NE(qobject_cast<ImageButton*>(&control<ImageButton>(*testWindow, "Image2")), nullptr);
    EXPECT_NE(qobject_cast<ImageButton*>(&control<ImageButton>(*testWindow, "Image3")), nullptr);
}

TEST_F(TestWindowTest, ShowingTheWindowDisplaysPositionOneAndStartsTheClock)
{
    startTest();
    EXPECT_EQ(state.CurrentQuestion, 1);
    // Position 1 holds question 32 - 1 = 31, and InfoBox shows the database number, not the
    // position.
    EXPECT_EQ(control<QLabel>(*testWindow, "InfoBox").text(), QStringLiteral("31"));  // the database number
    EXPECT_EQ(control<ReadOnlyMemo>(*testWindow, "Question").text(),
              QStringLiteral("Pytanie numer 31: która odpowiedź jest właściwa?"));
    EXPECT_EQ(control<ReadOnlyMemo>(*testWindow, "Ans1").text(), QStringLiteral("Odpowiedź A do pytania 31"));
    EXPECT_EQ(control<ReadOnlyMemo>(*testWindow, "Ans3").text(), QStringLiteral("Odpowiedź C do pytania 31"));
    EXPECT_EQ(control<PicturePanel>(*testWindow, "FotoPanel").caption(), kNoPictureText);
    // 1800 seconds is the thirty-minute limit.
    EXPECT_EQ(state.SecondsLeft, 1800);
    EXPECT_TRUE(control<QTimer>(*testWindow, "Timer1").isActive());
    // A test with no picture problems opens no dialog on start.
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(TestWindowTest, MissingQuestionShowsTheDefaults)
{
    // No question 999 exists in the test database, so position 3 falls back to
    // kMissingQuestionText, empty answers and no picture, while InfoBox still shows 999.
    state.TestQuestions[3] = 999;
    startTest();
    testWindow->PClick(3);
    EXPECT_EQ(control<ReadOnlyMemo>(*testWindow, "Question").text(), kMissingQuestionText);
    EXPECT_TRUE(control<ReadOnlyMemo>(*testWindow, "Ans1").text().isEmpty());
    EXPECT_TRUE(control<ReadOnlyMemo>(*testWindow, "Ans2").text().isEmpty());
    EXPECT_EQ(control<PicturePanel>(*testWindow, "FotoPanel").caption(), kNoPictureText);
    EXPECT_EQ(control<QLabel>(*testWindow, "InfoBox").text(), QStringLiteral("999"));
}

TEST_F(TestWindowTest, NavigationIsEnabledByPosition)
{
    startTest();
    const struct {
        int position;
        bool back;
        bool next;
    } cases[] = {{1, false, true}, {2, true, true}, {19, true, true}, {20, true, false}};
    for (const auto& c : cases) {
        testWindow->PClick(c.position);
        EXPECT_EQ(state.CurrentQuestion, c.position);
        EXPECT_EQ(control<QPushButton>(*testWindow, "BCofnij").isEnabled(), c.back) << c.position;
        EXPECT_EQ(control<QPushButton>(*testWindow, "BDalej").isEnabled(), c.next) << c.position;
        // Only the map button of the current position is red.
        for (int n = 1; n <= 20; ++n)
            EXPECT_EQ(
                buttonColour(&control<QPushButton>(*testWindow, QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')))),
                n == c.position ? kRed : kBlack);
    }
    // Never past the ends.
    testWindow->BDalejClick();
    // The loop leaves position 20 on show, so Dalej must not go to 21. Cofnij at 1 must not go to
    // 0.
    EXPECT_EQ(state.CurrentQuestion, 20);
    testWindow->PClick(1);
    testWindow->BCofnijClick();
    EXPECT_EQ(state.CurrentQuestion, 1);
    testWindow->BDalejClick();
    testWindow->BDalejClick();
    EXPECT_EQ(state.CurrentQuestion, 3);
    // Two steps from 1 reach 3, whose InfoBox shows question 29.
    EXPECT_EQ(control<QLabel>(*testWindow, "InfoBox").text(), QString::number(number(3)));
}

TEST_F(TestWindowTest, ArrowAndPageKeysMoveLikeTheButtons)
{
    startTest();
    const struct {
        Qt::Key key;
        int from;
        int to;
    } cases[] = {{Qt::Key_Right, 1, 2},  {Qt::Key_PageDown, 5, 6}, {Qt::Key_Left, 5, 4},
                 {Qt::Key_PageUp, 2, 1}, {Qt::Key_Left, 1, 1},     {Qt::Key_Right, 20, 20}};
    for (const auto& c : cases) {
        testWindow->PClick(c.from);
        QTest::keyClick(testWindow.get(), c.key);
        EXPECT_EQ(state.CurrentQuestion, c.to) << c.key << " from " << c.from;
    }
    // Also while a button holds the focus, which would otherwise take the arrows.
    testWindow->PClick(4);
    // With Button3 holding the focus, Right still moves from 4 to 5 instead of moving the focus.
    QTest::keyClick(&control<QPushButton>(*testWindow, "Button3"), Qt::Key_Right);
    EXPECT_EQ(state.CurrentQuestion, 5);
    QTest::keyClick(&control<QPushButton>(*testWindow, "BCofnij"), Qt::Key_Left);
    EXPECT_EQ(state.CurrentQuestion, 4);
    EXPECT_EQ(answer(4), 0);  // arrows are not letters
}

TEST_F(TestWindowTest, ToggleSequenceMarksAndUnmarksLetters)
{
    startTest();
    testWindow->PClick(2);
    const struct {
        char letter;
        const char* label;
    } steps[] = {{'A', "A__"}, {'A', "___"}, {'A', "A__"}, {'B', "AB_"}, {'C', "ABC"}, {'B', "A_C"}};
    for (const auto& s : steps) {
        testWindow->ToggleAnswer(s.letter);
        EXPECT_EQ(control<QLabel>(*testWindow, "Label2").text(), QString::fromLatin1(s.label)) << "after " << s.letter;
    }
    EXPECT_EQ(answer(2), 5);
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzA")), kRed);
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzB")), kBlack);
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzC")), kRed);
    // Marking changes only the label of the position on show.
    for (int p = 3; p <= 20; ++p)
        EXPECT_EQ(control<QLabel>(*testWindow, QStringLiteral("Label%1").arg(p)).text(), QStringLiteral("___"));
    EXPECT_EQ(control<QLabel>(*testWindow, "Label1").text(), QStringLiteral("___"));
    // The colours follow the position shown.
    testWindow->PClick(3);
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzA")), kBlack);
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzC")), kBlack);
    testWindow->PClick(2);
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzA")), kRed);
}

TEST_F(TestWindowTest, LetterKeysInEitherCaseAndNothingElse)
{
    startTest();
    const struct {
        char key;
        const char* label;
    } cases[] = {{'a', "A__"}, {'A', "A__"}, {'b', "_B_"}, {'B', "_B_"}, {'c', "__C"},
                 {'C', "__C"}, {'d', "___"}, {'1', "___"}, {' ', "___"}, {'x', "___"}};
    int p = 1;
    for (const auto& c : cases) {
        testWindow->PClick(p);
        QTest::keyClick(testWindow.get(), c.key);
        EXPECT_EQ(control<QLabel>(*testWindow, QStringLiteral("Label%1").arg(p)).text(), QString::fromLatin1(c.label))
            << c.key;
        ++p;
    }
    // A key typed while a button has the focus still reaches the window.
    testWindow->PClick(15);
    QTest::keyClick(&control<QPushButton>(*testWindow, "BDalej"), 'b');
    EXPECT_EQ(answer(15), 2);
    // Accelerators and clicks of the answer buttons.
    testWindow->OdpowiedzAClick();
    control<QPushButton>(*testWindow, "OdpowiedzC").click();
    EXPECT_EQ(control<QLabel>(*testWindow, "Label15").text(), QStringLiteral("ABC"));
}

TEST_F(TestWindowTest, AllCorrectPassesWithNoCorrectionShown)
{
    startTest();
    answerAll(0);
    // The recorded dialogs answer the next question with Yes.
    dialogs.scriptAnswer(DialogAnswer::Yes);
    testWindow->Button3Click();

    ASSERT_EQ(dialogs.count(), 1);
    // The end question, its title, its question icon and its Yes/No buttons are all fixed.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Jesteś pewny że chcesz już zakończyć test?"));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Quizmaro 2012"));
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Question);
    EXPECT_EQ(dialogs.last().buttons, DialogButtons::YesNo);
    // Yes evaluates at once. Answers lock, the clock stops, the pass verdict is black, and Button3
    // is both hidden and disabled so the test cannot be ended twice.
    EXPECT_TRUE(state.AnswersLocked);
    EXPECT_EQ(state.ErrorCount, 0);
    EXPECT_FALSE(control<QTimer>(*testWindow, "Timer1").isActive());
    EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie1").text(), QStringLiteral("BRAWO! EGZAMIN ZALICZONY!"));
    EXPECT_EQ(labelColour(&control<QLabel>(*testWindow, "Podsumowanie1")), kBlack);
    EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie2").text(), QStringLiteral("ILOŚĆ BŁĘDÓW: 0"));
    // With no mistakes no Od label shows a right answer.
    for (int p = 1; p <= 20; ++p)
        EXPECT_TRUE(control<QLabel>(*testWindow, QStringLiteral("Od%1").arg(p)).text().isEmpty()) << p;
    EXPECT_FALSE(control<QPushButton>(*testWindow, "Button3").isVisibleTo(testWindow.get()));
    EXPECT_FALSE(control<QPushButton>(*testWindow, "Button3").isEnabled());
}

TEST_F(TestWindowTest, ThreeWrongPassFourFail)
{
    const struct {
        int wrong;
        const char* verdict;
        QColor colour;
    } cases[] = {{3, "BRAWO! EGZAMIN ZALICZONY!", kBlack}, {4, "EGZAMIN NIE ZALICZONY!", kRed}};
    for (const auto& c : cases) {
        // Each case starts a new test, so the second case does not see the first case's locks and
        // labels.
        startTest();
        answerAll(c.wrong);
        testWindow->Button3Click();  // Yes
        EXPECT_EQ(state.ErrorCount, c.wrong);
        EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie1").text(), QString::fromUtf8(c.verdict));
        EXPECT_EQ(labelColour(&control<QLabel>(*testWindow, "Podsumowanie1")), c.colour);
        EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie2").text(),
                  QStringLiteral("ILOŚĆ BŁĘDÓW: %1").arg(c.wrong));
        for (int p = 1; p <= 20; ++p) {
            // Od shows the upper-cased key only at positions answered wrong. With 4 wrong,
            // Od1..Od4 are filled and Od5..Od20 stay empty.
            const QString expected = p <= c.wrong ? sampleAnswerKey(number(p)).toUpper() : QString();
            EXPECT_EQ(control<QLabel>(*testWindow, QStringLiteral("Od%1").arg(p)).text(), expected) << p;
        }
    }
}

TEST_F(TestWindowTest, ScoringComparesKeysExactly)
{
    // Positions 1..6 get special questions; the rest are answered right.
    const struct {
        int question;
        int code;
        bool right;
        const char* shown;
    } cases[] = {
        {1, 0, false, "XXX"},  // no key: never right
        {2, 4, false, "AB"},  // "AB" in upper case never matches
        {3, 0, true, ""},  // empty key: right when nothing is marked
        {4, 4, true, ""},  // "  ab  ": blanks dropped, AB_ matches
        {18, 1, false, "AB"},  // key "ab", A alone is wrong
        {25, 4, true, ""},  // key "ab", A and B right
    };
    // Positions 1..6 get the special questions and keep SetUp's numbers from 7 on. Codes are
    // stored in state directly, without key presses, and EvaluateTest is called without the end
    // question.
    for (size_t i = 0; i < std::size(cases); ++i)
        state.TestQuestions[i + 1] = cases[i].question;
    startTest();
    for (int p = 1; p <= 20; ++p) {
        // Code 4 is AB and code 1 is A alone; positions 7..20 get their right codes.
        const int code = p <= static_cast<int>(std::size(cases)) ? cases[static_cast<size_t>(p - 1)].code
                                                                 : correctCodeFor(number(p));
        state.TestAnswers[static_cast<size_t>(p)] = code;
    }
    testWindow->EvaluateTest();
    int wrong = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(control<QLabel>(*testWindow, QStringLiteral("Od%1").arg(i + 1)).text(),
                  QString::fromLatin1(cases[i].shown))
            << "question " << cases[i].question;
        wrong += cases[i].right ? 0 : 1;
    }
    // Questions 1, 2 and 18 are wrong, so the count must be 3.
    EXPECT_EQ(state.ErrorCount, wrong);
}

TEST_F(TestWindowTest, EndQuestionCountsUnansweredAndNoKeepsTheTestRunning)
{
    startTest();
    // Positions 16..20 stay unanswered, and the end question counts them: 5.
    for (int p = 1; p <= 15; ++p)
        mark(p, correctCodeFor(number(p)));
    dialogs.scriptAnswer(DialogAnswer::No);
    testWindow->Button3Click();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Jesteś pewny że chcesz już zakończyć test?\nLiczba pytań bez odpowiedzi: 5"));
    // No keeps the test running: no lock, clock on and no verdict.
    EXPECT_FALSE(state.AnswersLocked);
    EXPECT_TRUE(control<QTimer>(*testWindow, "Timer1").isActive());
    EXPECT_TRUE(control<QLabel>(*testWindow, "Podsumowanie1").text().isEmpty());
    testWindow->FormKeyPress(QLatin1Char('a'));
    // mark left position 15 on show, so the typed 'a' toggles A in its right code.
    EXPECT_EQ(answer(15), ToggleAnswerCode(correctCodeFor(number(15)), 'A'));
}

TEST_F(TestWindowTest, AfterEvaluationAnswersAreLockedButPagingWorks)
{
    startTest();
    mark(1, 1);
    // Evaluation locks the answers. After it, clicks, key presses and typed letters must leave
    // TestAnswers unchanged.
    testWindow->EvaluateTest();
    const auto answers = state.TestAnswers;
    testWindow->PClick(1);
    testWindow->OdpowiedzAClick();
    testWindow->OdpowiedzBClick();
    testWindow->FormKeyPress(QLatin1Char('c'));
    QTest::keyClick(testWindow.get(), 'A');
    EXPECT_EQ(state.TestAnswers, answers);
    // The mark made before evaluation still shows as "A__" with A red.
    EXPECT_EQ(control<QLabel>(*testWindow, "Label1").text(), QStringLiteral("A__"));
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzA")), kRed);
    testWindow->BDalejClick();
    EXPECT_EQ(state.CurrentQuestion, 2);
    // Paging still works after evaluation, and InfoBox follows the position.
    testWindow->PClick(17);
    EXPECT_EQ(control<QLabel>(*testWindow, "InfoBox").text(), QString::number(number(17)));
}

// "Oznacz" and the key F flag the position on show, and the map says so by a sign
// and a face as well as to screen readers; a second press takes the flag away.
TEST_F(TestWindowTest, FlagsByButtonAndKeyShowOnTheMap)
{
    startTest();
    auto& flag = control<QPushButton>(*testWindow, "BOznacz");
    EXPECT_EQ(flag.text(), QStringLiteral("Oznacz"));
    EXPECT_EQ(flag.accessibleName(), QString());  // the visible words are its name
    mark(3, 1);
    testWindow->PClick(1);
    flag.click();
    // The flag belongs to the position on show. Its button says "Usuń oznaczenie" there and
    // "Oznacz" on an unflagged position.
    EXPECT_TRUE(state.Flagged[1]);
    EXPECT_EQ(flag.text(), QStringLiteral("Usuń oznaczenie"));

    testWindow->PClick(5);
    EXPECT_EQ(flag.text(), QStringLiteral("Oznacz"));
    QTest::keyClick(testWindow.get(), Qt::Key_F);
    EXPECT_TRUE(state.Flagged[5]);
    // Shortcuts are not flags.
    QTest::keyClick(testWindow.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(testWindow.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(state.Flagged[5]);
    testWindow->PClick(7);
    testWindow->FormKeyPress(QLatin1Char('f'));
    // Each press toggles, so f then F leaves position 7 unflagged whatever the case.
    testWindow->FormKeyPress(QLatin1Char('F'));
    EXPECT_FALSE(state.Flagged[7]);
    // Flagged positions are listed in ascending order.
    EXPECT_EQ(flaggedPositions(state), (std::vector<int> {1, 5}));

    const struct {
        const char* name;
        const char* text;
        const char* description;
        bool flaggedFace, current;
    } cases[] = {
        {"P01", "1⚑", "bez odpowiedzi, oznaczone", true, false},
        {"P02", "2", "bez odpowiedzi", false, false},
        {"P03", "3", "z odpowiedzią", false, false},
        {"P05", "5⚑", "bez odpowiedzi, oznaczone", true, false},
        {"P07", "7", "bez odpowiedzi, bieżące", false, true},
    };
    // P02 is neither flagged nor on show, so its face is the plain colour to compare with.
    const QColor plainFace = control<QPushButton>(*testWindow, "P02").palette().color(QPalette::Button);
    for (const auto& c : cases) {
        auto& position = control<QPushButton>(*testWindow, c.name);
        EXPECT_EQ(position.text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(position.accessibleDescription(), QString::fromUtf8(c.description)) << c.name;
        EXPECT_EQ(position.palette().color(QPalette::Button) != plainFace, c.flaggedFace) << c.name;
        EXPECT_EQ(position.font().underline(), c.current) << c.name;
        EXPECT_EQ(buttonColour(&position), c.current ? kRed : kBlack) << c.name;
    }
    // Flagging position 3 did not touch its marked answer.
    EXPECT_EQ(control<QLabel>(*testWindow, "Label3").text(), QStringLiteral("A__"));

    testWindow->PClick(5);
    // A second press removes the flag and gives the button its plain face and number back.
    flag.click();
    EXPECT_FALSE(state.Flagged[5]);
    EXPECT_EQ(control<QPushButton>(*testWindow, "P05").text(), QStringLiteral("5"));
    EXPECT_EQ(control<QPushButton>(*testWindow, "P05").palette().color(QPalette::Button), plainFace);
}

TEST_F(TestWindowTest, EndQuestionNamesTheFlaggedPositions)
{
    startTest();
    for (int p = 1; p <= 18; ++p)
        mark(p, correctCodeFor(number(p)));
    // Flags are set at 17 and then at 3, yet the question lists "3, 17". Positions 19 and 20 are
    // the two unanswered ones.
    testWindow->PClick(17);
    testWindow->BOznaczClick();
    testWindow->PClick(3);
    testWindow->BOznaczClick();
    dialogs.scriptAnswer(DialogAnswer::No);
    testWindow->Button3Click();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Jesteś pewny że chcesz już zakończyć test?\n"
                             "Liczba pytań bez odpowiedzi: 2\n"
                             "Pytania oznaczone do powrotu: 3, 17"));
    EXPECT_FALSE(state.AnswersLocked);
}

// Flags are a note for the candidate: the questions, the clock and the score are
// what they would be without them; after the evaluation there is nothing to flag.
TEST_F(TestWindowTest, FlagsChangeNeitherQuestionsNorClockNorScore)
{
    startTest();
    answerAll(4);
    const auto questions = state.TestQuestions;
    // The score is taken before any flag, as the baseline.
    const TestScore unflagged = scoreTest(bank, state);
    // One tick makes SecondsLeft differ from the start, so a flag that touched the clock would
    // show.
    testWindow->Timer1Timer();
    const int secondsLeft = state.SecondsLeft;
    for (int p : {1, 2, 9, 20}) {
        testWindow->PClick(p);
        testWindow->BOznaczClick();
    }
    EXPECT_EQ(state.TestQuestions, questions);
    EXPECT_EQ(state.SecondsLeft, secondsLeft);
    const TestScore flagged = scoreTest(bank, state);
    EXPECT_EQ(flagged.errors, unflagged.errors);
    EXPECT_EQ(flagged.correctAnswers, unflagged.correctAnswers);

    testWindow->EvaluateTest();
    EXPECT_EQ(state.ErrorCount, 4);
    // After evaluation BOznacz is hidden. Neither the f key nor a direct BOznaczClick flags
    // anything.
    EXPECT_FALSE(control<QPushButton>(*testWindow, "BOznacz").isVisibleTo(testWindow.get()));
    testWindow->PClick(3);
    testWindow->FormKeyPress(QLatin1Char('f'));
    testWindow->BOznaczClick();
    EXPECT_FALSE(state.Flagged[3]);
}

// After the evaluation each position shows its right answers on the letters and its
// remark; before it nothing gives them away, and a new test takes them off again.
TEST_F(TestWindowTest, AfterEvaluationRightAnswersAndRemarkShow)
{
    // Position 19 holds question 13, which gets a remark.
    QString ini = testDatabaseIni();
    // Adds a remark to question 13 of the test INI and replaces the fixture's bank. The window
    // shows the remark, so it reads this bank and not a copy made earlier.
    ini.replace(QStringLiteral("[13]\n"), QStringLiteral("[13]\nuwagi=Tak stanowi przepis.\n"));
    bank = QuestionBank::fromIni(IniFile(ini.toUtf8(), IniFile::FromMemory {}));
    auto& remark = control<RemarkBox>(*testWindow, "ExpBox");
    const std::array<QPushButton*, 3> letters {&control<QPushButton>(*testWindow, "OdpowiedzA"),
                                               &control<QPushButton>(*testWindow, "OdpowiedzB"),
                                               &control<QPushButton>(*testWindow, "OdpowiedzC")};
    // Before evaluation no letter shows a tick or is described as correct.
    const auto expectLettersPlain = [&] {
        for (QPushButton* letter : letters) {
            EXPECT_FALSE(letter->text().contains(QStringLiteral("✓"))) << letter->objectName().toStdString();
            EXPECT_FALSE(letter->accessibleDescription().contains(QStringLiteral("poprawna")));
        }
    };

    startTest();
    // Positions 1..3 are wrong, so position 1 has a given answer that differs from the key.
    answerAll(3);
    testWindow->PClick(19);
    expectLettersPlain();
    EXPECT_FALSE(remark.isVisibleTo(testWindow.get()));

    testWindow->EvaluateTest();
    for (int p : {19, 1, 2, 3, 4, 5, 6, 7}) {
        testWindow->PClick(p);
        // Each letter in the upper-cased right key must show "&X ✓", and the other letters "&X".
        const QString key = AnswerKeyForCode(correctCodeFor(number(p))).toUpper();
        for (size_t i = 0; i < 3; ++i) {
            const QChar letter = QLatin1Char(static_cast<char>('A' + i));
            const bool right = key.contains(letter);
            EXPECT_EQ(letters[i]->text(),
                      right ? QStringLiteral("&") + letter + QStringLiteral(" ✓") : QStringLiteral("&") + letter)
                << "position " << p;
            EXPECT_EQ(letters[i]->accessibleDescription().contains(QStringLiteral("poprawna odpowiedź")), right);
            // The accessible name stays "Odpowiedź X" whatever the visible text becomes.
            EXPECT_EQ(letters[i]->accessibleName(), QStringLiteral("Odpowiedź ") + letter);
        }
        // Only position 19 holds the question with a remark.
        EXPECT_EQ(remark.isVisibleTo(testWindow.get()), p == 19) << "position " << p;
    }
    testWindow->PClick(19);
    // The remark box puts the caption "Uwagi dodatkowe:" on a line before the remark.
    EXPECT_EQ(remark.ExpTxt->text(), QStringLiteral("Uwagi dodatkowe:\nTak stanowi przepis."));
    // Position 1 was answered wrong: its given answer is marked and is not the right one.
    testWindow->PClick(1);
    const int given = answer(1);
    for (size_t i = 0; i < 3; ++i) {
        // Only the marked letters are checked: their description must begin with "zaznaczona".
        if (IsAnswerMarked(given, static_cast<char>('A' + i))) {
            EXPECT_TRUE(letters[i]->accessibleDescription().startsWith(QStringLiteral("zaznaczona")));
        }
    }
    expectNoOverlaps(testWindow.get(), &control<DragBackground>(*testWindow, "Image1"));

    // After evaluation the close image closes without asking. The new test must then take off the
    // ticks and the remark.
    testWindow->Image2Click();
    startTest();
    testWindow->PClick(19);
    expectLettersPlain();
    EXPECT_FALSE(remark.isVisibleTo(testWindow.get()));
}

TEST_F(TestWindowTest, ClockCountsDownAndShowsMinutesAndSeconds)
{
    startTest();
    const struct {
        int ticks;  // total since the start
        const char* text;
    } cases[] = {{1, "29:59"}, {1741, "00:59"}, {1795, "00:05"}};
    int done = 0;
    for (const auto& c : cases) {
        // done is kept across cases, so the ticks add up rather than start again.
        for (; done < c.ticks; ++done)
            testWindow->Timer1Timer();
        EXPECT_EQ(control<QLabel>(*testWindow, "Czas").text(), QString::fromLatin1(c.text));
        EXPECT_EQ(state.SecondsLeft, 1800 - c.ticks);
        EXPECT_FALSE(state.AnswersLocked);
    }
}

TEST_F(TestWindowTest, TimeRunningOutEvaluatesWithoutAsking)
{
    startTest();
    mark(1, correctCodeFor(number(1)));
    // 1800 ticks bring the clock to 0. It evaluates without a question, and the 19 unanswered
    // positions all count as errors.
    for (int i = 0; i < 1800; ++i)
        testWindow->Timer1Timer();
    EXPECT_EQ(control<QLabel>(*testWindow, "Czas").text(), QStringLiteral("00:00"));
    EXPECT_EQ(state.SecondsLeft, 0);
    EXPECT_TRUE(state.AnswersLocked);
    EXPECT_FALSE(control<QTimer>(*testWindow, "Timer1").isActive());
    EXPECT_EQ(state.ErrorCount, 19);
    EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie1").text(), QStringLiteral("EGZAMIN NIE ZALICZONY!"));
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(TestWindowTest, TimeOutDuringEndQuestionEvaluatesOnce)
{
    startTest();
    answerAll(2);
    // 1790 ticks leave 10 s. The setWhileOpen callback spends them while the end question is still
    // open.
    for (int i = 0; i < 1790; ++i)
        testWindow->Timer1Timer();
    // The last ten seconds pass while the question is open.
    dialogs.setWhileOpen([this](const DialogRequest&) {
        for (int i = 0; i < 10; ++i)
            testWindow->Timer1Timer();
    });
    dialogs.scriptAnswer(DialogAnswer::Yes);
    testWindow->Button3Click();
    // The question lost its point when the time ran out: it was closed, so the
    // verdict is not hidden behind it.
    EXPECT_EQ(dialogs.closedQuestionsOf, QList<QWidget*>({testWindow.get()}));
    EXPECT_TRUE(state.AnswersLocked);
    EXPECT_EQ(state.SecondsLeft, 0);
    // The test is evaluated only once, by the time-out, with the two wrong answers of
    // answerAll(2).
    EXPECT_EQ(state.ErrorCount, 2);  // not 4
    EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie2").text(), QStringLiteral("ILOŚĆ BŁĘDÓW: 2"));
    EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie1").text(), QStringLiteral("BRAWO! EGZAMIN ZALICZONY!"));
}

// Leaving the test: the time runs out behind the question, which closes unanswered
// and leaves the window open with its verdict.
TEST_F(TestWindowTest, TimeOutDuringTheLeaveQuestionKeepsTheVerdictOnShow)
{
    startTest();
    QSignalSpy closed(testWindow.get(), &QDialog::finished);
    // 1795 ticks leave 5 s, which run out while the leave question is open.
    for (int i = 0; i < 1795; ++i)
        testWindow->Timer1Timer();
    dialogs.setWhileOpen([this](const DialogRequest&) {
        for (int i = 0; i < 5; ++i)
            testWindow->Timer1Timer();
    });
    dialogs.scriptAnswer(DialogAnswer::Yes);
    testWindow->Image2Click();
    // The scripted Yes must not close the window: finished is not emitted and the verdict stays on
    // show.
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(state.AnswersLocked);
    EXPECT_EQ(control<QLabel>(*testWindow, "Podsumowanie1").text(), kFailedVerdict);
}

// The clock shows the whole time from the first moment, whatever the last test left.
TEST_F(TestWindowTest, ClockShowsThirtyMinutesWhenTheWindowOpens)
{
    startTest();
    for (int i = 0; i < 100; ++i)
        testWindow->Timer1Timer();
    control<QTimer>(*testWindow, "Timer1").stop();
    // Worked: 100 ticks leave 1700 s, shown as 28:20.
    ASSERT_EQ(control<QLabel>(*testWindow, "Czas").text(), QStringLiteral("28:20"));
    startTest();
    // A new test shows 30:00 before its first tick.
    EXPECT_EQ(control<QLabel>(*testWindow, "Czas").text(), QStringLiteral("30:00"));
}

TEST_F(TestWindowTest, CloseImageAsksWhileTheTestRuns)
{
    startTest();
    QSignalSpy closed(testWindow.get(), &QDialog::finished);
    // 30 ticks leave 1770 s.
    for (int i = 0; i < 30; ++i)
        testWindow->Timer1Timer();

    dialogs.scriptAnswer(DialogAnswer::No);
    testWindow->Image2Click();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Napewno chcesz przerwać egzamin?"));
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Question);
    EXPECT_EQ(dialogs.last().buttons, DialogButtons::YesNo);
    EXPECT_EQ(closed.count(), 0);
    // No keeps the window open and the clock running, and the question itself takes no time.
    EXPECT_TRUE(control<QTimer>(*testWindow, "Timer1").isActive());
    EXPECT_EQ(state.SecondsLeft, 1770);

    dialogs.scriptAnswer(DialogAnswer::Yes);
    testWindow->Image2Click();
    // Yes closes the window once and stops the clock without evaluating: answers are not locked
    // and no errors are counted.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(control<QTimer>(*testWindow, "Timer1").isActive());
    EXPECT_FALSE(state.AnswersLocked);
    EXPECT_EQ(state.ErrorCount, 0);
}

TEST_F(TestWindowTest, CloseImageAfterEvaluationClosesWithoutAsking)
{
    startTest();
    // A test already evaluated is closed at once, with no question.
    testWindow->EvaluateTest();
    QSignalSpy closed(testWindow.get(), &QDialog::finished);
    testWindow->Image2Click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(TestWindowTest, EscapeAndWindowCloseActLikeTheCloseImage)
{
    testWindow->show();  // runs FormShow: the clock starts
    ASSERT_TRUE(control<QTimer>(*testWindow, "Timer1").isActive());

    dialogs.scriptAnswer(DialogAnswer::No);
    QTest::keyClick(testWindow.get(), Qt::Key_Escape);
    EXPECT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(testWindow->isVisible());
    EXPECT_TRUE(control<QTimer>(*testWindow, "Timer1").isActive());

    dialogs.scriptAnswer(DialogAnswer::No);
    // close() returns false when the window ignores the close event, here because of the No
    // answer.
    EXPECT_FALSE(testWindow->close());  // the window manager's close, Alt+F4
    EXPECT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.last().text, kAbortTestQuestion);
    EXPECT_TRUE(testWindow->isVisible());

    dialogs.scriptAnswer(DialogAnswer::Yes);
    // A Yes to the same question lets the close go through and stops the clock.
    testWindow->close();
    EXPECT_FALSE(testWindow->isVisible());
    EXPECT_FALSE(control<QTimer>(*testWindow, "Timer1").isActive());
}

TEST_F(TestWindowTest, ErrorMarkerReportsTheQuestionShown)
{
    startTest();
    testWindow->PClick(6);
    // Both the slot and a real click open the report for position 6's question, 26, and each
    // records it.
    testWindow->Image3Click();
    control<ImageButton>(*testWindow, "Image3").click();
    EXPECT_EQ(reports, QStringList({QString::number(number(6)), QString::number(number(6))}));
    // Reporting an error does not stop the clock.
    EXPECT_TRUE(control<QTimer>(*testWindow, "Timer1").isActive());
}

TEST_F(TestWindowTest, PicturesOfEveryFormatShowCentredAndFitted)
{
    const struct {
        int question;
        QSize shown;
    } cases[] = {{7, {120, 80}}, {8, {120, 80}}, {9, {1, 1}}, {10, {120, 80}}, {11, {321, 150}}};
    // Positions 1..5 get questions 7..11, and each case gives the pixmap size that must be shown
    // for that question.
    for (size_t i = 0; i < std::size(cases); ++i)
        state.TestQuestions[i + 1] = cases[i].question;
    startTest();
    for (size_t i = 0; i < std::size(cases); ++i) {
        testWindow->PClick(static_cast<int>(i) + 1);
        EXPECT_TRUE(control<PicturePanel>(*testWindow, "FotoPanel").hasPicture()) << cases[i].question;
        // A shown picture leaves the caption empty.
        EXPECT_TRUE(control<PicturePanel>(*testWindow, "FotoPanel").caption().isEmpty());
        EXPECT_EQ(control<PicturePanel>(*testWindow, "FotoPanel").foto()->pixmap().size(), cases[i].shown)
            << cases[i].question;
        EXPECT_EQ(control<PicturePanel>(*testWindow, "FotoPanel").foto()->alignment(), Qt::AlignCenter);
    }
    // The next question without a picture clears it.
    testWindow->PClick(10);
    EXPECT_FALSE(control<PicturePanel>(*testWindow, "FotoPanel").hasPicture());
    EXPECT_EQ(control<PicturePanel>(*testWindow, "FotoPanel").caption(), kNoPictureText);
    // Every picture loaded, so no error dialog was opened.
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(TestWindowTest, BrokenPictureIsReportedOnceAndTheTestGoesOn)
{
    const struct {
        const char* name;
        int question;
        const char* file;
    } cases[] = {{"not a picture", 5, "zepsuty.jpg"}, {"missing file", 6, "obrazy/brak.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        state.TestQuestions[1] = c.question;
        state.TestQuestions[2] = 7;  // with a good picture
        // Position 1's picture fails while FormShow displays it, so the error comes during the
        // start.
        startTest();

        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Error);
        EXPECT_EQ(dialogs.last().buttons, DialogButtons::Ok);
        // The message names the full path: the program folder followed by the file.
        EXPECT_TRUE(dialogs.last().text.contains(db.programDir() + QString::fromLatin1(c.file)));
        // The display was finished and the clock started.
        EXPECT_EQ(control<QLabel>(*testWindow, "InfoBox").text(), QString::number(c.question));
        EXPECT_EQ(state.CurrentQuestion, 1);
        EXPECT_FALSE(control<QPushButton>(*testWindow, "BCofnij").isEnabled());
        EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "P01")), kRed);
        EXPECT_TRUE(control<QTimer>(*testWindow, "Timer1").isActive());
        // The failed picture neither stops the start nor costs time: the clock runs from 1800.
        EXPECT_EQ(state.SecondsLeft, 1800);
        EXPECT_EQ(control<PicturePanel>(*testWindow, "FotoPanel").caption(), kNoPictureText);
        EXPECT_FALSE(control<PicturePanel>(*testWindow, "FotoPanel").hasPicture());

        // Still usable.
        testWindow->FormKeyPress(QLatin1Char('b'));
        EXPECT_EQ(control<QLabel>(*testWindow, "Label1").text(), QStringLiteral("_B_"));
        EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzB")), kRed);
        testWindow->BDalejClick();
        EXPECT_TRUE(control<PicturePanel>(*testWindow, "FotoPanel").hasPicture());
        // Position 2's good picture shows, and no new dialog opens.
        EXPECT_EQ(dialogs.count(), 1);
        // Coming back tells again: each failing display is reported once.
        testWindow->BCofnijClick();
        EXPECT_EQ(dialogs.count(), 2);
        EXPECT_EQ(state.CurrentQuestion, 1);
        // The clock is stopped before the next case starts its own test.
        control<QTimer>(*testWindow, "Timer1").stop();
    }
}

TEST_F(TestWindowTest, NewTestClearsThePreviousResults)
{
    startTest();
    // With 5 wrong, position 1 shows its right answer in Od1 after evaluation.
    answerAll(5);
    testWindow->EvaluateTest();
    ASSERT_FALSE(control<QLabel>(*testWindow, "Od1").text().isEmpty());
    // The evaluated test is closed without a question, and a new one starts.
    testWindow->Image2Click();

    startTest();
    for (int p = 1; p <= 20; ++p) {
        EXPECT_TRUE(control<QLabel>(*testWindow, QStringLiteral("Od%1").arg(p)).text().isEmpty());
        EXPECT_EQ(control<QLabel>(*testWindow, QStringLiteral("Label%1").arg(p)).text(), QStringLiteral("___"));
    }
    // The new test has no verdict texts, and Button3 is usable again.
    EXPECT_TRUE(control<QLabel>(*testWindow, "Podsumowanie1").text().isEmpty());
    EXPECT_TRUE(control<QLabel>(*testWindow, "Podsumowanie2").text().isEmpty());
    EXPECT_TRUE(control<QPushButton>(*testWindow, "Button3").isEnabled());
    EXPECT_TRUE(control<QPushButton>(*testWindow, "Button3").isVisibleTo(testWindow.get()));
    EXPECT_EQ(buttonColour(&control<QPushButton>(*testWindow, "OdpowiedzA")), kBlack);
}

}  // namespace

namespace {

// The longest texts each label ever shows must fit it, in its own font.
TEST_F(TestWindowTest, LongestTextsFitTheirControls)
{
    // Each label must fit its longest possible text. These include five digits in InfoBox, "XXX"
    // for a question without a key, and the caption with 20 errors.
    expectTextsFit({
        {&control<QLabel>(*testWindow, "CzasTitle"), QStringLiteral("Pozostało: ")},
        {&control<QLabel>(*testWindow, "Czas"), QStringLiteral("30:00")},
        {&control<QLabel>(*testWindow, "Podsumowanie1"), kPassedVerdict},
        {&control<QLabel>(*testWindow, "Podsumowanie1"), kFailedVerdict},
        {&control<QLabel>(*testWindow, "Podsumowanie2"), kErrorCountCaption + QStringLiteral("20")},
        {&control<QLabel>(*testWindow, "Label20"), QStringLiteral("ABC")},
        {&control<QLabel>(*testWindow, "Od20"), QStringLiteral("ABC")},
        {&control<QLabel>(*testWindow, "Od1"), QStringLiteral("XXX")},
        {&control<QLabel>(*testWindow, "Label_Pytanie"), QStringLiteral("Aktualne pytanie:")},
        {&control<QLabel>(*testWindow, "InfoBox"), QStringLiteral("99999")},
        {&control<QPushButton>(*testWindow, "Button3"), QStringLiteral("KONIEC TESTU")},
        {&control<QPushButton>(*testWindow, "BCofnij"), QStringLiteral("<< Cofnij")},
        {&control<QPushButton>(*testWindow, "P20"), QStringLiteral("20")},
    });
    // Controls of the window do not overlap one another (strips hold their labels).
    expectNoOverlaps(testWindow.get(), &control<DragBackground>(*testWindow, "Image1"));

    // For a look by eye: QUIZMARO_SCREENSHOT_DIR=/some/dir saves the window as the user sees it.
    const QString shots = qEnvironmentVariable("QUIZMARO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        // For the screenshots, position 1 gets question 11 and position 2 gets question 7, both
        // with pictures. Then four wrong answers are given, and position 3 (question 29) is shown
        // and then evaluated.
        state.TestQuestions[1] = 11;
        state.TestQuestions[2] = 7;
        startTest();
        testWindow->grab().save(shots + QStringLiteral("/test-picture.png"));
        answerAll(4);
        testWindow->PClick(3);
        testWindow->grab().save(shots + QStringLiteral("/test-no-picture.png"));
        testWindow->EvaluateTest();
        testWindow->PClick(2);
        testWindow->grab().save(shots + QStringLiteral("/test-evaluated.png"));
    }
}

}  // namespace
