#pragma once

#include "model/AdRules.h"

#include <QImage>
#include <QObject>
#include <QString>

class QLabel;
template <typename T>
class QFutureWatcher;

namespace qm {

class QuestionBank;
class NetworkService;
struct MainState;

// Downloads the picture and loads the one to show (settleAdPicture decides which);
// a null image means the notice. Runs on a network thread.
QImage fetchAdPicture(const QString& url, const QString& downloadPath, const QString& picturePath);

// Runs the rotation on the information line `infoBox` and the picture `adImage`,
// with its memory (AdCount, AdIndex, AdOffset, WorkingCopyPath) in `state`.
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
    AdRotator(MainState& state, const QuestionBank& bank, NetworkService& network, QLabel* infoBox, QLabel* adImage,
              QObject* parent);
    ~AdRotator() override;

    // One step of the rotation. Returns false when the tick was skipped because a
    // download is still running.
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

    MainState& m_state;
    const QuestionBank& m_bank;
    NetworkService& m_network;
    QLabel* m_infoBox;
    QLabel* m_adImage;
    QFutureWatcher<QImage>* m_watcher;
    bool m_downloading = false;
};

}  // namespace qm
