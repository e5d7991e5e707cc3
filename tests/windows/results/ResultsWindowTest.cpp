// The results history as the user meets it: tests and checks recorded as they
// end, the last test on the main window after a restart, the results window, the
// questions it opens, the review of one's own mistakes, clearing, and a history
// that cannot be used.
#include "windows/results/TForm6.h"

#include "base/AnswerTables.h"
#include "base/QuestionBank.h"
#include "model/HistoryStore.h"
#include "model/LearningRules.h"
#include "model/ResultsRules.h"
#include "support/FindControl.h"
#include "support/LayoutChecks.h"
#include "support/ProgramSandbox.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "widgets/Charts.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/PrintedQuestions.h"
#include "windows/exam/PastTestWindow.h"
#include "windows/exam/TForm2.h"
#include "windows/exam/TestSession.h"
#include "windows/learning/LearningSession.h"
#include "windows/learning/TForm4.h"
#include "windows/results/ResultsSession.h"
#include "windows/results/TestTableModel.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace qm;
using namespace qm::test;

namespace {

constexpr int kVersion = 7;  // sampleDatabaseIni's db_ver
const QString kPastTestWindowName = QStringLiteral("PastTest");

QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

class ResultsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        writeDatabase(programDir + QStringLiteral("baza.db"), sampleDatabaseIni(5));
        ASSERT_TRUE(startWholeProgram());
        dialogs.clear();
    }

    // The program started again: a new process finds the same history file.
    void restart()
    {
        reopenHistory();
        ASSERT_TRUE(startWholeProgram());
    }

    TForm6& results() { return program->results()->window(); }
    // The test run last, and the learning window's question on show.
    const TestState& testState() const { return program->test()->state(); }
    const LearningState& learningState() const { return program->learning()->state(); }
    TForm4& learning() { return *program->learning()->window(); }

    // A test in the test window with the first `errors` positions answered wrong,
    // ended by the user after `ticks` seconds, or broken off.
    void takeTest(int errors, bool brokenOff = false, int ticks = 65)
    {
        modal.on(QStringLiteral("Form2"), [=, this](QDialog&) {
            TForm2* window = program->test()->window();
            for (int p = 1; p <= kTestLength; ++p) {
                window->PClick(p);
                const int question = testState().TestQuestions[static_cast<size_t>(p)];
                const int code = p <= errors ? wrongCodeFor(question) : correctCodeFor(question);
                for (char letter : {'A', 'B', 'C'}) {
                    if (IsAnswerMarked(code, letter))
                        window->ToggleAnswer(letter);
                }
            }
            for (int i = 0; i < ticks; ++i)
                window->Timer1Timer();
            if (!brokenOff)
                window->Button3Click();  // Yes
            window->Image2Click();  // broken off: Yes to the question
            return 0;
        });
        form->TestButton1Click();
    }

    // Opens the results window from the main window's button; `during` acts as the user.
    void openResults(const std::function<void(TForm6&)>& during)
    {
        bool ran = false;
        modal.on(QStringLiteral("Form6"), [&](QDialog&) {
            ran = true;
            EXPECT_FALSE(form->isVisible()) << "the main window is hidden under the results window";
            during(results());
            return 0;
        });
        form->show();
        control<ImageButton>(*form, "Image9").click();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(form->isVisible());
    }

    void expectLastTestLines(const QString& timeUsed, const QString& errors, const QString& verdict)
    {
        EXPECT_EQ(control<QLabel>(*form, "Label2").text(), timeUsed);
        EXPECT_EQ(control<QLabel>(*form, "Label3").text(), errors);
        EXPECT_EQ(control<QLabel>(*form, "Label4").text(), verdict);
    }

    QString cell(int row, int column) { return results().tests()->index(row, column).data().toString(); }

    // Answers the question on show in the learning window, right or wrong, and checks it.
    void answerInLearning(bool right)
    {
        TForm4& window = learning();
        const int question = learningState().CurrentQuestion;
        const int code = right ? correctCodeFor(question) : wrongCodeFor(question);
        for (char letter : {'A', 'B', 'C'}) {
            if (IsAnswerMarked(code, letter))
                window.ToggleLearningAnswer(letter);
        }
        window.Button3Click();
    }

    void recordCheck(int question, bool right, qint64 at = 1'700'000'000)
    {
        ASSERT_TRUE(history->recordCheck(
            {QDateTime::fromSecsSinceEpoch(at), kVersion, question, right, fingerprintOf(question)}));
    }

    // The question's identity in the database in use, as the program records it.
    QByteArray fingerprintOf(int question)
    {
        return QuestionBank::load(startup().WorkingCopyPath).fingerprint(question);
    }
};

