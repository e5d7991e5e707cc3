// Speed of the database tool and of the program's check of a downloaded database.
//
// Goal: `pack` and `check` of a 100,000-question database take at most 2 s each
// (BM_PackCommand, BM_CheckCommand), run as on the command line: files read and
// written, pictures looked at. The database has the demo's shape, about 300 bytes
// a question (30 MB), a picture on every fourth question out of 40 road signs.
#include "tools/DatabaseTool.h"

#include "base/Ansi.h"
#include "base/DatabaseCheck.h"
#include "base/WorkingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace {

constexpr int kQuestionCount = 100000;
constexpr int kPictureCount = 40;

QString databaseText(int questions)
{
    QString ini = QStringLiteral("; Baza do pomiarów\n[config]\ndb_ver=12\nl_pytania=%1\nadscount=2\n").arg(questions);
    const char* keys[] = {"e_teoretyczny", "e_praktyczny", "i_instrukcja", "p_techniczne", "r_drogowy", "znaki"};
    for (int k = 0; k < 6; ++k)
        ini += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(keys[k])).arg(k * (questions / 6) + 1);
    const char* answerKeys[] = {"a", "b", "c", "ab", "ac", "bc", "abc"};
    for (int n = 1; n <= questions; ++n) {
        ini +=
            QStringLiteral(
                "\n[%1]\nq=Pytanie %1: kierujący pojazdem zbliża się do przejścia dla pieszych. Co powinien zrobić?\n"
                "a=zmniejszyć prędkość i zachować szczególną ostrożność\n"
                "b=ustąpić pierwszeństwa pieszemu znajdującemu się na przejściu\n"
                "c=zatrzymać pojazd zawsze przed przejściem\n"
                "aa=%2\np=%3\n")
                .arg(n)
                .arg(QString::fromLatin1(answerKeys[n % 7]))
                .arg(n % 4 == 0 ? QStringLiteral("znaki/a%1.png").arg(n % kPictureCount) : QString());
        if (n % 2 == 0)
            ini += QStringLiteral(
                "uwagi=Pieszy na przejściu ma pierwszeństwo; zbliżając się, kierujący zachowuje ostrożność.\n");
    }
    ini += QStringLiteral("\n[ad1]\ntext=Kurs dla egzaminatorów|Nowe terminy\nofset=124\nurl=http://127.0.0.1/ad1.jpg\n"
                          "[ad2]\ntext=Nowa baza pytań\nofset=104\nurl=\n");
    return ini;
}

// A benchmark cannot go on without its files.
void writeOrAbort(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

void paintRoadSign(const QString& path, int hue)
{
    QImage sign(120, 120, QImage::Format_RGB32);
    sign.fill(QColor::fromHsv(hue, 200, 220));
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!sign.save(path, "PNG"))
        std::abort();
}

// One source, its packed database and the pictures beside it, made once per run.
struct Files {
    Files()
    {
        const QString text = databaseText(kQuestionCount);
        const QByteArray sourceBytes = text.toUtf8();
        sourceSize = sourceBytes.size();
        writeOrAbort(source, sourceBytes);
        databaseBytes = qm::scramble(qm::encodeAnsi(text));
        writeOrAbort(database, databaseBytes);
        for (int k = 0; k < kPictureCount; ++k)
            paintRoadSign(dir.filePath(QStringLiteral("znaki/a%1.png").arg(k)), k * 9);
    }
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("baza.ini"));  // UTF-8, as a producer writes it
    const QString database = dir.filePath(QStringLiteral("baza.db"));
    QByteArray databaseBytes;
    qint64 sourceSize = 0;
};

Files& files()
{
    static Files f;
    return f;
}

void runTool(benchmark::State& state, const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    if (qm::tool::runDatabaseTool(arguments, outStream, errStream) != qm::tool::kExitOk)
        state.SkipWithError(
            (arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") + err + out).toStdString().c_str());
}

// quizmaro-db pack baza.ini wynik.db
void BM_PackCommand(benchmark::State& state)
{
    Files& f = files();
    const QString output = f.dir.filePath(QStringLiteral("wynik.db"));
    for (auto _ : state)
        runTool(state, {QStringLiteral("pack"), f.source, output});
    state.SetBytesProcessed(state.iterations() * f.sourceSize);
}
BENCHMARK(BM_PackCommand)->Unit(benchmark::kMillisecond);

// quizmaro-db check baza.db, with the pictures beside it.
void BM_CheckCommand(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state)
        runTool(state, {QStringLiteral("check"), f.database});
    state.SetBytesProcessed(state.iterations() * f.databaseBytes.size());
}
BENCHMARK(BM_CheckCommand)->Unit(benchmark::kMillisecond);

// What the program does with a downloaded database before it replaces baza.db.
void BM_DownloadCheck(benchmark::State& state)
{
    Files& f = files();
    for (auto _ : state) {
        const bool unusable =
            qm::checkDatabaseText(qm::unscrambleToWorkingCopy(f.databaseBytes), qm::CheckDepth::UntilUnusable).unusable;
        if (unusable)
            state.SkipWithError("the database should be usable");
    }
    state.SetBytesProcessed(state.iterations() * f.databaseBytes.size());
}
BENCHMARK(BM_DownloadCheck)->Unit(benchmark::kMillisecond);

// A small download that claims two thousand million questions and advertisements:
// refused after looking at what the file holds, never at what it claims.
void BM_HostileCounts(benchmark::State& state)
{
    QString ini = databaseText(30);
    ini.replace(QStringLiteral("l_pytania=30\n"), QStringLiteral("l_pytania=2000000000\n"));
    ini.replace(QStringLiteral("adscount=2\n"), QStringLiteral("adscount=2000000000\n"));
    // As the working copy has it: CR LF line ends.
    const QByteArray text = qm::encodeAnsi(ini.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    for (auto _ : state) {
        const qm::DatabaseCheckResult r = qm::checkDatabaseText(text, qm::CheckDepth::Everything);
        if (!r.unusable)
            state.SkipWithError("the counts should be refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_HostileCounts)->Unit(benchmark::kMicrosecond);

}  // namespace
