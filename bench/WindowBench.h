#pragma once

#include "widgets/Dialogs.h"
#include "widgets/System.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace qm::bench {

// What a benchmark of the program's windows needs: quiet seams (no waits, no
// browser, every message box answered at once, a program that tries to end is an
// error) and an entry on the offscreen platform.
class NoWaitSystem final : public System {
public:
    void sleepMs(int) override {}
    void exitProcess(int) override { throw std::runtime_error("the program ended during the benchmark"); }
    bool openUrl(const QString&) override { return true; }
    void processEvents() override { QCoreApplication::processEvents(); }
};

class AnswerOk final : public Dialogs {
public:
    DialogAnswer show(const DialogRequest&) override { return DialogAnswer::Ok; }
    void closeQuestions(QWidget*) override {}
};

// The whole main() of such a benchmark.
inline int runWindowBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qm::bench