// A test with 4 errors is in the results window and on the main window, also
// after the program has started again.
TEST_F(ResultsTest, ATestWithFourErrorsIsKeptAcrossARestart)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    takeTest(4);
    const auto drawn = testState().TestQuestions;
    EXPECT_EQ(control<QLabel>(*form, "Label3").text(), QStringLiteral("Ilość błędów: 4 (Dozwolone: 3)"));
    EXPECT_EQ(dialogs.count(), 1);  // the end-of-test question, no warning

    restart();
    expectLastTestLines(QStringLiteral("Wykorzystany czas: 1m 5s."), QStringLiteral("Ilość błędów: 4 (Dozwolone: 3)"),
                        QStringLiteral("NIE ZALICZONY"));

    openResults([&](TForm6& window) {
        ASSERT_EQ(window.tests()->rowCount(), 1);
        EXPECT_EQ(cell(0, TestTableModel::Outcome), QStringLiteral("NIE ZALICZONY"));
        EXPECT_EQ(cell(0, TestTableModel::Errors), QStringLiteral("4"));
        EXPECT_EQ(cell(0, TestTableModel::TimeUsed), QStringLiteral("1 min 5 s"));
        const QDateTime started = QDateTime::fromString(cell(0, TestTableModel::Started), "dd.MM.yyyy HH:mm");
        EXPECT_GE(started.toUTC().addSecs(60), before);
        EXPECT_LE(started.toUTC(), QDateTime::currentDateTimeUtc());
        EXPECT_EQ(control<QLabel>(window, "Summary").text(),
                  QStringLiteral("Zapisane testy: 1 (zaliczone: 0, niezaliczone: 1, przerwane: 0)."));
        EXPECT_EQ(control<ErrorsChart>(window, "ErrorChart").points().size(), 1u);
    });

    // Every position went in, with what was given and what was right.
    const std::vector<TestEntry> tests = history->tests();
    ASSERT_EQ(tests.size(), 1u);
    const std::vector<TestPositionRecord> positions = history->testPositions(tests[0].id);
    ASSERT_EQ(positions.size(), 20u);
    for (int p = 1; p <= kTestLength; ++p) {
        const TestPositionRecord& position = positions[static_cast<size_t>(p - 1)];
        EXPECT_EQ(position.question, drawn[static_cast<size_t>(p)]) << p;
        EXPECT_EQ(position.expected, sampleAnswerKey(position.question)) << p;
        EXPECT_EQ(position.right, p > 4) << p;
    }
}

// Closing the main window ends the process at once, but the history's file is
// complete by then: a copy of that one file, as a backup makes, has the last test.
TEST_F(ResultsTest, TheHistoryFileAloneHasTheLastTestAfterTheProgramEnds)
{
    takeTest(4);
    form->close();
    EXPECT_EQ(system.exitCode, 0);
    const QString copy = dir.filePath(QStringLiteral("kopia/") + kHistoryFileName);
    QDir().mkpath(dir.filePath(QStringLiteral("kopia")));
    ASSERT_TRUE(QFile::copy(historyPath(), copy));
    HistoryStore backup(copy);
    const std::vector<TestEntry> tests = backup.tests();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].errors, 4);
}

// Before the first test the start-up keeps the question count; after a broken-off
// test, a restart shows the broken-off lines, and the table says "PRZERWANY".
TEST_F(ResultsTest, ABrokenOffTestIsKeptAsBrokenOff)
{
    expectLastTestLines(QStringLiteral("brak danych"), QString(), QStringLiteral("Pytań w bazie: 30"));
    takeTest(0);
    takeTest(2, true, 300);

    restart();
    expectLastTestLines(QStringLiteral("Brak danych dotyczących czasu trwania testu."), QString(),
                        QStringLiteral("TEST PRZERWANO"));
    openResults([&](TForm6& window) {
        ASSERT_EQ(window.tests()->rowCount(), 2);
        EXPECT_EQ(cell(0, TestTableModel::Outcome), QStringLiteral("PRZERWANY"));
        EXPECT_EQ(cell(0, TestTableModel::Errors), QStringLiteral("–"));
        EXPECT_EQ(cell(0, TestTableModel::TimeUsed), QStringLiteral("5 min 0 s"));
        EXPECT_EQ(cell(1, TestTableModel::Outcome), QStringLiteral("ZALICZONY"));
        // Only the evaluated test is a point of the chart.
        EXPECT_EQ(control<ErrorsChart>(window, "ErrorChart").points().size(), 1u);
    });
}

