// The question report as the test and learning windows open it.
#include "windows/online/TForm5.h"

#include "base/QuestionDatabase.h"
#include "base/WorkingCopy.h"
#include "model/LearningRules.h"
#include "model/TestRules.h"
#include "support/FindControl.h"
#include "support/LocalServer.h"
#include "support/ProgramSandbox.h"
#include "support/ReportWindows.h"
#include "support/TestFiles.h"
#include "windows/exam/TForm2.h"
#include "windows/learning/TForm4.h"
#include "windows/online/ErrorReport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace qm;
using namespace qm::test;

namespace {

// The test window (TForm2) and the learning window (TForm4) share one ErrorReport. Each must open
// its window locked on the current question. A sent report must reach script_bug.php with that
// number in its n parameter.
class ReportFromModes : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The handler runs on the server's thread, so sentNumbers is guarded by the mutex. Each
        // request appends its n parameter.
        server.get("/script_bug.php", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            sentNumbers.push_back(request.get_param_value("n"));
            response.set_content("OK", "text/plain");
        });
        server.start();

        // A working copy is made from the sample database and loaded. facts is then filled from
        // the loaded bank, so the windows see the same counts a started program would.
        const QString db = writeDatabase(dir.filePath("baza.db"), sampleDatabaseIni(5));
        facts.DatabasePath = db;
        facts.WorkingCopyPath = dir.filePath("e_database.dbx");
        WriteWorkingCopy(db, facts.WorkingCopyPath);
        bank = QuestionBank::load(facts.WorkingCopyPath);
        facts.QuestionCount = bank.questionCount();
        facts.GroupStarts = bank.groupStarts();
        facts.InstallationId = "ID";
        facts.SoftwareVersion = 2046;

        context.settings.serverUrl = server.url();
    }

    // A copy is returned under the lock, so the test thread never reads while the server thread
    // appends.
    std::vector<std::string> numbersSent()
    {
        std::lock_guard lock(mutex);
        return sentNumbers;
    }

    // Checks the locked question report and sends a text from it.
    void expectLockedAndSend(TForm5& f, const QString& number)
    {
        EXPECT_TRUE(f.isVisible());
        // Index 1 and a disabled Edit1 holding the number are the locked state. After the report
        // closes it goes back to index 0, enabled, with Edit1 hidden.
        EXPECT_EQ(control<QComboBox>(f, "ComboBox1").currentIndex(), 1);
        EXPECT_FALSE(control<QComboBox>(f, "ComboBox1").isEnabled());
        EXPECT_EQ(control<QLineEdit>(f, "Edit1").text(), number);
        EXPECT_FALSE(control<QLineEdit>(f, "Edit1").isEnabled());
        EXPECT_FALSE(control<QLineEdit>(f, "Edit1").isHidden());
        EXPECT_FALSE(control<QLabel>(f, "Label4").isHidden());
        // A message is filled in before Button1Click sends the report, and settle lets the request
        // finish before numbersSent is read.
        control<QPlainTextEdit>(f, "Memo1").setPlainText("Odpowiedź jest niepełna.");
        f.Button1Click();
        settle();
    }

    std::mutex mutex;
    std::vector<std::string> sentNumbers;
    TestState testState;
    LearningState learningState;
    ErrorReport errorReport {context, facts};
    // report is a reference into errorReport, so it must stay declared after errorReport; members
    // are initialised in declaration order.
    TForm5& report = windowOf(errorReport);
};

TEST_F(ReportFromModes, TestWindowReportsTheQuestionOnShow)
{
    // Positions 1 to 20 hold questions 29 down to 10, so after one BDalejClick position 2 shows
    // 28.
    for (int p = 1; p <= 20; ++p)
        testState.TestQuestions[static_cast<size_t>(p)] = 30 - p;
    TForm2 test(context, testState, facts, bank, errorReport);
    test.FormShow();
    test.BDalejClick();  // position 2: question 28

    bool opened = false;
    modal.on(QStringLiteral("Form5"), [&](QDialog& window) {
        auto& f = static_cast<TForm5&>(window);
        opened = true;
        expectLockedAndSend(f, "28");
        return f.result();
    });
    test.Image3Click();
    control<QTimer>(test, "Timer1").stop();

    EXPECT_TRUE(opened);
    EXPECT_EQ(numbersSent(), std::vector<std::string> {"28"});
    // Once closed, the shared report is hidden and unlocked again, ready for the next window.
    EXPECT_FALSE(report.isVisible());
    EXPECT_EQ(control<QComboBox>(report, "ComboBox1").currentIndex(), 0);
    EXPECT_TRUE(control<QComboBox>(report, "ComboBox1").isEnabled());
}

TEST_F(ReportFromModes, TimeRunningOutBehindTheReportShowsTheVerdict)
{
    // Here each position p holds question p.
    for (int p = 1; p <= 20; ++p)
        testState.TestQuestions[static_cast<size_t>(p)] = p;
    TForm2 test(context, testState, facts, bank, errorReport);
    test.FormShow();
    // Two seconds left with a 5 ms tick makes the time run out within a few ticks, while the
    // report is still open.
    testState.SecondsLeft = 2;
    control<QTimer>(test, "Timer1").setInterval(5);

    modal.on(QStringLiteral("Form5"), [&](QDialog& window) {
        auto& f = static_cast<TForm5&>(window);
        // The clock keeps running while the report is open, here in a nested
        // event loop as in the modal one, until the test ends itself.
        QSignalSpy ticks(&control<QTimer>(test, "Timer1"), &QTimer::timeout);
        // Each wait allows up to 5 s for a tick and stops once the timer is no longer active,
        // which happens when the test ends itself.
        while (control<QTimer>(test, "Timer1").isActive() && ticks.wait(5000)) {}
        EXPECT_TRUE(testState.AnswersLocked);
        EXPECT_TRUE(f.isVisible());  // the report stays open over the evaluated test
        // Closing with Button2 sends nothing, which is why numbersSent stays empty.
        f.Button2Click();
        return f.result();
    });
    test.Image3Click();

    EXPECT_FALSE(control<QTimer>(test, "Timer1").isActive());
    EXPECT_EQ(testState.SecondsLeft, 0);
    // Nothing answered: every question is wrong.
    EXPECT_EQ(control<QLabel>(test, "Podsumowanie1").text(), kFailedVerdict);
    EXPECT_TRUE(numbersSent().empty());
}

TEST_F(ReportFromModes, LearningWindowReportsTheCurrentQuestion)
{
    TForm4 learning(context, learningState, facts, bank, errorReport);
    learning.FormShow();
    learning.ShowLearningQuestion(7);

    bool opened = false;
    modal.on(QStringLiteral("Form5"), [&](QDialog& window) {
        auto& f = static_cast<TForm5&>(window);
        opened = true;
        expectLockedAndSend(f, "7");
        return f.result();
    });
    learning.Image3Click();

    EXPECT_TRUE(opened);
    EXPECT_EQ(numbersSent(), std::vector<std::string> {"7"});
    // Reporting does not move the learning window off question 7.
    EXPECT_EQ(control<QLabel>(learning, "InfoBox").text(), QStringLiteral("7"));
    // On close, Edit1 is reset to "0" and hidden, undoing the lock.
    EXPECT_EQ(control<QLineEdit>(report, "Edit1").text(), QStringLiteral("0"));
    EXPECT_TRUE(control<QLineEdit>(report, "Edit1").isHidden());
}

}  // namespace
