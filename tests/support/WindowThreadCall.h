#pragma once

#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace qm::test {

// Lets a handler of a loopback server (running on the server's thread) look at
// or drive the windows, and waits until that is done. QMetaObject::invokeMethod
// with a blocking queued connection would do the same, but it hands the call over
// through Qt's event queue, whose lock lives in the uninstrumented Qt library:
// ThreadSanitizer then sees the call built on one thread and read on the other
// with nothing ordering them. Here the hand-over is a std::mutex it can follow.
// Make it on the window thread; the window thread runs the calls as it processes
// its events, for instance while the test settles.
class WindowThreadCall {
public:
    WindowThreadCall()
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { runPending(); });
        timer_.start();
    }

    // From any thread but the window's: runs `call` on the window thread and
    // returns once it has run.
    void operator()(std::function<void()> call)
    {
        std::unique_lock lock(mutex_);
        const unsigned long ticket = ++requested_;
        pending_.push_back(std::move(call));
        ran_.wait(lock, [&] { return done_ >= ticket; });
    }

private:
    void runPending()
    {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard lock(mutex_);
            calls.swap(pending_);
        }
        for (const std::function<void()>& call : calls)
            call();
        if (calls.empty())
            return;
        {
            std::lock_guard lock(mutex_);
            done_ += calls.size();
        }
        ran_.notify_all();
    }

    QTimer timer_;
    std::mutex mutex_;
    std::condition_variable ran_;
    std::vector<std::function<void()>> pending_;
    unsigned long requested_ = 0;
    unsigned long done_ = 0;
};

}  // namespace qm::test
