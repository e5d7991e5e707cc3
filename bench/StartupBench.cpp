// Start-up of the program to a shown main window, without the splash's own waits
// (the splash adds 940 ms by design): splash, main window with its whole start-up
// (working copy, database version, status report against a closed port,
// configuration), the other three windows, the main window shown with the last
// recorded test, and painted. Once without a history file (the first start), once
// with 10,000 recorded tests (/1).
#include "SampleHistory.h"
#include "WindowBench.h"

#include "model/HistoryStore.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"
#include "windows/main/Program.h"
#include "windows/main/TForm1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_StartupToMainWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString programDir = dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
    QDir().mkpath(programDir);
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    QFile::copy(QStringLiteral(QUIZMARO_DEMO_DATABASE), programDir + QStringLiteral("baza.db"));
    const QString historyPath = dir.filePath(qm::kHistoryFileName);
    if (state.range(0) == 1 && !qm::bench::copySampleHistory(historyPath)) {
        state.SkipWithError("the sample history could not be made");
        return;
    }

    qm::bench::NoWaitSystem system;
    qm::bench::AnswerOk dialogs;
    qm::QtModalWindows modal;
    qm::NetworkService network;
    for (auto _ : state) {
        qm::Settings settings;
        settings.programDir = programDir;
        settings.tempRoot = dir.filePath(QStringLiteral("tmp"));
        settings.serverUrl = QStringLiteral("http://127.0.0.1:9");
        settings.websiteUrl = QStringLiteral("http://127.0.0.1:9");
        // A new process opens the history afresh.
        qm::HistoryStore history(historyPath);
        qm::AppContext context(settings, dialogs, modal, system, network, &history);

        qm::Program program(context);
        if (!program.start(std::nullopt)) {
            state.SkipWithError("start-up failed");
            break;
        }
        program.mainWindow()->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(program.mainWindow()->facts().QuestionCount);
    }
}
BENCHMARK(BM_StartupToMainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    return qm::bench::runWindowBenchmarks(argc, argv);
}
