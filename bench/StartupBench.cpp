// Start-up of the program to a shown main window, without the splash's own waits
// (the splash adds 940 ms by design): splash, main window with its whole start-up
// (working copy, database version, status report against a closed port,
// configuration), the other three windows, the main window shown and painted.
#include "windows/main/AppContext.h"
#include "windows/main/TForm1.h"
#include "windows/main/TSplash.h"
#include "windows/learning/TForm4.h"
#include "windows/online/TForm5.h"
#include "widgets/Dialogs.h"
#include "widgets/System.h"
#include "windows/test/TForm2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

class NoWaitSystem final : public qm::System {
public:
    void sleepMs(int) override {}
    void exitProcess(int) override { throw std::runtime_error("the program ended during start-up"); }
    bool openUrl(const QString&) override { return true; }
    void processEvents() override { QCoreApplication::processEvents(); }
};

class AnswerOk final : public qm::Dialogs {
public:
    qm::DialogAnswer show(const qm::DialogRequest&) override { return qm::DialogAnswer::Ok; }
};

void BM_StartupToMainWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString programDir = dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
    QDir().mkpath(programDir);
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    QFile::copy(QStringLiteral(QUIZMARO_DEMO_DATABASE), programDir + QStringLiteral("baza.db"));

    NoWaitSystem system;
    AnswerOk dialogs;
    for (auto _ : state) {
        qm::AppContext context;
        context.settings.programDir = programDir;
        context.settings.tempRoot = dir.filePath(QStringLiteral("tmp"));
        context.settings.serverUrl = QStringLiteral("http://127.0.0.1:9");
        context.settings.websiteUrl = QStringLiteral("http://127.0.0.1:9");
        context.dialogs = &dialogs;
        context.system = &system;

        auto splash = std::make_unique<qm::TSplash>(system);
        splash->FormCreate();
        splash->show();
        splash->repaint();
        auto form1 = std::make_unique<qm::TForm1>(context);
        context.form1 = form1.get();
        context.state = form1.get();
        if (!form1->FormCreate(std::nullopt)) {
            state.SkipWithError("start-up failed");
            break;
        }
        auto form2 = std::make_unique<qm::TForm2>(context);
        context.form2 = form2.get();
        auto form4 = std::make_unique<qm::TForm4>(context);
        context.form4 = form4.get();
        auto form5 = std::make_unique<qm::TForm5>(context);
        context.form5 = form5.get();
        splash.reset();
        form1->show();
        form1->repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form1->QuestionCount);
    }
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
