// Opening the results window over a history of 10,000 tests, as the user does it
// the first time in a run: the history file opened afresh, the window made,
// everything it shows loaded, the table, the charts and the lists filled, the
// window shown and painted once.
//
// Goal: at most 200 ms. The history is the sample of SampleHistory.h (recorded
// once into the build folder; the first run takes half a minute more).
#include "SampleHistory.h"
#include "WindowBench.h"

#include "base/QuestionBank.h"
#include "model/HistoryStore.h"
#include "model/StartupFacts.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/learning/LearningSession.h"
#include "windows/main/AppContext.h"
#include "windows/online/ErrorReport.h"
#include "windows/results/ResultsSession.h"
#include "windows/results/TForm6.h"
#include "windows/results/TestTableModel.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qm::bench;

// Shows the window, paints it once and closes it, as the first frame the user sees.
class PaintOnce final : public qm::ModalWindows {
public:
    int run(QDialog& window, QWidget*) override
    {
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
        window.hide();
        return QDialog::Rejected;
    }
};

void BM_OpenResultsWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(qm::kHistoryFileName);
    if (!copySampleHistory(path)) {
        state.SkipWithError("the sample history could not be made");
        return;
    }

    qm::bench::AnswerOk dialogs;
    PaintOnce modal;
    qm::bench::NoWaitSystem system;
    qm::NetworkService network;
    qm::AppContext context(qm::Settings {}, dialogs, modal, system, network, nullptr);
    qm::StartupFacts main;
    main.DatabaseVersion = kSampleVersion;
    main.GroupStarts = kSampleGroupStarts;
    main.QuestionCount = kSampleQuestionCount;
    qm::ErrorReport reports(context, main);
    // The results window reads no question: an empty bank will do.
    const qm::QuestionBank bank;
    qm::LearningSession learning(context, main, bank, reports);
    QWidget mainWindow;

    int rows = 0;
    for (auto _ : state) {
        // The first opening in a run of the program: the history file is opened
        // afresh and the window is made.
        qm::HistoryStore history(path);
        context.history = &history;
        qm::ResultsSession results(context, main, bank, learning);
        results.run(mainWindow);
        rows = results.window().tests()->rowCount();
        context.history = nullptr;
    }
    if (rows != kSampleTests)
        state.SkipWithError("the window does not list every test");
    state.counters["tests"] = rows;
}
BENCHMARK(BM_OpenResultsWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return qm::bench::runWindowBenchmarks(argc, argv);
}
