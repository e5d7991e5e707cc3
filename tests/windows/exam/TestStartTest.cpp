/*
 * Runs the whole program against a test database and drives its exam window through
 * TestButton1Click, checking what the main window reports once the window closes. runTest
 * registers a handler for the modal "Form2" that records whether the window ran and whether the
 * main window was hidden at that moment, then plays the user through the `during` callback. Each
 * case then reads the fake dialogs, the test session's state and the main window's labels. SetUp
 * starts the program once per case; the group-start case restarts it for each database it writes.
 */
#include "windows/exam/TestSession.h"

#include "base/AnswerTables.h"
#include "model/TestRules.h"
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "windows/exam/TForm2.h"
#include "windows/main/TForm1.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace qm;
using namespace qm::test;

namespace {

// The whole program with a real test window; while the test window is open,
// `during` acts as the user. A window it leaves open is closed, so no test can hang.
class TestStartTest : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeDatabase(programDir + QStringLiteral("baza.db"), testDatabaseIni());
        ASSERT_TRUE(startWholeProgram());
        form2 = program->test()->window();
        // Clears the dialogs raised while the program started, so each case counts only those
        // raised by its own steps.
        dialogs.clear();
    }

    // Runs TestButton1Click with `during` as the user of the test window.
    void runTest(std::function<void()> during)
    {
        testWindowRan = false;
        leftOpen = false;
        m_during = std::move(during);
        // The handler runs in place of the modal loop; its 0 is handed back as the dialog's
        // result.
        modal.on(QStringLiteral("Form2"), [this](QDialog&) {
            testWindowRan = true;
            // Read before `during` runs, so the main window's state is the one it had when the
            // test window opened.
            mainHiddenDuringTest = !form->isVisible();
            m_during();
            // A window still visible after `during` has been neither ended nor broken off; its
            // timer is stopped so it cannot tick on, and leftOpen lets the case fail on it.
            if (form2->isVisible()) {
                control<QTimer>(*form2, "Timer1").stop();
                leftOpen = true;
            }
            return 0;
        });
        form->TestButton1Click();
    }

    // Assumes every position starts with nothing marked, since ToggleAnswer flips a letter rather
    // than setting it.
    void answerAllCorrectly()
    {
        for (int p = 1; p <= 20; ++p) {
            form2->PClick(p);
            // Positions are counted from 1, so index 0 of TestQuestions is skipped here and in the
            // draw check.
            const int code = correctCodeFor(state().TestQuestions[static_cast<size_t>(p)]);
            for (char letter : {'A', 'B', 'C'}) {
                if (IsAnswerMarked(code, letter))
                    form2->ToggleAnswer(letter);
            }
        }
    }

    // The test the test session runs or ran last.
    const TestState& state() const { return program->test()->state(); }

    TForm2* form2 = nullptr;
    bool testWindowRan = false;
    bool mainHiddenDuringTest = false;
    bool leftOpen = false;
    std::function<void()> m_during;
};

