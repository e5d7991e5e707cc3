// Speed of the memory model and the chance of passing (Google Benchmark).
//
// Goals: replaying 100,000 recorded answers (the states of every question) takes at
// most 100 ms; the chance of passing for a bank of 1,000 questions at most 20 ms;
// the learning window's search, run at each typed letter, over 1,000 questions at
// most 20 ms, so typing never waits for it.
// Also measured, with no goal of their own: the gains of the ten questions to study
// for 1,000 questions, the due questions of a day and a 30-day plan.
#include "base/Ansi.h"
#include "base/IniFile.h"
#include "base/QuestionBank.h"
#include "model/MemoryModel.h"
#include "model/PassChance.h"
#include "model/QuestionSearch.h"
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

// 1,000 questions of examiner-like length with Polish letters, each with a remark.
QuestionBank searchBank()
{
    QString ini = QStringLiteral("[config]\nl_pytania=%1\n").arg(kQuestions);
    for (int n = 1; n <= kQuestions; ++n)
        ini += QStringLiteral("[%1]\nq=Czy egzaminator może przerwać egzamin państwowy nr %1, gdy osoba egzaminowana "
                              "zagraża bezpieczeństwu ruchu drogowego na skrzyżowaniu?\n"
                              "a=Tak, przerywa egzamin i informuje o wyniku negatywnym.\nb=Nie, kontynuuje egzamin "
                              "do końca.\nc=Tylko po uzgodnieniu z dyrektorem ośrodka.\naa=a\n"
                              "uwagi=Zgodnie z rozporządzeniem w sprawie egzaminowania egzaminator przerywa egzamin, "
                              "gdy zachowanie osoby egzaminowanej zagraża bezpieczeństwu; wynik jest negatywny.\n")
                   .arg(n);
    return QuestionBank::fromIni(IniFile(encodeAnsi(ini), IniFile::FromMemory {}));
}

void BM_SearchTyped(benchmark::State& state)
{
    const QuestionBank bank = searchBank();
    const QuestionSearch search {QStringLiteral("zolw skrzyzowanie"), QuestionFilter::All};
    for (auto _ : state)
        benchmark::DoNotOptimize(searchQuestions(bank, kQuestions, {}, search));
    state.SetItemsProcessed(state.iterations() * kQuestions);
}
BENCHMARK(BM_SearchTyped)->Unit(benchmark::kMillisecond);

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
