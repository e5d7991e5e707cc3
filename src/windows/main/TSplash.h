#pragma once

#include <QImage>
#include <QWidget>

#include <future>

class QLabel;
class QProgressBar;

namespace qm {

class System;

// The small window shown while the program starts: artwork, a progress bar and
// two labels. It stays on top and has no frame.
class TSplash : public QWidget {
    Q_OBJECT
public:
    explicit TSplash(System& system);

    // Waits 20 ms, then lets pending window messages run once; the artwork is in
    // place afterwards.
    void FormCreate();
    // Shows the splash and returns once it is on screen and painted, so that the
    // start-up work that follows never runs behind a blank window.
    void showPainted();
    void setProgress(int value);

    QLabel* Image1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

private:
    // Puts the artwork painted on the worker into Image1, once.
    void placeArtwork();

    System& m_system;
    // The artwork, with the fonts it needs, is painted on a worker thread while this
    // thread builds the splash and waits in FormCreate: the splash is then on screen
    // that much sooner.
    std::future<QImage> m_artwork;
};

}  // namespace qm