TEST_F(TestStartTest, WholeTestEndedByTheUserIsSummarisedOnTheMainWindow)
{
    // Shown first so that mainHiddenDuringTest can tell whether the test hid the main window.
    form->show();
    runTest([&] {
        EXPECT_TRUE(form2->isVisible());
        EXPECT_TRUE(control<QTimer>(*form2, "Timer1").isActive());
        // A fresh test starts with 1800 seconds, which is thirty minutes.
        EXPECT_EQ(state().SecondsLeft, 1800);
        answerAllCorrectly();
        // Each call is one timer tick; 65 ticks give the "1m 5s" of used time checked on Label2.
        for (int i = 0; i < 65; ++i)
            form2->Timer1Timer();
        form2->Button3Click();  // Yes
        EXPECT_EQ(control<QLabel>(*form2, "Podsumowanie1").text(), QStringLiteral("BRAWO! EGZAMIN ZALICZONY!"));
        form2->Image2Click();  // closes without asking
    });
    ASSERT_TRUE(testWindowRan);
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(mainHiddenDuringTest);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.count(), 1);  // only the end-of-test question

    // The draw: all regular questions, each in its group's block of positions.
    std::set<int> drawn(state().TestQuestions.begin() + 1, state().TestQuestions.end());
    EXPECT_EQ(drawn.size(), 20u);
    for (int p = 1; p <= 20; ++p) {
        const int n = state().TestQuestions[static_cast<size_t>(p)];
        // The number at position p must lie within the block of question numbers of the group that
        // owns that position.
        const GroupRange r = groupRange(startup().GroupStarts, groupOfPosition(p));
        EXPECT_TRUE(n >= r.low && n <= r.high) << "position " << p << " holds " << n;
    }

    EXPECT_EQ(control<QLabel>(*form, "Label2").text(), QStringLiteral("Wykorzystany czas: 1m 5s."));
    EXPECT_EQ(control<QLabel>(*form, "Label3").text(), QStringLiteral("Ilość błędów: 0 (Dozwolone: 3)"));
    EXPECT_EQ(control<QLabel>(*form, "Label4").text(), QStringLiteral("ZALICZONY"));
}