// The table is a real table for screen readers, newest first, with the time read
// out in words; the charts say in words what they show.
TEST_F(ResultsTest, TableAndChartsSpeakToScreenReaders)
{
    const auto record = [&](qint64 started, std::optional<int> errors, int version) {
        TestRecord test;
        test.started = QDateTime::fromSecsSinceEpoch(started);
        test.secondsUsed = 725;
        test.databaseVersion = version;
        test.errors = errors;
        test.outcome = !errors ? TestOutcome::BrokenOff : isPassed(*errors) ? TestOutcome::Passed : TestOutcome::Failed;
        for (int p = 1; p <= kTestLength; ++p) {
            TestPositionRecord& position = test.positions[static_cast<size_t>(p)];
            position.question = p;
            position.given = QStringLiteral("a");
            position.expected = QStringLiteral("a");
            // The earlier database's questions were other ones: they count under it only.
            if (version == kVersion)
                position.fingerprint = fingerprintOf(p);
            if (errors)
                position.right = p > *errors;
        }
        ASSERT_TRUE(history->recordTest(test));
    };
    record(1'700'000'000, 5, kVersion - 1);  // before a database update
    record(1'700'100'000, 6, kVersion);
    record(1'700'200'000, 2, kVersion);
    record(1'700'300'000, std::nullopt, kVersion);

    openResults([&](TForm6& window) {
        ASSERT_EQ(window.tests()->rowCount(), 4);
        EXPECT_EQ(cell(0, TestTableModel::Outcome), QStringLiteral("PRZERWANY"));
        EXPECT_EQ(cell(1, TestTableModel::Errors), QStringLiteral("2"));
        EXPECT_EQ(cell(3, TestTableModel::Errors), QStringLiteral("5"));
        // The test of the earlier database is in the table, greyed, and says why.
        EXPECT_TRUE(window.tests()->index(3, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("wersja 6")));
        EXPECT_FALSE(window.tests()->index(1, 0).data(Qt::ToolTipRole).isValid());

        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&control<QTableView>(window, "TestGrid"));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->role(), QAccessible::Table);
        EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Zapisane testy"));
        ASSERT_NE(table->tableInterface(), nullptr);
        EXPECT_EQ(table->tableInterface()->rowCount(), 4);
        EXPECT_EQ(table->tableInterface()->columnCount(), 4);
        QAccessibleInterface* header = table->tableInterface()->cellAt(0, TestTableModel::TimeUsed);
        ASSERT_NE(header, nullptr);
        // Qt makes the header cell anew for the caller and keeps it in no cache:
        // registered, it can be deleted again once read.
        QAccessibleInterface* headerCell = header->tableCellInterface()->columnHeaderCells().value(0);
        ASSERT_NE(headerCell, nullptr);
        const QAccessible::Id headerCellId = QAccessible::registerAccessibleInterface(headerCell);
        EXPECT_EQ(headerCell->text(QAccessible::Name), QStringLiteral("Czas"));
        QAccessible::deleteAccessibleInterface(headerCellId);
        EXPECT_EQ(header->text(QAccessible::Name), QStringLiteral("12 minut 5 sekund"));
        EXPECT_EQ(table->tableInterface()->cellAt(0, TestTableModel::Errors)->text(QAccessible::Name),
                  QStringLiteral("brak oceny"));

        // The charts cover the current database only: two evaluated tests.
        EXPECT_EQ(control<ErrorsChart>(window, "ErrorChart").accessibleName(),
                  QStringLiteral("Wykres błędów w kolejnych testach"));
        EXPECT_EQ(control<ErrorsChart>(window, "ErrorChart").accessibleDescription(),
                  QStringLiteral("Liczba błędów w ocenionych testach obecnej bazy pytań, od najstarszego: 6, 2. "
                                 "Granica zaliczenia: 3 błędy. Zaliczone: 1 z 2."));
        // The first four groups are questions 1-5, 6-10, 11-15 and 16-20.
        EXPECT_EQ(control<GroupRatesChart>(window, "GroupChart").accessibleDescription(),
                  QStringLiteral("Odsetek błędnych odpowiedzi w testach obecnej bazy pytań, według grup. "
                                 "Egzamin teoretyczny: 70% (7 błędów na 10 odpowiedzi); "
                                 "Egzamin praktyczny: 10% (1 błąd na 10 odpowiedzi); "
                                 "Inne - instrukcja: 0% (0 błędów na 10 odpowiedzi); "
                                 "Pytania techniczne: 0% (0 błędów na 10 odpowiedzi); "
                                 "Ruch drogowy: brak odpowiedzi; Znaki drogowe: brak odpowiedzi."));
        // Questions 1-5: 5 of 5 wrong in the first test, 2 of 5 in the second.
        EXPECT_TRUE(control<GroupRatesChart>(window, "GroupChart")
                        .accessibleDescription()
                        .contains(QStringLiteral("Egzamin teoretyczny: 70% (7 błędów na 10 odpowiedzi)")));
        for (QWidget* chart : std::initializer_list<QWidget*> {&control<ErrorsChart>(window, "ErrorChart"),
                                                               &control<GroupRatesChart>(window, "GroupChart")})
            EXPECT_EQ(chart->focusPolicy(), Qt::StrongFocus) << "reached with Tab";
    });
}

// The ten questions answered wrong most often, each opening in the learning
// window over the results window; the checks made there count at once.
TEST_F(ResultsTest, MostOftenWrongQuestionsOpenInTheLearningWindow)
{
    for (int question = 1; question <= 12; ++question) {
        for (int wrong = 0; wrong < question; ++wrong)
            recordCheck(question, false);
    }
    const QuestionBank bank = QuestionBank::load(startup().WorkingCopyPath);
    openResults([&](TForm6& window) {
        // Each line: the count, then as much of the question as fits; the whole
        // question in the tooltip and the description.
        const auto expectLine = [&](const char* name, const QString& count, int question) {
            const QPushButton& line = control<QPushButton>(window, name);
            const QString text = bank.question(question).q.simplified();
            EXPECT_TRUE(line.text().startsWith(count + QStringLiteral(" – "))) << line.text().toStdString();
            EXPECT_TRUE(line.text() == count + QStringLiteral(" – ") + text || line.text().endsWith(QChar(0x2026)))
                << line.text().toStdString();
            EXPECT_LE(line.fontMetrics().horizontalAdvance(line.text()), line.width()) << name;
            EXPECT_EQ(line.toolTip(), text);
            EXPECT_EQ(line.accessibleName(), line.text());
            EXPECT_TRUE(line.accessibleDescription().startsWith(text));
        };
        EXPECT_TRUE(control<QPushButton>(window, "Wrong1").isVisible());
        expectLine("Wrong1", QStringLiteral("Pytanie 12: 12 błędów na 12 odpowiedzi"), 12);
        expectLine("Wrong10", QStringLiteral("Pytanie 3: 3 błędy na 3 odpowiedzi"), 3);
        EXPECT_FALSE(control<QLabel>(window, "NoWrong").isVisible());
        EXPECT_EQ(control<QLabel>(window, "ReviewInfo").text(), QStringLiteral("Pytań do powtórki: 12"));

        bool opened = false;
        modal.on(QStringLiteral("Form4"), [&](QDialog&) {
            opened = true;
            EXPECT_EQ(control<QLabel>(learning(), "InfoBox").text(), QStringLiteral("12"));
            // Every question, as in the learning mode.
            EXPECT_EQ(control<QComboBox>(learning(), "ComboBox2").count(), 30);
            EXPECT_EQ(control<QLabel>(learning(), "MainTitle").text(), QStringLiteral("Tryb nauki"));
            EXPECT_TRUE(window.isVisible()) << "the results window stays beneath";
            answerInLearning(true);
            learning().BDalejClick();
            EXPECT_EQ(control<QLabel>(learning(), "InfoBox").text(), QStringLiteral("13"));
            return 0;
        });
        control<QPushButton>(window, "Wrong1").click();
        EXPECT_TRUE(opened);
        EXPECT_EQ(modal.owners.last(), &window);
        expectLine("Wrong1", QStringLiteral("Pytanie 12: 12 błędów na 13 odpowiedzi"), 12);
        EXPECT_EQ(control<QLabel>(window, "ReviewInfo").text(), QStringLiteral("Pytań do powtórki: 11"));
    });
    EXPECT_EQ(dialogs.count(), 0);
}

// "Powtórka błędów" walks exactly the questions answered wrong and not answered
// right since; a question checked right leaves it.
TEST_F(ResultsTest, ReviewWalksExactlyTheMistakes)
{
    takeTest(3);  // its positions 1..3 wrong
    std::vector<int> expected = {testState().TestQuestions[1], testState().TestQuestions[2],
                                 testState().TestQuestions[3]};
    // Both after the test's end, the time its answers carry (the test may have asked 29).
    recordCheck(29, false, QDateTime::currentSecsSinceEpoch() + 100);
    recordCheck(testState().TestQuestions[2], true, QDateTime::currentSecsSinceEpoch() + 100);  // answered right since
    expected.erase(expected.begin() + 1);
    expected.push_back(29);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(history->reviewQuestions(kVersion), expected);

    // The checks in the review come after all of these.
    system.clock = QDateTime::currentDateTimeUtc().addSecs(200);
    openResults([&](TForm6& window) {
        std::vector<int> walked;
        modal.on(QStringLiteral("Form4"), [&](QDialog&) {
            EXPECT_EQ(control<QLabel>(learning(), "MainTitle").text(), QStringLiteral("Powtórka błędów"));
            EXPECT_EQ(itemsOf(&control<QComboBox>(learning(), "ComboBox2")), learningQuestionItems(expected));
            EXPECT_FALSE(control<QPushButton>(learning(), "BCofnij").isEnabled());
            walked.push_back(learningState().CurrentQuestion);
            while (control<QPushButton>(learning(), "BDalej").isEnabled()) {
                learning().BDalejClick();
                walked.push_back(learningState().CurrentQuestion);
            }
            // The first mistake answered right now, the last one wrong again.
            learning().ComboBox2Change(0);
            answerInLearning(true);
            learning().ComboBox2Change(static_cast<int>(expected.size()) - 1);
            answerInLearning(false);
            return 0;
        });
        control<QPushButton>(window, "BPowtorka").click();
        EXPECT_EQ(walked, expected);
        EXPECT_EQ(control<QLabel>(window, "ReviewInfo").text(),
                  QStringLiteral("Pytań do powtórki: ") + QString::number(expected.size() - 1));
    });
    expected.erase(expected.begin());
    EXPECT_EQ(history->reviewQuestions(kVersion), expected);

    // The main window's learning image opens the plain learning mode again.
    modal.on(QStringLiteral("Form4"), [&](QDialog&) {
        EXPECT_EQ(control<QComboBox>(learning(), "ComboBox2").count(), 30);
        EXPECT_EQ(control<QComboBox>(learning(), "ComboBox1").count(), 6);
        EXPECT_EQ(control<QLabel>(learning(), "InfoBox").text(), QStringLiteral("1"));
        return 0;
    });
    form->Image3Click();
}

TEST_F(ResultsTest, ReviewWithoutMistakesSaysSo)
{
    // Wrong, then right today: the question is fresh in memory today.
    system.clock = QDateTime::currentDateTimeUtc();
    recordCheck(4, false, system.clock->toSecsSinceEpoch() - 20);
    recordCheck(4, true, system.clock->toSecsSinceEpoch() - 10);
    openResults([&](TForm6& window) {
        control<QPushButton>(window, "BPowtorka").click();
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, kNoReviewMessage);
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Information);
    });
    EXPECT_FALSE(modal.opened.contains(QStringLiteral("Form4")));
}

