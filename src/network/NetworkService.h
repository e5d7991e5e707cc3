#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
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
// The results come back as futures: a window that must have the answer before it
// can go on waits with waitFor (it keeps painting meanwhile); the advertisement
// rotation watches its future and carries on.
class NetworkService {
public:
    NetworkService();
    // Waits for the transfers still running; each is bounded by its time limits.
    ~NetworkService();
    NetworkService(const NetworkService&) = delete;
    NetworkService& operator=(const NetworkService&) = delete;

    // The text answer of a GET, or nullopt when the request failed in any way.
    QFuture<std::optional<QString>> fetchText(const QString& address);
    // GETs a database file into `path`; true when it arrived whole.
    QFuture<bool> downloadDatabase(const QString& address, const QString& path);
    // GETs a question picture into `path` (the limits of a picture); true when it
    // arrived whole. Setting `stop` ends it early, as a failure (DownloadFile); the
    // transfer keeps its own share of the flag, so the caller may go before it ends.
    QFuture<bool> downloadPicture(const QString& address, const QString& path,
                                  std::shared_ptr<const std::atomic<bool>> stop = {});

    // Runs other blocking network work on the service's threads (a picture that
    // is downloaded and decoded in one go, for example).
    template <typename Work>
    auto run(Work work) -> QFuture<std::invoke_result_t<Work>>
    {
        return QtConcurrent::run(&m_pool, std::move(work));
    }

private:
    QThreadPool m_pool;
};

// Waits for a future while the window thread goes on painting and serving timers;
// what the user types or clicks meanwhile stays queued until the wait is over, so
// no action can start twice or overlap the one that waits. A wait the user may end
// passes QEventLoop::AllEvents, and the window takes care that only its control for
// that is enabled.
template <typename T>
T waitFor(QFuture<T> future, QEventLoop::ProcessEventsFlags events = QEventLoop::ExcludeUserInputEvents)
{
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // The watcher reports the end through the event loop, also when the work has
    // already ended by now, so the quit cannot be missed.
    loop.exec(events);
    return future.result();
}

}  // namespace qm
