#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qm {

// Runs the program's transfers off the window thread. Every request (status
// report, update, recovery download, error report, advertisement pictures) goes
// through one service with a pool of its own, so that a slow server never holds
// the windows, and the transfers never queue behind other background work.
//
// A transfer hands back a future, and whenDone calls the caller back on the
// window thread when it ends: no window ever waits for a transfer in an event loop
// of its own, so nothing the user does can run inside such a wait. A transfer ends
// early, as a failure, when its own stop flag is set or when the service stops
// every transfer (stopAll, and the destructor).
class NetworkService {
public:
    // A transfer's own stop flag, shared with the transfer, so the caller may go
    // before the transfer ends.
    using StopFlag = std::shared_ptr<const std::atomic<bool>>;

    NetworkService();
    // Stops the transfers still running and waits only for them to notice (about a
    // second), never for a transfer's own time limits.
    ~NetworkService();
    NetworkService(const NetworkService&) = delete;
    NetworkService& operator=(const NetworkService&) = delete;

    // The text answer of a GET, or nullopt when the request failed in any way.
    QFuture<std::optional<QString>> fetchText(const QString& address, StopFlag stop = {});
    // GETs a database file into `path`; true when it arrived whole.
    QFuture<bool> downloadDatabase(const QString& address, const QString& path, StopFlag stop = {});
    // GETs a question picture into `path` (the limits of a picture); true when it
    // arrived whole.
    QFuture<bool> downloadPicture(const QString& address, const QString& path, StopFlag stop = {});

    // Runs other blocking network work on the service's threads (a picture that
    // is downloaded and decoded in one go, for example).
    template <typename Work>
    auto run(Work work) -> QFuture<std::invoke_result_t<Work>>
    {
        return QtConcurrent::run(&m_pool, std::move(work));
    }

    // Calls `onDone` with the transfer's result on `receiver`'s thread once it has
    // ended (a QFutureWatcher's finished signal); never when `receiver` is gone by
    // then. `onDone` may start the next transfer.
    template <typename T, typename OnDone>
    void whenDone(QFuture<T> future, QObject* receiver, OnDone onDone);

    // Ends every transfer running now, as a failure; later ones run as usual.
    void stopAll();
    // True when no callback of whenDone is still to come: what a workflow of
    // several transfers in a row has started has all ended.
    bool idle() const { return m_waiting == 0; }

private:
    std::shared_ptr<std::atomic<bool>> m_stopAll = std::make_shared<std::atomic<bool>>(false);
    int m_waiting = 0;  // callbacks still to come; the window thread's
    QThreadPool m_pool;
};

template <typename T, typename OnDone>
void NetworkService::whenDone(QFuture<T> future, QObject* receiver, OnDone onDone)
{
    auto* watcher = new QFutureWatcher<T>(receiver);
    ++m_waiting;
    // Counted down once: after the callback, or when the receiver (and with it
    // the watcher) goes first.
    auto pending = std::make_shared<bool>(true);
    const auto release = [this, pending] {
        if (*pending) {
            *pending = false;
            --m_waiting;
        }
    };
    QObject::connect(watcher, &QObject::destroyed, release);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, release, onDone = std::move(onDone)]() mutable {
                         const T result = watcher->future().result();
                         watcher->deleteLater();
                         onDone(result);
                         release();
                     });
    watcher->setFuture(future);
}

}  // namespace qm
