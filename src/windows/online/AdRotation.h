#pragma once

#include "model/AdRules.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLabel;
template <typename T>
class QFutureWatcher;

namespace qm {

class QuestionBank;
class NetworkService;
struct StartupFacts;

// Downloads the picture and loads the one to show (settleAdPicture decides which);
// a null image means the notice. Runs on a network thread.
QImage fetchAdPicture(const QString& url, const QString& downloadPath, const QString& picturePath);

// Runs the rotation on the information line and the picture of the window it is
// shown on (showOn); it keeps its own memory (AdCount, AdIndex, AdOffset) and
// downloads into the temporary directory of `facts`.
//
// A tick shows its text at once and fetches the picture on a worker thread; the
// picture, or the notice, follows when the download ends. A tick that comes while
// the previous picture is still downloading is skipped: the advertisement on show
// keeps the line for one more period instead of queueing downloads behind a slow
// server, and the order 1, 2, ... stays intact because only a tick that runs moves
// AdIndex on.
class AdRotator : public QObject {
    Q_OBJECT
public:
    AdRotator(const StartupFacts& facts, const QuestionBank& bank, NetworkService& network, QObject* parent = nullptr);
    ~AdRotator() override;

    // The window's information line and the advertisement's picture beside it.
    void showOn(QLabel* infoBox, QLabel* adImage);

    // Starts the rotation afresh over `adCount` advertisements of the database; with
    // none, the line shows the tips.
    void restart(int adCount);
    int adCount() const { return AdCount; }
    // The number of the advertisement or tip the next tick shows (after wrapping).
    int adIndex() const { return AdIndex; }
    // How far right of the line's start the last advertisement's text was put.
    int adOffset() const { return AdOffset; }

    // One step of the rotation. Returns false when the tick was skipped because a
    // download is still running, or there is no line to show it on.
    bool tick();
    bool downloading() const { return m_downloading; }

signals:
    // The picture, or the notice, of the current advertisement has been put up.
    void pictureSettled();

private:
    void showTip();
    void showAdvertisement();
    void clearPicture();
    void pictureArrived();

    const StartupFacts& m_facts;
    int AdCount = 0;  // advertisements of the database; none: the tips
    int AdIndex = 0;  // the next one to show, 1-based; 0 before the first
    std::int16_t AdOffset = 0;  // the last advertisement's text offset
    const QuestionBank& m_bank;
    NetworkService& m_network;
    // The window may go first when the program ends during a download.
    QPointer<QLabel> m_infoBox;
    QPointer<QLabel> m_adImage;
    QFutureWatcher<QImage>* m_watcher;
    bool m_downloading = false;
};

}  // namespace qm
