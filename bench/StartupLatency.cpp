// Start-up latency of the real program against a bare Qt window, both started as
// processes in turn on the same X server (bench/startup_latency.sh runs this under
// Xvfb): how long after its launch each window was first painted. Reports the
// medians and their differences against the goals, both measured from the bare
// window (a late splash must not hide a late main window):
//   splash  at most 40 ms after the bare window (its 20 ms wait included);
//   main window at most 50 ms after the bare window plus the start-up's 940 ms of
//   waits.
//
//   quizmaro-startup-latency <program dir> [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::nanoseconds(Clock::now().time_since_epoch()).count();
}

// Starts `program`, waits until the trace holds every name in `waitFor`, ends the
// process and returns each name's delay after the launch, in milliseconds.
std::optional<std::map<QByteArray, double>> launch(const QString& program, const QStringList& waitFor,
                                                   const QProcessEnvironment& env, const QString& trace)
{
    QFile::remove(trace);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 start = nowNs();
    process.start(program, {});
    std::map<QByteArray, double> delays;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
        QFile file(trace);
        if (file.open(QIODevice::ReadOnly)) {
            delays.clear();
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 2)
                    delays[parts[0]] = static_cast<double>(parts[1].toLongLong() - start) / 1e6;
            }
        }
        if (std::all_of(waitFor.begin(), waitFor.end(), [&](const QString& n) { return delays.count(n.toLatin1()); }))
            break;
        QThread::msleep(2);
    }
    process.kill();
    process.waitForFinished(5000);
    for (const QString& name : waitFor) {
        if (!delays.count(name.toLatin1()))
            return std::nullopt;
    }
    return delays;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quizmaro-startup-latency <program dir> [rounds]\n");
        return 2;
    }
    const QString programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/quizmaro-bare-window");
    const QString program = programDir + QStringLiteral("/quizmaro");

    QTemporaryDir scratch;
    const QString trace = scratch.filePath(QStringLiteral("trace"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUIZMARO_STARTUP_TRACE"), trace);
    // The status report meets a closed port at once: the time measured is the
    // program's own, not a server's.
    env.insert(QStringLiteral("QUIZMARO_SERVER"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("QUIZMARO_WEBSITE"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QStringLiteral("TMPDIR"), scratch.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
    // Qt's own runtime folder, private as it wants it, so it does not complain.
    QDir().mkpath(scratch.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("runtime")));

    std::vector<double> bareTimes, splashTimes, mainTimes;
    // One round of each first, unmeasured: the files are then in the page cache for both.
    launch(bare, {QStringLiteral("bare")}, env, trace);
    launch(program, {QStringLiteral("main")}, env, trace);
    for (int i = 0; i < rounds; ++i) {
        const auto b = launch(bare, {QStringLiteral("bare")}, env, trace);
        const auto p = launch(program, {QStringLiteral("splash"), QStringLiteral("main")}, env, trace);
        if (!b || !p) {
            std::fprintf(stderr, "round %d: a window never showed\n", i + 1);
            return 1;
        }
        bareTimes.push_back(b->at("bare"));
        splashTimes.push_back(p->at("splash"));
        mainTimes.push_back(p->at("main"));
    }
    const double bareMedian = median(bareTimes);
    const double splashMedian = median(splashTimes);
    const double mainMedian = median(mainTimes);
    const double splashLate = splashMedian - bareMedian;
    const double mainLate = mainMedian - bareMedian - 940.0;
    std::printf("rounds: %d\n", rounds);
    std::printf("bare Qt window painted:       %7.1f ms after launch (median)\n", bareMedian);
    std::printf("splash painted:               %7.1f ms after launch (median)\n", splashMedian);
    std::printf("main window painted:          %7.1f ms after launch (median)\n", mainMedian);
    std::printf("splash after the bare window: %7.1f ms (goal: at most 40 ms)%s\n", splashLate,
                splashLate <= 40.0 ? "" : "  NOT MET");
    std::printf("main window after the bare window and the 940 ms of waits: %.1f ms (goal: at most 50 ms)%s\n",
                mainLate, mainLate <= 50.0 ? "" : "  NOT MET");
    return 0;
}
