#include "windows/online/AdRotation.h"

#include "base/QuestionBank.h"
#include "model/AdRules.h"
#include "model/MainState.h"
#include "network/Http.h"
#include "network/NetworkService.h"
#include "widgets/PicturePanel.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QPixmap>

namespace qm {

QImage fetchAdPicture(const QString& url, const QString& downloadPath, const QString& picturePath)
{
    const bool downloaded = DownloadFile(url, downloadPath, TransferLimits::picture());
    const QString shown = settleAdPicture(downloaded, downloadPath, picturePath);
    return shown.isEmpty() ? QImage() : loadJpegPicture(shown);
}

AdRotator::AdRotator(MainState& state, const QuestionBank& bank, NetworkService& network, QLabel* infoBox,
                     QLabel* adImage, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_bank(bank)
    , m_network(network)
    , m_infoBox(infoBox)
    , m_adImage(adImage)
    , m_watcher(new QFutureWatcher<QImage>(this))
{
    setObjectName(QStringLiteral("AdRotator"));
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, &AdRotator::pictureArrived);
}

AdRotator::~AdRotator() = default;

bool AdRotator::tick()
{
    if (m_downloading)
        return false;
    if (m_state.AdCount <= 0)
        showTip();
    else
        showAdvertisement();
    return true;
}

void AdRotator::clearPicture()
{
    m_adImage->setPixmap(QPixmap());
    m_adImage->resize(0, 0);
}

void AdRotator::showTip()
{
    clearPicture();
    m_infoBox->move(kInfoTextLeft, m_infoBox->y());
    m_state.AdIndex = rotationIndex(m_state.AdIndex, static_cast<int>(kTipTexts.size()));
    m_infoBox->setText(kTipTexts[static_cast<size_t>(m_state.AdIndex - 1)]);
    ++m_state.AdIndex;
}

void AdRotator::showAdvertisement()
{
    m_state.AdOffset = 0;
    m_state.AdIndex = rotationIndex(m_state.AdIndex, m_state.AdCount);
    const int number = m_state.AdIndex;

    const AdRecord record = readAdRecord(m_bank, number);
    m_state.AdOffset = record.offset;

    m_infoBox->setText(record.text);
    m_infoBox->move(kInfoTextLeft + m_state.AdOffset, m_infoBox->y());
    clearPicture();
    ++m_state.AdIndex;

    if (record.url.isEmpty())
        return;
    const QString tempDir = m_state.tempDir();
    m_downloading = true;
    m_watcher->setFuture(
        m_network.run([url = record.url, download = adDownloadPath(tempDir, number),
                       picture = adPicturePath(tempDir, number)] { return fetchAdPicture(url, download, picture); }));
}

void AdRotator::pictureArrived()
{
    const QImage picture = m_watcher->result();
    if (picture.isNull()) {
        m_infoBox->setText(m_infoBox->text() + kAdPictureNotice);
    } else {
        // The picture keeps its own size with its top left corner in place, so an
        // offset as wide as the picture puts the text just right of it.
        m_adImage->setPixmap(QPixmap::fromImage(picture));
        m_adImage->resize(picture.size());
    }
    m_downloading = false;
    emit pictureSettled();
}

}  // namespace qm
