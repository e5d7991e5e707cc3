// The yardstick of the start-up benchmark: a bare Qt window of the splash's size
// and kind, nothing else. It notes when it was first painted the way the program
// does (QUIZMARO_STARTUP_TRACE), so both are measured alike.
#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QWidget>

#include <chrono>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow()
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setFixedSize(371, 118);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (m_traced)
            return;
        m_traced = true;
        QFile file(qEnvironmentVariable("QUIZMARO_STARTUP_TRACE"));
        if (file.open(QIODevice::Append)) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            file.write("bare " + QByteArray::number(static_cast<qint64>(std::chrono::nanoseconds(now).count())) + '\n');
        }
    }

private:
    bool m_traced = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}
