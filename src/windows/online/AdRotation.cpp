/*
 * Runs the information line's rotation: each tick shows either the next tip or the next
 * advertisement record read from the bank, puts its text up at once and, when the record has a
 * URL, starts the picture download on the network service. The future watcher brings the result
 * back in pictureArrived, which shows the picture or appends the notice and emits pictureSettled.
 * m_downloading is set from the download's start until its result arrives, and tick skips while it
 * is set.
 */
#include "windows/online/AdRotation.h"

#include "base/QuestionBank.h"
#include "model/AdRules.h"
#include "model/StartupFacts.h"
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
    // An empty path from settleAdPicture gives a null image, which pictureArrived turns into the
    // notice.
    return shown.isEmpty() ? QImage() : loadJpegPicture(shown);
}

AdRotator::AdRotator(const StartupFacts& facts, const QuestionBank& bank, NetworkService& network, QObject* parent)
    : QObject(parent)
    , m_facts(facts)
    , m_bank(bank)
    , m_network(network)
    , m_watcher(new QFutureWatcher<QImage>(this))
{
    setObjectName(QStringLiteral("AdRotator"));
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, &AdRotator::pictureArrived);
}

AdRotator::~AdRotator() = default;

void AdRotator::showOn(QLabel* infoBox, QLabel* adImage)
{
    m_infoBox = infoBox;
    m_adImage = adImage;
}

void AdRotator::restart(int adCount)
{
    AdCount = adCount;
    AdIndex = 0;
}

bool AdRotator::tick()
{
    // The QPointers turn null once the labels are destroyed, so a rotation outliving its window
    // does nothing.
    if (m_downloading || !m_infoBox || !m_adImage)
        return false;
    if (AdCount <= 0)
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
    AdIndex = rotationIndex(AdIndex, static_cast<int>(kTipTexts.size()));
    // AdIndex is 1-based after rotationIndex wraps it, hence the minus one.
    m_infoBox->setText(kTipTexts[static_cast<size_t>(AdIndex - 1)]);
    ++AdIndex;
}

void AdRotator::showAdvertisement()
{
    AdOffset = 0;
    AdIndex = rotationIndex(AdIndex, AdCount);
    // Kept before the increment, so the download paths carry the number of the advertisement on
    // show.
    const int number = AdIndex;

    const AdRecord record = readAdRecord(m_bank, number);
    AdOffset = record.offset;

    m_infoBox->setText(record.text);
    m_infoBox->move(kInfoTextLeft + AdOffset, m_infoBox->y());
    clearPicture();
    ++AdIndex;

    // Without a URL nothing is downloaded, m_downloading stays false and the cleared picture stays
    // empty.
    if (record.url.isEmpty())
        return;
    const QString tempDir = m_facts.tempDir();
    m_downloading = true;
    m_watcher->setFuture(
        m_network.run([url = record.url, download = adDownloadPath(tempDir, number),
                       picture = adPicturePath(tempDir, number)] { return fetchAdPicture(url, download, picture); }));
}

void AdRotator::pictureArrived()
{
    const QImage picture = m_watcher->result();
    // Cleared before the label check, so the next tick is not skipped even when the window has
    // gone.
    m_downloading = false;
    if (!m_infoBox || !m_adImage)
        return;
    if (picture.isNull()) {
        m_infoBox->setText(m_infoBox->text() + kAdPictureNotice);
    } else {
        // The picture keeps its own size with its top left corner in place, so an
        // offset as wide as the picture puts the text just right of it.
        m_adImage->setPixmap(QPixmap::fromImage(picture));
        m_adImage->resize(picture.size());
    }
    emit pictureSettled();
}

}  // namespace qm
