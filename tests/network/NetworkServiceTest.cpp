// The network service: transfers off the calling thread, results by future, and a
// wait that keeps the event loop turning.
#include "network/NetworkService.h"

#include "support/LocalServer.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::LocalServer;

TEST(NetworkService, FetchesTextOffTheCallingThread)
{
    LocalServer server;
    server.reply("/x", 200, "UPDB");
    server.start();
    NetworkService network;

    const QFuture<Qt::HANDLE> where = network.run([] { return QThread::currentThreadId(); });
    EXPECT_NE(waitFor(where), QThread::currentThreadId());

    EXPECT_EQ(waitFor(network.fetchText(server.url("/x"))), QStringLiteral("UPDB"));
    // Every failure is the same empty answer: a status, a refused connection.
    server.stop();
    EXPECT_EQ(waitFor(network.fetchText(server.url("/x"))), std::nullopt);
}

TEST(NetworkService, WaitKeepsTimersRunning)
{
    LocalServer server;
    server.hang("/slow");
    server.start();
    NetworkService network;

    // The request is held until the server lets it go; a timer meanwhile fires,
    // and its handler releases the request.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            server.stop();
    });
    timer.start(10);
    EXPECT_EQ(waitFor(network.fetchText(server.url("/slow"))), std::nullopt);
    EXPECT_GE(ticks, 3);
}

TEST(NetworkService, DownloadsADatabaseFile)
{
    LocalServer server;
    server.reply("/baza.db", 200, "abc", "application/octet-stream");
    server.start();
    QTemporaryDir dir;
    NetworkService network;
    EXPECT_TRUE(waitFor(network.downloadDatabase(server.url("/baza.db"), dir.filePath("b.db"))));
    EXPECT_EQ(test::readFile(dir.filePath("b.db")), QByteArray("abc"));
}

}  // namespace
}  // namespace qm
