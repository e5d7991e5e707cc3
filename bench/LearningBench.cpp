// Speed of the memory model and the chance of passing (Google Benchmark).
//
// Goals: replaying 100,000 recorded answers (the states of every question) takes at
// most 100 ms; the chance of passing for a bank of 1,000 questions at most 20 ms.
// Also measured, with no goal of their own: the gains of the ten questions to study
// for 1,000 questions, the due questions of a day and a 30-day plan.
#include "model/MemoryModel.h"
#include "model/PassChance.h"
#include "model/StudyPlan.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace qm;

constexpr int kQuestions = 1000;
constexpr std::array<int, kGroupCount> kSizes = {150, 150, 200, 150, 200, 150};
const QDate kToday(2024, 6, 1);

// 100 answers to each of 1,000 questions over the last two years, mostly right.
std::vector<std::vector<Review>> recordedAnswers()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> day(0, 730);
    std::bernoulli_distribution right(0.8);
    std::vector<std::vector<Review>> answers(kQuestions);
    for (auto& question : answers) {
        for (int a = 0; a < 100; ++a)
            question.push_back({kToday.addDays(-day(random)), right(random)});
        std::sort(question.begin(), question.end(), [](const Review& x, const Review& y) { return x.day < y.day; });
    }
    return answers;
}

GroupChances bankChances()
{
    std::mt19937 random(8);
    std::uniform_real_distribution<double> p(0.3, 1.0);
    GroupChances chances;
    for (size_t g = 0; g < kGroupCount; ++g)
        for (int i = 0; i < kSizes[g]; ++i)
            chances[g].push_back(p(random));
    return chances;
}

void BM_Replay100000Answers(benchmark::State& state)
{
    const auto answers = recordedAnswers();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& question : answers)
            sum += recall(replay(question), kToday);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQuestions * 100);
}
BENCHMARK(BM_Replay100000Answers)->Unit(benchmark::kMillisecond);

void BM_PassChance1000Questions(benchmark::State& state)
{
    const GroupChances chances = bankChances();
    for (auto _ : state)
        benchmark::DoNotOptimize(passChance(chances).pass);
}
BENCHMARK(BM_PassChance1000Questions)->Unit(benchmark::kMillisecond);

void BM_BestToStudy1000Questions(benchmark::State& state)
{
    const GroupChances chances = bankChances();
    for (auto _ : state)
        benchmark::DoNotOptimize(bestToStudy(chances));
}
BENCHMARK(BM_BestToStudy1000Questions)->Unit(benchmark::kMillisecond);

std::vector<MemoryState> bankStates()
{
    std::vector<MemoryState> states;
    for (const auto& question : recordedAnswers())
        states.push_back(replay(question));
    return states;
}

void BM_DueToday1000Questions(benchmark::State& state)
{
    std::vector<QuestionMemory> memories;
    for (const MemoryState& s : bankStates())
        memories.push_back({static_cast<int>(memories.size()) + 1, s});
    for (auto _ : state)
        benchmark::DoNotOptimize(dueToday(memories, kToday));
}
BENCHMARK(BM_DueToday1000Questions)->Unit(benchmark::kMillisecond);

void BM_Plan30Days1000Questions(benchmark::State& state)
{
    std::vector<PlanQuestion> questions;
    int n = 0;
    for (const MemoryState& s : bankStates()) {
        int group = 0;
        for (int rest = n; rest >= kSizes[static_cast<size_t>(group)]; ++group)
            rest -= kSizes[static_cast<size_t>(group)];
        questions.push_back({++n, group, s, 0.4, 30});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(planToExam(questions, kToday, kToday.addDays(30), 15));
}
BENCHMARK(BM_Plan30Days1000Questions)->Unit(benchmark::kMillisecond);

}  // namespace
