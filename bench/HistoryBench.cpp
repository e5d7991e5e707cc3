// Speed of the results history, on a real file in a temporary folder.
//
// Goals: recording a test (one transaction) takes at most 5 ms, the first one of a
// run, which checks the whole file first, well under 200 ms; opening the
// results window with 10,000 recorded tests, that is opening the file and loading
// everything the window shows, takes well under 200 ms. The history used is the
// worst case for the window: 10,000 tests (200,000 answers) and 20,000 checks, all
// under the current database version, so every statistic covers all of them.
// Recording it takes half a minute (fill_s): every record is its own transaction,
// as in the program.
#include "SampleHistory.h"

#include "model/HistoryStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

using namespace qm::bench;

struct History {
    QTemporaryDir dir;
    QString path;
    double fillSeconds = 0;
};

History& history()
{
    static History h = [] {
        History made;
        made.path = made.dir.filePath(qm::kHistoryFileName);
        QElapsedTimer timer;
        timer.start();
        qm::HistoryStore store(made.path);
        if (!fillSampleHistory(store))
            std::abort();
        made.fillSeconds = timer.nsecsElapsed() / 1e9;
        return made;
    }();
    return h;
}

// A copy of the history for the benchmarks that add to it, so that the results
// window always finds exactly 10,000 tests.
QString copyOfHistory(const QString& name)
{
    History& h = history();
    const QString copy = h.dir.filePath(name);
    QFile::remove(copy);
    if (!QFile::copy(h.path, copy))
        std::abort();
    return copy;
}

// The end of a test: one transaction in the program's open history.
void BM_RecordTest(benchmark::State& state)
{
    History& h = history();
    qm::HistoryStore store(copyOfHistory(QStringLiteral("tests.db")));
    std::mt19937 random(46);
    const qm::TestRecord test = sampleTest(random, kSampleFirstStart + qint64(kSampleTests) * 86'400);
    store.questionTallies(-1);  // the file is open before the clock runs, as in the program
    for (auto _ : state) {
        if (!store.recordTest(test))
            state.SkipWithError("recording failed");
    }
    state.counters["fill_s"] = h.fillSeconds;
}
BENCHMARK(BM_RecordTest)->Unit(benchmark::kMillisecond);

// One check in the learning window.
void BM_RecordCheck(benchmark::State& state)
{
    qm::HistoryStore store(copyOfHistory(QStringLiteral("checks.db")));
    const qm::CheckRecord check {QDateTime::fromSecsSinceEpoch(kSampleFirstStart), kSampleVersion, 17, false,
                                 qm::bench::sampleFingerprint(17)};
    store.questionTallies(-1);
    for (auto _ : state) {
        if (!store.recordCheck(check))
            state.SkipWithError("recording failed");
    }
}
BENCHMARK(BM_RecordCheck)->Unit(benchmark::kMillisecond);

// The first record of a run: the file opened afresh and checked whole (every page
// read once, before anything is written into it), then the test recorded. Paid once
// per run, as the first test or the first check in the learning window ends; the
// difference to BM_OpenHistory plus BM_RecordTest is the check. The copy is in the
// page cache, as a file the program used a moment ago is.
void BM_FirstRecordOfARun(benchmark::State& state)
{
    std::mt19937 random(47);
    const qm::TestRecord test = sampleTest(random, kSampleFirstStart + qint64(kSampleTests) * 86'400);
    qint64 bytes = 0;
    std::optional<qm::HistoryStore> store;
    for (auto _ : state) {
        state.PauseTiming();
        store.reset();  // its closing writes the log into the file: not part of the record
        const QString copy = copyOfHistory(QStringLiteral("first.db"));
        bytes = QFile(copy).size();
        state.ResumeTiming();
        store.emplace(copy);
        if (!store->recordTest(test))
            state.SkipWithError("recording failed");
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_FirstRecordOfARun)->Unit(benchmark::kMillisecond);

// What the program pays at the first use of the history: opening the file and
// checking its schema version (a query that finds nothing).
void BM_OpenHistory(benchmark::State& state)
{
    History& h = history();
    for (auto _ : state) {
        qm::HistoryStore store(h.path);
        if (!store.questionTallies(-1).empty() || store.isDisabled())
            state.SkipWithError("unexpected answer");
    }
}
BENCHMARK(BM_OpenHistory)->Unit(benchmark::kMillisecond);

// Opening the results window: a history opened afresh, then the list of all tests,
// the chart, the group rates, the most-often-wrong list and the review.
void BM_OpenResultsWindow(benchmark::State& state)
{
    History& h = history();
    size_t tests = 0;
    for (auto _ : state) {
        qm::HistoryStore store(h.path);
        const qm::ResultsOverview overview = store.resultsOverview(kSampleVersion, kSampleGroupStarts);
        tests = overview.tests.size();
        if (tests < kSampleTests || overview.mostOftenWrong.size() != qm::kMostOftenWrongCount)
            state.SkipWithError("the history is not what was recorded");
        benchmark::DoNotOptimize(overview);
    }
    state.counters["tests"] = static_cast<double>(tests);
}
BENCHMARK(BM_OpenResultsWindow)->Unit(benchmark::kMillisecond);

}  // namespace