// The memory model decides when a mistake is learned: one right answer after it,
// days ago, has not brought the recall back to the target.
TEST_F(ResultsTest, AMistakeStaysInTheReviewUntilItsRecallIsBackAtTheTarget)
{
    system.clock = QDateTime::currentDateTimeUtc();
    const qint64 threeDaysAgo = system.clock->toSecsSinceEpoch() - 3 * 86400;
    recordCheck(4, false, threeDaysAgo);
    recordCheck(4, true, threeDaysAgo + 10);
    openResults([&](TForm6& window) {
        EXPECT_EQ(control<QLabel>(window, "ReviewInfo").text(), QStringLiteral("Pytań do powtórki: 1"));
        int shown = 0;
        modal.on(QStringLiteral("Form4"), [&](QDialog& learningWindow) {
            shown = control<QLabel>(learningWindow, "InfoBox").text().toInt();
            return 0;
        });
        control<QPushButton>(window, "BPowtorka").click();
        EXPECT_EQ(shown, 4);
    });
}

// Each check in the learning window is one record, however often it is repeated.
TEST_F(ResultsTest, EveryJudgedQuestionIsRecordedOnce)
{
    modal.on(QStringLiteral("Form4"), [&](QDialog&) {
        answerInLearning(false);  // question 1 wrong
        learning().Button3Click();  // the same verdict again
        learning().FormKeyPress(QChar('s'));  // locked: nothing
        learning().BDalejClick();
        learning().FormKeyPress(QChar('s'));  // question 2 with nothing marked: wrong
        learning().BCofnijClick();
        answerInLearning(true);  // question 1, shown again, right
        return 0;
    });
    form->Image3Click();
    const std::vector<QuestionTally> tallies = history->questionTallies(kVersion);
    ASSERT_EQ(tallies.size(), 2u);
    EXPECT_EQ(tallies[0], (QuestionTally {1, 0, 0, 2, 1, false}));
    EXPECT_EQ(tallies[1], (QuestionTally {2, 0, 0, 1, 1, true}));
}

