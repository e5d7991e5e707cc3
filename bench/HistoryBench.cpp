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
//
// The learning plan (BM_LearningPlan): its every answer read and replayed, the
// chance of passing, the ten to study, a 30-day plan; what the main window computes
// once it is on show, and again as each mode returns to it. Goal: at most 500 ms of
// processor time over the sample history (210,000 answers, years of daily tests),
// so the "Na dziś" line follows the window within a moment even then; read_ms is
// the part that reads the answers from the file.
#include "SampleHistory.h"

#include "model/HistoryStore.h"
#include "model/LearningOutlook.h"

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

// The learning plan over the sample history: the answers of the 600 questions in
// use read in time order and replayed, then everything the windows show of it.
void BM_LearningPlan(benchmark::State& state)
{
    History& h = history();
    std::vector<std::pair<int, QByteArray>> fingerprints;
    for (int q = 1; q <= kSampleQuestionCount; ++q)
        fingerprints.emplace_back(q, sampleFingerprint(q));
    const std::vector<int> groups = qm::questionGroups(kSampleGroupStarts, kSampleQuestionCount);
    const QDate today = QDateTime::fromSecsSinceEpoch(kSampleFirstStart + qint64(kSampleTests) * 86'400).date();
    const qm::StudySettings settings {90, 20, today.addDays(30), 30};
    size_t answers = 0;
    double readMs = 0;
    {
        // The file brought to the current layout once, as the program's first
        // record after an upgrade does: not part of any later run.
        qm::HistoryStore store(h.path);
        store.setStudySettings(settings);
    }
    for (auto _ : state) {
        QElapsedTimer read;
        read.start();
        qm::HistoryStore store(h.path);
        store.setQuestions(kSampleVersion, fingerprints);
        const std::vector<qm::ScoredAnswer> scored = store.scoredAnswers();
        readMs = read.nsecsElapsed() / 1e6;
        const qm::LearningOutlook outlook = qm::learningOutlook(groups, scored, settings, today);
        answers = scored.size();
        if (!outlook.passChance || outlook.toStudy.empty())
            state.SkipWithError("the history gives no outlook");
        benchmark::DoNotOptimize(outlook);
    }
    state.counters["answers"] = static_cast<double>(answers);
    state.counters["read_ms"] = readMs;
}
BENCHMARK(BM_LearningPlan)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
