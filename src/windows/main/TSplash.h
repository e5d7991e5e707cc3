#pragma once

#include <QWidget>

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

    // Waits 20 ms, then lets pending window messages run once.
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
    System& m_system;
};

} // namespace qm
