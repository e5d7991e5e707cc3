// Speed of the question editor (build/bench/quizmaro-editor-bench).
//
// Goals, on a database of 5,000 questions of the demo's shape (a picture on every
// fourth question, their files beside it): opening it (BM_Open5000), and the check
// that runs after an edit (BM_CheckAfterEdit: the tool's pack and check of what
// the editor would save, the pictures looked at), each within 100 ms; opening the
// demo database (BM_OpenDemo) too. The check runs on a worker thread, so typing
// never waits for it; BM_EditStep is what a keystroke costs the window's thread
// (one undoable step, which copies the question lists, not their texts).
#include "tools/editor/EditHistory.h"
#include "tools/editor/EditorFiles.h"

#include "base/Ansi.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace qm::editor;

constexpr int kQuestions = 5000;
constexpr int kPictures = 40;

QByteArray readOrAbort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

// The packed 5,000-question database, in a folder with its pictures.
struct Sample {
    QTemporaryDir dir;
    QByteArray packed;

    Sample()
    {
        QString ini = QStringLiteral("[config]\ndb_ver=12\nl_pytania=%1\nadscount=0\n").arg(kQuestions);
        const char* keys[] = {"e_teoretyczny", "e_praktyczny", "i_instrukcja", "p_techniczne", "r_drogowy", "znaki"};
        for (int k = 0; k < 6; ++k)
            ini += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(keys[k])).arg(k * (kQuestions / 6) + 1);
        const char* answerKeys[] = {"a", "b", "c", "ab", "ac", "bc", "abc"};
        for (int n = 1; n <= kQuestions; ++n)
            ini += QStringLiteral("\n[%1]\nq=Pytanie %1: kierujący pojazdem zbliża się do przejścia dla pieszych. "
                                  "Co powinien zrobić?\na=zmniejszyć prędkość i zachować szczególną ostrożność\n"
                                  "b=ustąpić pierwszeństwa pieszemu znajdującemu się na przejściu\n"
                                  "c=zatrzymać pojazd zawsze przed przejściem\naa=%2\np=%3\n"
                                  "uwagi=Pieszy na przejściu ma pierwszeństwo.\n")
                       .arg(n)
                       .arg(QString::fromLatin1(answerKeys[n % 7]))
                       .arg(n % 4 == 0 ? QStringLiteral("znaki/a%1.png").arg(n % kPictures) : QString());
        packed = qm::scramble(qm::encodeAnsi(ini));
        QDir().mkpath(dir.filePath(QStringLiteral("znaki")));
        QImage sign(120, 120, QImage::Format_RGB32);
        sign.fill(Qt::red);
        for (int i = 0; i < kPictures; ++i)
            sign.save(dir.filePath(QStringLiteral("znaki/a%1.png").arg(i)), "PNG");
    }
};

Sample& sample()
{
    static Sample s;
    return s;
}

void BM_OpenDemo(benchmark::State& state)
{
    const QByteArray bytes = readOrAbort(QStringLiteral(QUIZMARO_DEMO_DATABASE));
    for (auto _ : state)
        benchmark::DoNotOptimize(readDatabase(bytes));
}
BENCHMARK(BM_OpenDemo)->Unit(benchmark::kMillisecond);

void BM_Open5000(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readDatabase(sample().packed));
}
BENCHMARK(BM_Open5000)->Unit(benchmark::kMillisecond);

void BM_CheckAfterEdit(benchmark::State& state)
{
    EditHistory history(readDatabase(sample().packed).database);
    int round = 0;
    for (auto _ : state) {
        history.setField({5, 100}, Field::Question, QStringLiteral("Zmienione pytanie %1?").arg(++round));
        benchmark::DoNotOptimize(checkDatabase(history.database(), sample().dir.path()));
    }
}
BENCHMARK(BM_CheckAfterEdit)->Unit(benchmark::kMillisecond);

void BM_EditStep(benchmark::State& state)
{
    EditHistory history(readDatabase(sample().packed).database);
    int round = 0;
    for (auto _ : state) {
        history.insertQuestion({5, 0});
        history.setField({5, 0}, Field::Question, QStringLiteral("Nowe %1").arg(++round));
    }
}
BENCHMARK(BM_EditStep)->Unit(benchmark::kMicrosecond);

}  // namespace
