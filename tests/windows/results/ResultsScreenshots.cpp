// Saves pictures of the results window and of the main window with its history
// button, over a month of recorded tests, so their look can be checked by eye:
//   results_screenshots <folder> [history file to fill]
// Run it with QT_SCALE_FACTOR=2 for the pictures of a high-density screen (their
// names then end in "@2x"). With a history file, the same month is also written
// there, for a look at the real program (XDG_DATA_HOME).
#include "base/QuestionBank.h"
#include "model/HistoryStore.h"
#include "model/TestRules.h"
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "widgets/ImageButton.h"
#include "windows/main/TForm1.h"
#include "windows/results/ResultsSession.h"
#include "windows/results/TForm6.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableView>

#include <random>

using namespace qm;

namespace {

// A month of practice: a test a day with fewer errors as the weeks go by, two
// tests broken off, one before a database update, and checks in the learning window.
// The answers carry their questions' fingerprints from `bank`, as the program's do;
// those of the older database none (its questions are no longer known).
void fillHistory(HistoryStore& store, int databaseVersion, const QuestionBank& bank)
{
    std::mt19937 random(2012);
    const QDateTime first = QDateTime(QDate(2024, 5, 6), QTime(18, 20)).toUTC();
    for (int day = 0; day < 28; ++day) {
        TestState state;
        drawTest(state, {1, 6, 11, 16, 21, 26, 30});
        const int errors = std::max(0, 9 - day / 3 + static_cast<int>(random() % 3) - 1);
        TestRecord test;
        test.started = first.addDays(day).addSecs(static_cast<qint64>(random() % 3600));
        test.secondsUsed = 900 + static_cast<int>(random() % 800);
        test.databaseVersion = day == 0 ? databaseVersion - 1 : databaseVersion;
        const bool brokenOff = day == 4 || day == 17;
        if (!brokenOff) {
            test.errors = errors;
            test.outcome = isPassed(errors) ? TestOutcome::Passed : TestOutcome::Failed;
        }
        for (int p = 1; p <= kTestLength; ++p) {
            TestPositionRecord& position = test.positions[static_cast<size_t>(p)];
            position.question = state.TestQuestions[static_cast<size_t>(p)];
            position.expected = test::sampleAnswerKey(position.question);
            if (test.databaseVersion == databaseVersion)
                position.fingerprint = bank.fingerprint(position.question);
            const bool right = p > errors;
            position.given = right ? *position.expected : QStringLiteral("a");
            if (!brokenOff)
                position.right = right;
        }
        store.recordTest(test);
        for (int c = 0; c < 4; ++c) {
            const int question = 1 + static_cast<int>(random() % 30);
            store.recordCheck({test.started.addSecs(4000 + c), databaseVersion, question, random() % 3 != 0,
                               bank.fingerprint(question)});
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();

    test::ProgramSandbox sandbox;
    test::writeDatabase(sandbox.programDir + QStringLiteral("baza.db"), test::sampleDatabaseIni(5));
    if (!sandbox.startWholeProgram())
        return 1;
    TForm1& main = *sandbox.form;
    const int version = main.facts().DatabaseVersion;
    const QString suffix = qApp->devicePixelRatio() > 1 ? QStringLiteral("@2x") : QString();
    auto save = [&](QWidget& window, const QString& name) {
        QApplication::processEvents();
        window.grab().save(out + QStringLiteral("/%1%2.png").arg(name, suffix));
    };

    TForm6& results = sandbox.program->results()->window();
    sandbox.modal.on(QStringLiteral("Form6"), [&](QDialog&) {
        save(results, QStringLiteral("results-empty"));
        return 0;
    });
    sandbox.program->results()->run(main);

    const QuestionBank& bank = sandbox.program->bank();
    fillHistory(*sandbox.history, version, bank);
    if (argc > 2) {
        HistoryStore real(QString::fromLocal8Bit(argv[2]));
        fillHistory(real, version, bank);
    }
    // The day after the month, with an exam planned a fortnight on.
    sandbox.system.clock = QDateTime(QDate(2024, 6, 3), QTime(17, 0)).toUTC();
    sandbox.history->setStudySettings({90, 20, QDate(2024, 6, 17), 15});
    main.ShowLastRecordedTest();
    main.ShowTodaysWork();
    test::control<ImageButton>(main, "Image9").setHighlighted(true);
    save(main, QStringLiteral("main-window"));
    test::control<ImageButton>(main, "Image9").setHighlighted(false);

    sandbox.modal.on(QStringLiteral("Form6"), [&](QDialog&) {
        save(results, QStringLiteral("results"));
        test::control<QTableView>(results, "TestGrid").selectRow(2);
        test::control<QPushButton>(results, "Wrong1").setFocus();
        save(results, QStringLiteral("results-focus"));
        return 0;
    });
    sandbox.program->results()->run(main);
    return 0;
}
