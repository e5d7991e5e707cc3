#include "widgets/StartupTrace.h"

#include <QEvent>
#include <QFile>
#include <QWidget>

#include <chrono>

namespace qm {

namespace {

QString tracePath()
{
    static const QString path = qEnvironmentVariable("QUIZMARO_STARTUP_TRACE");
    return path;
}

// Sees the window's first paint through; the trace is written once the paint is
// done, which is when the window's pixels have reached the screen.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget* window, const char* name)
        : QObject(window)
        , m_name(name)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        watched->removeEventFilter(this);
        // The paint goes on; the moment is noted right after it, when the window's
        // pixels have been flushed to the screen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                traceStartup(m_name);
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    const char* m_name;
};

}  // namespace

void traceStartup(const char* name)
{
    const QString path = tracePath();
    if (path.isEmpty())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.write(QByteArray(name) + ' '
                   + QByteArray::number(static_cast<qint64>(std::chrono::nanoseconds(now).count())) + '\n');
}

void traceFirstPaint(QWidget* window, const char* name)
{
    if (!tracePath().isEmpty())
        new FirstPaintWatcher(window, name);
}

}  // namespace qm
