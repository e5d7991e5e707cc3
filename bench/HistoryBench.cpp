// Speed of the results history, on a real file in a temporary folder.
//
// Goals: recording a test (one transaction) takes at most 5 ms; opening the
// results window with 10,000 recorded tests, that is opening the file and loading
// everything the window shows, takes well under 200 ms. The history used is the
// worst case for the window: 10,000 tests (200,000 answers) and 20,000 checks, all
// under the current database version, so every statistic covers all of them.
// Recording it takes half a minute (fill_s): every record is its own transaction,
// as in the program.
#include "model/HistoryStore.h"
#include "model/TestRules.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kTests = 10'000;
constexpr int kChecks = 20'000;
constexpr int kVersion = 7;
constexpr qm::GroupStartArray kGroupStarts = {1, 101, 201, 301, 401, 501, 600};
constexpr qint64 kFirstStart = 1'700'000'000;

// A test as the test window leaves it: 20 drawn questions, about one answer in
// eight wrong, one test in twenty broken off.
qm::TestRecord sampleTest(std::mt19937& random, qint64 start)
{
    qm::MainState state;
    state.GroupStarts = kGroupStarts;
    qm::drawTest(state);
    std::bernoulli_distribution wrong(0.125);
    std::bernoulli_distribution brokenOff(0.05);
    const bool scored = !brokenOff(random);

    qm::TestRecord r;
    r.started = QDateTime::fromSecsSinceEpoch(start);
    r.secondsUsed = 1200;
    r.databaseVersion = kVersion;
    int errors = 0;
    for (int p = 1; p <= qm::kTestLength; ++p) {
        qm::TestPositionRecord& position = r.positions[static_cast<size_t>(p)];
        position.question = state.TestQuestions[static_cast<size_t>(p)];
        position.expected = QStringLiteral("ab");
        const bool right = !wrong(random);
        position.given = right ? QStringLiteral("ab") : QStringLiteral("a");
        if (scored) {
            position.right = right;
            errors += right ? 0 : 1;
        }
    }
    if (scored) {
        r.errors = errors;
        r.outcome = qm::isPassed(errors) ? qm::TestOutcome::Passed : qm::TestOutcome::Failed;
    }
    return r;
}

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
        std::mt19937 random(2012);
        std::uniform_int_distribution<int> question(1, 600);
        std::bernoulli_distribution right(0.7);
        QElapsedTimer timer;
        timer.start();
        qm::HistoryStore store(made.path);
        // Tests and checks interleaved, a test a day and two checks between them.
        for (int i = 0; i < kTests; ++i) {
            const qint64 start = kFirstStart + qint64(i) * 86'400;
            if (!store.recordTest(sampleTest(random, start)))
                std::abort();
            for (int c = 0; c < kChecks / kTests; ++c) {
                const qm::CheckRecord check {QDateTime::fromSecsSinceEpoch(start + 3600 + c), kVersion,
                                             question(random), right(random)};
                if (!store.recordCheck(check))
                    std::abort();
            }
        }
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
    const qm::TestRecord test = sampleTest(random, kFirstStart + qint64(kTests) * 86'400);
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
    const qm::CheckRecord check {QDateTime::fromSecsSinceEpoch(kFirstStart), kVersion, 17, false};
    store.questionTallies(-1);
    for (auto _ : state) {
        if (!store.recordCheck(check))
            state.SkipWithError("recording failed");
    }
}
BENCHMARK(BM_RecordCheck)->Unit(benchmark::kMillisecond);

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
        const qm::ResultsOverview overview = store.resultsOverview(kVersion, kGroupStarts);
        tests = overview.tests.size();
        if (tests < kTests || overview.mostOftenWrong.size() != qm::kMostOftenWrongCount)
            state.SkipWithError("the history is not what was recorded");
        benchmark::DoNotOptimize(overview);
    }
    state.counters["tests"] = static_cast<double>(tests);
}
BENCHMARK(BM_OpenResultsWindow)->Unit(benchmark::kMillisecond);

} // namespace
