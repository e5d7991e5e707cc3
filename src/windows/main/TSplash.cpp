#include "windows/main/TSplash.h"

#include "Version.h"
#include "widgets/Artwork.h"
#include "widgets/Fonts.h"
#include "widgets/System.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace qm {

namespace {

// Ends a wait once a window is on screen.
class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWindow* window, QEventLoop& loop)
        : m_window(window)
        , m_loop(loop)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The window knows it is exposed once the event has been handled.
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, &m_loop, [this] {
                if (m_window->isExposed())
                    m_loop.quit();
            });
        return false;
    }

private:
    QWindow* m_window;
    QEventLoop& m_loop;
};

}  // namespace

TSplash::TSplash(System& system)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_system(system)
{
    m_artwork = std::async(std::launch::async, [dpr = artwork::deviceRatio()] {
        registerFonts();
        return artwork::splashImage(dpr);
    });
    setObjectName(QStringLiteral("Splash"));
    setWindowTitle(QStringLiteral("Splash"));
    setAccessibleName(QStringLiteral("Quizmaro 2012 - wczytywanie"));
    setFixedSize(371, 118);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 371, 118);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(120, 79, 243, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(15);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(QStringLiteral("Postęp wczytywania"));
    // A smooth bar in the program's colours instead of the style's segmented one.
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: rgb(190,199,211); }"
                                               "QProgressBar::chunk { background: rgb(53,107,151); }"));

    Label1 = new QLabel(QStringLiteral("Czekaj, trwa wczytywanie..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(120, 96, 138, 13);
    Label1->setFont(arialPx(11));
    Label1->setAutoFillBackground(true);
    QPalette p1 = Label1->palette();
    p1.setColor(QPalette::Window, QColor(163, 163, 163));
    p1.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(p1);

    Label2 = new QLabel(QStringLiteral("V" QUIZMARO_VERSION), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(arialPx(11));
    Label2->setAutoFillBackground(true);
    QPalette p2 = Label2->palette();
    p2.setColor(QPalette::Window, QColor(88, 88, 88));
    p2.setColor(QPalette::WindowText, QColor(223, 223, 223));
    Label2->setPalette(p2);

    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TSplash::FormCreate()
{
    m_system.sleepMs(20);
    m_system.processEvents();
    placeArtwork();
}

void TSplash::placeArtwork()
{
    if (!m_artwork.valid())
        return;
    Image1->setPixmap(QPixmap::fromImage(m_artwork.get()));
    // The label's size needs the font database, which the worker has loaded by now.
    Label2->adjustSize();
    Label2->move(8, 96);
}

void TSplash::showPainted()
{
    placeArtwork();
    show();
    // The window system maps a new window in its own time, and until the window is
    // exposed a repaint draws nothing; the expose paints it. The wait is bounded, so
    // a window system that never reports the splash cannot hold the start-up.
    if (QWindow* window = windowHandle(); window && !window->isExposed()) {
        QEventLoop loop;
        ExposeWatcher watcher(window, loop);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (window->isExposed())
            return;
    }
    repaint();
}

void TSplash::setProgress(int value)
{
    ProgressBar1->setValue(value);
    ProgressBar1->repaint();
}

}  // namespace qm