TEST_F(ResultsTest, ClearingAsksFirst)
{
    takeTest(1);
    recordCheck(7, false);
    openResults([&](TForm6& window) {
        dialogs.scriptAnswer(DialogAnswer::No);
        control<QPushButton>(window, "BWyczysc").click();
        EXPECT_EQ(dialogs.last().text, kClearHistoryQuestion);
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Question);
        EXPECT_EQ(dialogs.last().defaultAnswer, DialogAnswer::No);  // Enter keeps the history
        EXPECT_EQ(window.tests()->rowCount(), 1);

        control<QPushButton>(window, "BWyczysc").click();  // Yes
        EXPECT_EQ(window.tests()->rowCount(), 0);
        EXPECT_EQ(control<QLabel>(window, "Summary").text(), QStringLiteral("Brak zapisanych testów."));
        EXPECT_TRUE(control<QLabel>(window, "NoWrong").isVisible());
        EXPECT_EQ(control<QLabel>(window, "ReviewInfo").text(), QStringLiteral("Pytań do powtórki: 0"));
    });
    EXPECT_TRUE(history->tests().empty());
    EXPECT_TRUE(history->reviewQuestions(kVersion).empty());
}

// "Zapisz PDF…" saves the questions to study with their right answers where the
// user says; cancelling saves nothing, a place that cannot be written says so.
TEST_F(ResultsTest, TheQuestionsToStudySaveAsAPdf)
{
    openResults([&](TForm6& window) {
        // No list yet (no answers): nothing to save.
        EXPECT_FALSE(control<QPushButton>(window, "BZapiszPdf").isEnabled());
    });

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("nauka.pdf"));
    const struct {
        const char* name;
        QString answer;
        bool saved;
        bool error;
    } cases[] = {
        {"cancelled", QString(), false, false},
        {"saved", path, true, false},
        {"a folder that is not there", folder.filePath(QStringLiteral("brak/nauka.pdf")), false, true},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        system.savePath = c.answer;
        program->results()->saveStudyPdf({1, 7});
        EXPECT_EQ(system.askedToSave.last(), QStringLiteral("Zapisz PDF…|pytania-do-nauki.pdf")) << c.name;
        EXPECT_EQ(QFile::exists(c.answer), c.saved) << c.name;
        EXPECT_EQ(dialogs.count(), c.error ? 1 : 0) << c.name;
        if (c.error) {
            EXPECT_EQ(dialogs.last().icon, DialogIcon::Error) << c.name;
        }
    }

    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    const QuestionBank bank = QuestionBank::load(startup().WorkingCopyPath);
    for (const QString& expected :
         {QStringLiteral("Pytania do nauki"), QStringLiteral("Pytanie nr 1 (Egzamin teoretyczny)"),
          bank.question(1).q.simplified(), QStringLiteral("Pytanie nr 7 (Egzamin praktyczny)"),
          bank.question(7).q.simplified(),
          QStringLiteral("Poprawna odpowiedź: ") + printedLetters(bank.answerKey(7, QString()).toUpper())})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\nin: " << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Twoja odpowiedź")));
}

