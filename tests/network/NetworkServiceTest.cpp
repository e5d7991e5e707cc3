// The network service: transfers off the calling thread, their ends called back on
// the receiver's thread, and stops that end them early without waiting out their
// time limits.
#include "network/NetworkService.h"

#include "network/Http.h"
#include "support/LocalServer.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

using test::LocalServer;

// Time limits far beyond the test's own time-out: a transfer that ends here was
// ended by a stop, not by its limits.
class NetworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override { setHttpTimeouts({1000, 1000, 100.0}); }
    void TearDown() override { setHttpTimeouts(kDefaults); }
    // Turns the event loop until the service has called back everything it owes.
    static void settle(const NetworkService& network)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (network.idle())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
    }

    const HttpTimeouts kDefaults = httpTimeouts();
};

TEST_F(NetworkServiceTest, FetchesOffTheCallingThread)
{
    LocalServer server;
    server.reply("/x", 200, "UPDB");
    server.reply("/baza.db", 200, "abc", "application/octet-stream");
    server.start();
    NetworkService network;
    QTemporaryDir dir;

    EXPECT_NE(network.run([] { return QThread::currentThreadId(); }).result(), QThread::currentThreadId());
    EXPECT_EQ(network.fetchText(server.url("/x")).result(), QStringLiteral("UPDB"));
    EXPECT_TRUE(network.downloadDatabase(server.url("/baza.db"), dir.filePath("b.db")).result());
    EXPECT_EQ(test::readFile(dir.filePath("b.db")), QByteArray("abc"));
    // Every failure is the same empty answer: a status, a refused connection.
    server.stop();
    EXPECT_EQ(network.fetchText(server.url("/x")).result(), std::nullopt);
}

// The end of a transfer comes as a call on the receiver's thread through its event
// loop, which keeps turning meanwhile (timers fire); the next transfer may start
// from the call, and the service stays busy until the last call is made.
TEST_F(NetworkServiceTest, EndsAreCalledBackOnTheReceiversThreadInTurn)
{
    LocalServer server;
    server.reply("/1", 200, "jeden");
    server.reply("/2", 200, "dwa");
    server.start();
    NetworkService network;
    QObject receiver;
    QStringList answers;
    Qt::HANDLE calledOn = nullptr;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);

    network.whenDone(network.fetchText(server.url("/1")), &receiver, [&](const std::optional<QString>& first) {
        answers << first.value_or("-");
        calledOn = QThread::currentThreadId();
        network.whenDone(network.fetchText(server.url("/2")), &receiver,
                         [&](const std::optional<QString>& second) { answers << second.value_or("-"); });
    });
    EXPECT_FALSE(network.idle());
    EXPECT_TRUE(answers.isEmpty()) << "never inside the call that starts it";
    settle(network);

    EXPECT_EQ(answers, QStringList({"jeden", "dwa"}));
    EXPECT_EQ(calledOn, QThread::currentThreadId());
    EXPECT_GT(ticks, 0);
}

TEST_F(NetworkServiceTest, AReceiverGoneBeforeTheEndIsNotCalled)
{
    LocalServer server;
    server.hang("/slow");
    server.start();
    NetworkService network;
    bool called = false;
    auto receiver = std::make_unique<QObject>();
    const QFuture<std::optional<QString>> answer = network.fetchText(server.url("/slow"));
    network.whenDone(answer, receiver.get(), [&](const std::optional<QString>&) { called = true; });
    receiver.reset();
    EXPECT_TRUE(network.idle());
    server.stop();
    network.stopAll();
    QFuture<std::optional<QString>>(answer).waitForFinished();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// A transfer ends early on its own flag or on the service's stop, as a failure,
// however long its time limits would let it wait; the other transfers go on.
TEST_F(NetworkServiceTest, StopsEndTransfersEarlyAsFailures)
{
    LocalServer server;
    server.hang("/slow");
    server.reply("/x", 200, "UPDB");
    server.start();
    NetworkService network;

    const auto own = std::make_shared<std::atomic<bool>>(false);
    QFuture<std::optional<QString>> stoppedByItsFlag = network.fetchText(server.url("/slow"), own);
    QFuture<std::optional<QString>> stoppedByTheService = network.fetchText(server.url("/slow"));
    *own = true;
    EXPECT_EQ(stoppedByItsFlag.result(), std::nullopt);
    EXPECT_FALSE(stoppedByTheService.isFinished());

    network.stopAll();
    EXPECT_EQ(stoppedByTheService.result(), std::nullopt);
    // Transfers started after the stop run as usual.
    EXPECT_EQ(network.fetchText(server.url("/x")).result(), QStringLiteral("UPDB"));
}

// Leaving the program never waits out a transfer: the service's end stops it.
TEST_F(NetworkServiceTest, TheEndOfTheServiceStopsWhatStillRuns)
{
    LocalServer server;
    server.hang("/slow");
    server.start();
    QTemporaryDir dir;
    QFuture<bool> download;
    {
        NetworkService network;
        download = network.downloadDatabase(server.url("/slow"), dir.filePath("b.db"));
    }
    ASSERT_TRUE(download.isFinished());
    EXPECT_FALSE(download.result());
}

}  // namespace
}  // namespace qm