TEST_F(TestStartTest, TestRunningOutOfTimeReportsThirtyMinutes)
{
    runTest([&] {
        // 1800 ticks use the whole thirty minutes, so the test ends on its own: no end-of-test
        // question is asked, and all 20 unanswered positions count as errors.
        for (int i = 0; i < 1800; ++i)
            form2->Timer1Timer();
        form2->Image2Click();
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_EQ(control<QLabel>(*form, "Label2").text(), QStringLiteral("Wykorzystany czas: 30m 0s."));
    EXPECT_EQ(control<QLabel>(*form, "Label3").text(), QStringLiteral("Ilość błędów: 20 (Dozwolone: 3)"));
    EXPECT_EQ(control<QLabel>(*form, "Label4").text(), QStringLiteral("NIE ZALICZONY"));
}

TEST_F(TestStartTest, BrokenOffTestIsReportedAsSuch)
{
    runTest([&] {
        form2->ToggleAnswer('A');
        for (int i = 0; i < 100; ++i)
            form2->Timer1Timer();
        // The answer is given to the question Image2Click asks, which breaks off a test that is
        // still running.
        dialogs.scriptAnswer(DialogAnswer::Yes);
        form2->Image2Click();
    });
    EXPECT_FALSE(leftOpen);
    // A broken-off test is never evaluated: the answers stay unlocked and no errors are counted,
    // so Label3 stays empty.
    EXPECT_FALSE(state().AnswersLocked);
    EXPECT_EQ(state().ErrorCount, 0);
    EXPECT_EQ(control<QLabel>(*form, "Label2").text(), QStringLiteral("Brak danych dotyczących czasu trwania testu."));
    EXPECT_TRUE(control<QLabel>(*form, "Label3").text().isEmpty());
    EXPECT_EQ(control<QLabel>(*form, "Label4").text(), QStringLiteral("TEST PRZERWANO"));
}

TEST_F(TestStartTest, NextTestStartsCleanAfterAnEvaluatedOne)
{
    runTest([&] {
        for (int p = 1; p <= 20; ++p) {
            form2->PClick(p);
            form2->ToggleAnswer('C');
        }
        // Flags the position on show, which is 20 after the loop above; the second run then checks
        // that the P20 button has its plain "20" again.
        form2->BOznaczClick();  // position 20 flagged
        form2->Button3Click();
        form2->Image2Click();
    });
    ASSERT_TRUE(state().AnswersLocked);
    // The learning window was used in between.
    bool learningRan = false;
    // A learning session between the two tests must not leave stale state in the test window.
    modal.on(QStringLiteral("Form4"), [&](QDialog&) {
        learningRan = true;
        return 0;
    });
    form->Image3Click();
    ASSERT_TRUE(learningRan);

    runTest([&] {
        EXPECT_TRUE(form2->isVisible());  // not closed by the learning mode
        EXPECT_FALSE(state().AnswersLocked);
        EXPECT_EQ(state().ErrorCount, 0);
        for (int p = 1; p <= 20; ++p) {
            EXPECT_EQ(state().TestAnswers[static_cast<size_t>(p)], 0);
            EXPECT_FALSE(state().Flagged[static_cast<size_t>(p)]);
            // Labels are named without a leading zero, for example "Label7" and "Od7".
            EXPECT_EQ(control<QLabel>(*form2, QStringLiteral("Label%1").arg(p)).text(), QStringLiteral("___"));
            EXPECT_TRUE(control<QLabel>(*form2, QStringLiteral("Od%1").arg(p)).text().isEmpty());
        }
        EXPECT_EQ(control<QPushButton>(*form2, "P20").text(), QStringLiteral("20"));
        EXPECT_TRUE(control<QLabel>(*form2, "Podsumowanie1").text().isEmpty());
        // isVisibleTo(form2) tests the end button against its own window, whatever happens to the
        // main window.
        EXPECT_TRUE(control<QPushButton>(*form2, "Button3").isVisibleTo(form2));
        dialogs.scriptAnswer(DialogAnswer::Yes);
        form2->Image2Click();
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(control<QLabel>(*form, "Label4").text(), QStringLiteral("TEST PRZERWANO"));
}

TEST_F(TestStartTest, GroupTooSmallRefusesTheTestAndNamesTheGroup)
{
    const struct {
        const char* name;
        GroupStartArray starts;
        const char* group;
    } cases[] = {
        {"too few questions", {12, 15, 17, 22, 25, 29, 31}, "Egzamin praktyczny"},
        {"starts not ascending", {12, 15, 18, 22, 29, 25, 31}, "Ruch drogowy"},
        {"last group short", {12, 15, 18, 22, 25, 30, 31}, "Znaki drogowe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start-up's damage check lets such a database through; the test's own
        // check must stop it.
        QString ini = testDatabaseIni();
        // The search text must match testDatabaseIni word for word; otherwise replace changes
        // nothing and the ASSERT_EQ on GroupStarts fails.
        ini.replace(QStringLiteral("e_teoretyczny=12\ne_praktyczny=15\ni_instrukcja=18\np_techniczne=22\n"
                                   "r_drogowy=25\nznaki=29\n"),
                    QStringLiteral("e_teoretyczny=%1\ne_praktyczny=%2\ni_instrukcja=%3\np_techniczne=%4\n"
                                   "r_drogowy=%5\nznaki=%6\n")
                        .arg(c.starts[0])
                        .arg(c.starts[1])
                        .arg(c.starts[2])
                        .arg(c.starts[3])
                        .arg(c.starts[4])
                        .arg(c.starts[5]));
        writeDatabase(programDir + QStringLiteral("baza.db"), ini);
        ASSERT_TRUE(startWholeProgram());
        // Confirms that the start-up accepted the changed starts, so any refusal that follows
        // comes from the test's own check.
        ASSERT_EQ(startup().GroupStarts, c.starts);
        form2 = program->test()->window();
        dialogs.clear();
        // A marker text: if it is still there at the end, the refused test did not write its
        // summary over it.
        control<QLabel>(*form, "Label2").setText(QStringLiteral("brak danych"));
        // The callback stays empty, because the test window must never open.
        runTest([] {});
        EXPECT_FALSE(testWindowRan);
        EXPECT_FALSE(leftOpen);
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Warning);
        EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8(c.group))) << dialogs.last().text.toStdString();
        EXPECT_EQ(control<QLabel>(*form, "Label2").text(), QStringLiteral("brak danych"));
    }
}

}  // namespace