// Broken-off tests and tests of an earlier database look different, and the
// legend says which is which; double-click, Enter and "Przejrzyj test" open the
// chosen test's review over the results window.
TEST_F(ResultsTest, PastTestsLookApartAndOpenFromTheTable)
{
    openResults([&](TForm6& window) {
        // No test yet: nothing to open, print or save.
        for (const char* name : {"BPrzejrzyj", "BDrukujTest", "BZapiszTest"})
            EXPECT_FALSE(control<QPushButton>(window, name).isEnabled()) << name;
    });
    takeTest(1);
    takeTest(2, true, 30);
    TestRecord earlier;
    earlier.started = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    earlier.databaseVersion = kVersion - 1;
    earlier.errors = 0;
    earlier.outcome = TestOutcome::Passed;
    for (int p = 1; p <= kTestLength; ++p)
        earlier.positions[static_cast<size_t>(p)] = {p, QStringLiteral("a"), QStringLiteral("a"), true, {}};
    ASSERT_TRUE(history->recordTest(earlier));

    QStringList titles;
    modal.on(kPastTestWindowName, [&](QDialog& review) {
        titles.append(review.windowTitle());
        EXPECT_EQ(modal.owners.last(), &results());
        return 0;
    });
    openResults([&](TForm6& window) {
        const TestTableModel& table = *window.tests();
        ASSERT_EQ(table.rowCount(), 3);
        const auto italic = [&](int row) { return table.index(row, 0).data(Qt::FontRole).value<QFont>().italic(); };
        const auto colour = [&](int row, int column) { return table.index(row, column).data(Qt::ForegroundRole); };
        // Row 0 broken off, row 1 evaluated, row 2 of the earlier database.
        EXPECT_TRUE(italic(0));
        EXPECT_FALSE(italic(1));
        EXPECT_FALSE(italic(2));
        EXPECT_FALSE(colour(0, TestTableModel::Started).isValid()) << "a broken-off test keeps the table's colour";
        EXPECT_TRUE(colour(2, TestTableModel::Started).isValid()) << "an earlier database's test is greyed";
        EXPECT_NE(colour(0, TestTableModel::Outcome), colour(2, TestTableModel::Outcome));
        EXPECT_TRUE(table.index(0, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("przerwany")));
        EXPECT_EQ(control<QLabel>(window, "TestsLegend").text(), kTestsLegendText);

        // The newest test is chosen, and its dot is not drawn (it was broken off).
        auto& grid = control<QTableView>(window, "TestGrid");
        EXPECT_EQ(grid.currentIndex().row(), 0);
        control<QPushButton>(window, "BPrzejrzyj").click();
        grid.setFocus();
        grid.setCurrentIndex(table.index(1, 0));
        QTest::keyClick(&grid, Qt::Key_Return);
        // A double click: the first click chooses the row, the second opens it.
        const QPoint row2 = grid.visualRect(table.index(2, 1)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row2);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, row2);
    });
    ASSERT_EQ(titles.size(), 3) << titles.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(titles[0].endsWith(QStringLiteral(": przerwany przed oceną"))) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].endsWith(QStringLiteral(": zaliczony, 1 błąd"))) << titles[1].toStdString();
    EXPECT_TRUE(titles[2].endsWith(QStringLiteral(": zaliczony, 0 błędów"))) << titles[2].toStdString();
}

