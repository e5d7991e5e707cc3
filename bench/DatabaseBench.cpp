// Speed of the start-up copy and of one question read.
//
// Goals: writing the working copy of a 5 MB database takes at most three times as
// long as a plain buffered copy of the same file; opening the working copy of a
// 5,000-question database and reading one question near its end (seven keys) takes
// at most 1 ms; the start-up's configuration check on the indexed copy of that
// database takes well under 1 ms. The ratio is printed after the run.
#include "base/Ansi.h"
#include "base/QuestionBank.h"
#include "base/QuestionDatabase.h"
#include "base/WorkingCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kQuestionCount = 5000;

// A database shaped like the real one: config first, then questions with long
// Polish texts, about 1 KB each, so 5,000 questions make about 5 MB.
QString databaseText()
{
    QString ini = QStringLiteral("[config]\ndb_ver=12\nl_pytania=%1\nadscount=0\n").arg(kQuestionCount);
    const char* keys[] = {"e_teoretyczny", "e_praktyczny", "i_instrukcja", "p_techniczne", "r_drogowy", "znaki"};
    for (int k = 0; k < 6; ++k)
        ini += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(keys[k])).arg(k * (kQuestionCount / 6) + 1);
    const QString filler = QStringLiteral("Zażółć gęślą jaźń, kierujący pojazdem ustępuje pierwszeństwa pieszemu. ");
    for (int n = 1; n <= kQuestionCount; ++n) {
        ini += QStringLiteral("[%1]\nq=Pytanie %1: %2\na=%3\nb=%3\nc=%3\np=znaki/a%4.png\naa=ab\nuwagi=%2\n")
                   .arg(n)
                   .arg(filler.repeated(4))
                   .arg(filler.repeated(2))
                   .arg(n % 40);
    }
    return ini;
}

struct Files {
    QTemporaryDir dir;
    QString database;  // scrambled
    QString workingCopy;  // plain, as the program writes it
    qint64 databaseSize = 0;
};

Files& files()
{
    static Files f = [] {
        Files made;
        made.database = made.dir.filePath(QStringLiteral("baza.db"));
        made.workingCopy = made.dir.filePath(QStringLiteral("e_database.dbx"));
        QFile out(made.database);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        out.write(qm::scramble(qm::encodeAnsi(databaseText())));
        out.close();
        made.databaseSize = QFileInfo(made.database).size();
        qm::WriteWorkingCopy(made.database, made.workingCopy);
        return made;
    }();
    return f;
}

void BM_WriteWorkingCopy(benchmark::State& state)
{
    Files& f = files();
    const QString target = f.dir.filePath(QStringLiteral("copy-under-test.dbx"));
    for (auto _ : state)
        qm::WriteWorkingCopy(f.database, target);
    state.SetBytesProcessed(state.iterations() * f.databaseSize);
    state.counters["MB"] = static_cast<double>(f.databaseSize) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteWorkingCopy)->Unit(benchmark::kMillisecond);

// The yardstick: the same file copied in 64 KB blocks through buffered streams.
void BM_PlainBufferedCopy(benchmark::State& state)
{
    Files& f = files();
    const QByteArray source = QFile::encodeName(f.database);
    const QByteArray target = QFile::encodeName(f.dir.filePath(QStringLiteral("plain-copy.db")));
    std::unique_ptr<char[]> buffer(new char[64 * 1024]);
    for (auto _ : state) {
        std::FILE* in = std::fopen(source.constData(), "rb");
        std::FILE* out = std::fopen(target.constData(), "wb");
        if (!in || !out)
            std::abort();
        size_t got = 0;
        while ((got = std::fread(buffer.get(), 1, 64 * 1024, in)) > 0)
            std::fwrite(buffer.get(), 1, got, out);
        std::fclose(in);
        std::fclose(out);
    }
    state.SetBytesProcessed(state.iterations() * f.databaseSize);
}
BENCHMARK(BM_PlainBufferedCopy)->Unit(benchmark::kMillisecond);

// The start-up's one read of the working copy into the question bank: the whole
// file, every question with its fingerprint, while the splash shows.
void BM_LoadQuestionBank(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        const qm::QuestionBank bank = qm::QuestionBank::load(f.workingCopy);
        if (bank.questionCount() != kQuestionCount || bank.recordCounts().questions != kQuestionCount)
            state.SkipWithError("the sample database was not read whole");
    }
}
BENCHMARK(BM_LoadQuestionBank)->Unit(benchmark::kMillisecond);

// One display in the learning window: a question near the end (q, a, b, c, p, aa,
// uwagi) from the bank.
void BM_ReadQuestionNearTheEnd(benchmark::State& state)
{
    const qm::QuestionBank bank = qm::QuestionBank::load(files().workingCopy);
    const int number = kQuestionCount - 3;
    for (auto _ : state) {
        qm::QuestionRecord r = bank.question(number);
        QString key = bank.answerKey(number, QStringLiteral("BUG"));
        QString remark = bank.remark(number);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(remark);
        if (key != QLatin1String("ab"))
            state.SkipWithError("question not found");
    }
}
BENCHMARK(BM_ReadQuestionNearTheEnd)->Unit(benchmark::kMicrosecond);

// The start-up's configuration check on the loaded bank.
void BM_DatabaseCheckAfterLoad(benchmark::State& state)
{
    const qm::QuestionBank bank = qm::QuestionBank::load(files().workingCopy);
    for (auto _ : state) {
        const bool damaged = qm::isDatabaseDamaged(bank.config(), bank.databaseVersion(), bank.recordCounts());
        benchmark::DoNotOptimize(damaged);
        if (damaged)
            state.SkipWithError("the sample database was found damaged");
    }
}
BENCHMARK(BM_DatabaseCheckAfterLoad)->Unit(benchmark::kMicrosecond);

// Keeps the mean time per iteration of every run while printing as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto copy = reporter.times.find("BM_WriteWorkingCopy");
    const auto plain = reporter.times.find("BM_PlainBufferedCopy");
    if (copy != reporter.times.end() && plain != reporter.times.end() && plain->second > 0) {
        std::printf("\nWriteWorkingCopy / plain buffered copy: %.2f (goal: at most 3)\n", copy->second / plain->second);
    }
    const auto load = reporter.times.find("BM_LoadQuestionBank");
    if (load != reporter.times.end())
        std::printf("The question bank of %d questions: %.1f ms\n", kQuestionCount, load->second);
    const auto read = reporter.times.find("BM_ReadQuestionNearTheEnd");
    if (read != reporter.times.end())
        std::printf("One question near the end of %d: %.3f ms (goal: at most 1 ms)\n", kQuestionCount,
                    read->second / 1000.0);
    const auto check = reporter.times.find("BM_DatabaseCheckAfterLoad");
    if (check != reporter.times.end())
        std::printf("Configuration check on the loaded bank: %.3f ms (goal: well under 1 ms)\n",
                    check->second / 1000.0);
    benchmark::Shutdown();
    return 0;
}
