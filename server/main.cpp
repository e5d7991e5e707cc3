// quizmaro-server: the reference server of the program's maker.
//
//   quizmaro-server [--port N] [--data DIR] [--host ADDRESS]   serve (default 127.0.0.1:8046)
//   quizmaro-server reports --data DIR                          list stored error reports
#include "ServerCore.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: quizmaro-server [--port N] [--data DIR] [--host ADDRESS]\n"
                 "       quizmaro-server reports --data DIR\n");
    return 2;
}

int listReports(const QString& dataDir)
{
    const QString path = dataDir + QLatin1Char('/') + qm::server::kStoreFileName;
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "no report store in %s\n", qPrintable(dataDir));
        return 1;
    }
    qm::server::ServerStore store;
    if (!store.open(path)) {
        std::fprintf(stderr, "%s\n", qPrintable(store.errorString()));
        return 1;
    }
    const QByteArray text = qm::server::formatReports(store.reports()).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qm::server::ServerOptions options;
    options.dataDir = QStringLiteral(".");
    bool reports = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "reports") == 0 && i == 1) {
            reports = true;
        } else if (std::strcmp(arg, "--data") == 0 && hasValue) {
            options.dataDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--host") == 0 && hasValue) {
            options.host = argv[++i];
        } else if (std::strcmp(arg, "--port") == 0 && hasValue) {
            bool ok = false;
            options.port = QString::fromLatin1(argv[++i]).toInt(&ok);
            if (!ok || options.port < 0 || options.port > 65535)
                return usage();
        } else {
            return usage();
        }
    }
    if (reports)
        return listReports(options.dataDir);

    // SIGINT and SIGTERM are taken by one thread that stops the server, so no
    // handler runs in the middle of the server's own work.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    qm::server::MakerServer server(options);
    if (!server.bind()) {
        std::fprintf(stderr, "quizmaro-server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::fprintf(stderr, "quizmaro-server: serving %s on http://%s:%d/\n", qPrintable(options.dataDir),
                 options.host.c_str(), server.port());

    std::thread signalWaiter([&server, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    });
    server.run();
    // run() may also end on its own; wake the waiter so that it can be joined. A
    // signal sent to the process (not to this thread) is one the waiter can take.
    kill(getpid(), SIGTERM);
    signalWaiter.join();
    std::fprintf(stderr, "quizmaro-server: stopped\n");
    return 0;
}