// A test's review and the questions to study go to the printer the user picks,
// or into a PDF; a printer that fails says so.
TEST_F(ResultsTest, ATestReviewAndTheStudyListPrintAndSave)
{
    takeTest(2);
    for (int question = 1; question <= 30; ++question)
        recordCheck(question, question % 3 == 0);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    system.savePath = folder.filePath(QStringLiteral("test.pdf"));
    dialogs.clear();
    openResults([&](TForm6& window) {
        control<QPushButton>(window, "BDrukujTest").click();
        system.printOutcome = PrintOutcome::Failed;
        control<QPushButton>(window, "BDrukuj").click();
        system.printOutcome = PrintOutcome::Cancelled;
        control<QPushButton>(window, "BDrukuj").click();
        control<QPushButton>(window, "BZapiszTest").click();
    });

    ASSERT_EQ(system.printed.size(), 3u);
    const PrintedDocument& test = system.printed[0];
    EXPECT_TRUE(test.title.endsWith(QStringLiteral(": zaliczony, 2 błędy"))) << test.title.toStdString();
    ASSERT_EQ(test.questions.size(), static_cast<size_t>(kTestLength));
    for (int p = 1; p <= kTestLength; ++p) {
        const PrintedQuestion& printed = test.questions[static_cast<size_t>(p - 1)];
        const int question = testState().TestQuestions[static_cast<size_t>(p)];
        EXPECT_TRUE(printed.heading.startsWith(QStringLiteral("Pytanie %1 (nr %2").arg(p).arg(question)))
            << printed.heading.toStdString();
        ASSERT_TRUE(printed.given);
        EXPECT_EQ(*printed.given == printed.correct, p > 2) << p;
    }
    EXPECT_EQ(system.printed[1].title, QStringLiteral("Pytania do nauki"));
    // Only the failed print is reported; the cancelled one is the user's choice.
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, kPrintFailedMessage);
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Error);

    ASSERT_TRUE(system.askedToSave.last().startsWith(QStringLiteral("Zapisz PDF…|test-")));
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), system.savePath, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(pdf.contains(QStringLiteral("zaliczony, 2 błędy"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Pytanie 20 (nr"))) << pdf.toStdString();
}

TEST_F(ResultsTest, WindowLayout)
{
    for (int question = 1; question <= 10; ++question)
        recordCheck(question + 20, false);
    openResults([&](TForm6& window) {
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Quizmaro 2012 - Wyniki"));
        EXPECT_EQ(window.size(), QSize(1185, 595));
        expectTextsFit({
            {&control<QLabel>(window, "MainTitle"), control<QLabel>(window, "MainTitle").text()},
            {&control<QLabel>(window, "Label1"), control<QLabel>(window, "Label1").text()},
            {&control<QLabel>(window, "Label2"), control<QLabel>(window, "Label2").text()},
            {&control<QLabel>(window, "Label3"), control<QLabel>(window, "Label3").text()},
            {&control<QLabel>(window, "Label4"), control<QLabel>(window, "Label4").text()},
            {&control<QPushButton>(window, "BPowtorka"), kReviewButtonText},
            {&control<QPushButton>(window, "BWyczysc"), kClearHistoryButtonText},
            {&control<QLabel>(window, "ReviewInfo"), QStringLiteral("Pytań do powtórki: 9999")},
            {&control<QPushButton>(window, "Wrong1"), QStringLiteral("Pytanie 9999: 99999 błędów na 99999 odpowiedzi")},
            {&control<QLabel>(window, "Label5"), control<QLabel>(window, "Label5").text()},
            {&control<QLabel>(window, "Label6"), control<QLabel>(window, "Label6").text()},
            {&control<QLabel>(window, "Label7"), control<QLabel>(window, "Label7").text()},
            {&control<QLabel>(window, "Label8"), control<QLabel>(window, "Label8").text()},
            {&control<QLabel>(window, "Label9"), control<QLabel>(window, "Label9").text()},
            {&control<QLabel>(window, "Label10"), control<QLabel>(window, "Label10").text()},
            {&control<QLabel>(window, "Label11"), control<QLabel>(window, "Label11").text()},
            {&control<QLabel>(window, "Mastery"),
             QStringLiteral("Opanowane: 999, w nauce: 999, nowe: 999 (na podstawie 99999 odpowiedzi)")},
            {&control<QPushButton>(window, "Study1"), QStringLiteral("Pytanie 9999 (Egzamin teoretyczny)")},
            {&control<QPushButton>(window, "BZapiszPdf"), kSavePdfButtonText},
            {&control<QPushButton>(window, "BDrukuj"), kPrintButtonText},
            {&control<QPushButton>(window, "BPrzejrzyj"), kOpenTestButtonText},
            {&control<QPushButton>(window, "BDrukujTest"), kPrintButtonText},
            {&control<QPushButton>(window, "BZapiszTest"), kSavePdfButtonText},
            {&control<QLabel>(window, "TestsLegend"), kTestsLegendText},
            {&control<QLabel>(window, "Summary"),
             QStringLiteral("Zapisane testy: 9999 (zaliczone: 9999, niezaliczone: 9999, przerwane: 9999).")},
        });
        // The longest table cells fit their columns.
        const QHeaderView* columns = control<QTableView>(window, "TestGrid").horizontalHeader();
        const QFontMetrics metrics(control<QTableView>(window, "TestGrid").font());
        const struct {
            int column;
            const char* text;
        } cells[] = {{TestTableModel::Started, "28.08.2028 18:58"},
                     {TestTableModel::Outcome, "NIE ZALICZONY"},
                     {TestTableModel::Errors, "20"},
                     {TestTableModel::TimeUsed, "28 min 58 s"}};
        // The last column stretches: with a full table the scroll bar takes its share.
        const int scrollBar = control<QTableView>(window, "TestGrid").verticalScrollBar()->sizeHint().width();
        for (const auto& c : cells) {
            const int room = columns->sectionSize(c.column)
                - (c.column == TestTableModel::TimeUsed
                           && !control<QTableView>(window, "TestGrid").verticalScrollBar()->isVisible()
                       ? scrollBar
                       : 0);
            EXPECT_LT(metrics.horizontalAdvance(QString::fromUtf8(c.text)) + 8, room) << c.text;
        }
        expectNoOverlaps(&window, &control<DragBackground>(window, "Image1"));
    });
}

// A damaged history file: one warning once the main window is up, then a program
// that works without history and leaves the file as it was.
TEST_F(ProgramTest, ADamagedHistoryWarnsOnceAndTheProgramGoesOn)
{
    writeDatabase(programDir + QStringLiteral("baza.db"), sampleDatabaseIni(5));
    const QByteArray junk("To nie jest historia wyników, tylko zwykły tekst.\n");
    writeFile(historyPath(), junk);
    bool mainWindowBehind = false;
    dialogs.setWhileOpen([&](const DialogRequest&) {
        mainWindowBehind = program && program->mainWindow() && program->mainWindow()->isVisible();
    });

    ASSERT_TRUE(startWholeProgram());
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Warning);
    EXPECT_EQ(dialogs.last().text, historyWarningText({HistoryProblem::Damaged, historyPath(), {}}));
    EXPECT_TRUE(mainWindowBehind);
    EXPECT_EQ(control<QLabel>(*form, "Label4").text(), QStringLiteral("Pytań w bazie: 30"));

    // A test and a check: no second warning, nothing written.
    dialogs.clear();
    modal.on(QStringLiteral("Form2"), [&](QDialog&) {
        program->test()->window()->Button3Click();
        return 0;
    });
    form->TestButton1Click();
    modal.on(QStringLiteral("Form4"), [&](QDialog&) {
        program->learning()->window()->FormKeyPress(QChar('s'));
        return 0;
    });
    form->Image3Click();
    EXPECT_EQ(dialogs.count(), 1);  // the end-of-test question only
    EXPECT_EQ(readFile(historyPath()), junk);

    modal.on(QStringLiteral("Form6"), [&](QDialog& window) {
        TForm6& results = static_cast<TForm6&>(window);
        EXPECT_EQ(control<QLabel>(results, "Summary").text(), kHistoryUnavailableText);
        EXPECT_FALSE(control<QPushButton>(results, "BPowtorka").isEnabled());
        EXPECT_FALSE(control<QPushButton>(results, "BWyczysc").isEnabled());
        EXPECT_EQ(results.tests()->rowCount(), 0);
        return 0;
    });
    form->Image9Click();
    EXPECT_EQ(dialogs.count(), 1);
}

// A recorded test with an error count no test can have (a billion) is damage: one
// warning as the main window comes up, and a results window without the history,
// whose chart paints at once instead of drawing millions of grid lines.
TEST_F(ResultsTest, AnImpossibleValueInTheHistoryIsDamage)
{
    takeTest(4);
    const std::vector<TestEntry> recorded = history->tests();
    ASSERT_EQ(recorded.size(), 1u);
    TestRecord impossible;
    impossible.started = recorded[0].started;
    impossible.databaseVersion = kVersion;
    impossible.outcome = TestOutcome::Failed;
    impossible.errors = 1'000'000'000;
    ASSERT_TRUE(history->recordTest(impossible));
    dialogs.clear();

    restart();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, historyWarningText({HistoryProblem::Damaged, historyPath(), {}}));
    EXPECT_EQ(control<QLabel>(*form, "Label4").text(), QStringLiteral("Pytań w bazie: 30"));

    openResults([&](TForm6& window) {
        EXPECT_EQ(control<QLabel>(window, "Summary").text(), kHistoryUnavailableText);
        EXPECT_EQ(window.tests()->rowCount(), 0);
        EXPECT_TRUE(control<ErrorsChart>(window, "ErrorChart").points().empty());
        EXPECT_FALSE(window.grab().isNull());
    });
    EXPECT_EQ(dialogs.count(), 1);
}

// A history that cannot be written is told at the first record, once.
TEST_F(ProgramTest, AnUnwritableHistoryWarnsAtTheFirstRecordOnly)
{
    writeDatabase(programDir + QStringLiteral("baza.db"), sampleDatabaseIni(5));
    // A file where the data folder's parent should be: the folder cannot be made.
    writeFile(dir.filePath(QStringLiteral("dane")), QByteArray("plik"));
    ASSERT_TRUE(startWholeProgram());
    EXPECT_EQ(dialogs.count(), 0);  // reading a history that is not there is no failure

    modal.on(QStringLiteral("Form4"), [&](QDialog&) {
        TForm4* window = program->learning()->window();
        window->FormKeyPress(QChar('s'));
        EXPECT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().parent, window) << "over the learning window";
        EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("brak uprawnień do zapisu")));
        window->BDalejClick();
        window->FormKeyPress(QChar('s'));
        return 0;
    });
    form->Image3Click();
    modal.on(QStringLiteral("Form2"), [&](QDialog&) {
        program->test()->window()->Image2Click();  // broken off, Yes
        return 0;
    });
    form->TestButton1Click();
    EXPECT_EQ(dialogs.count(), 2);  // the warning and the question before breaking the test off
    EXPECT_EQ(control<QLabel>(*form, "Label4").text(), QStringLiteral("TEST PRZERWANO"));
}

}  // namespace
