#include "windows/online/AdRotation.h"

#include "model/AdRules.h"
#include "model/MainState.h"
#include "network/Http.h"
#include "base/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QtConcurrent/QtConcurrentRun>

namespace qm {

QImage loadJpegPicture(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QImage();
    QImageReader reader(path, "jpeg");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage fetchAdPicture(const QString& url, const QString& downloadPath, const QString& picturePath)
{
    const bool downloaded = DownloadFile(url, downloadPath);
    const qint64 size = QFileInfo(downloadPath).size();  // 0 for a missing file
    if (downloaded && size > 0) {
        // QFile::copy never overwrites; the copy's outcome is not examined, the
        // picture file is simply shown as it is.
        QFile::remove(picturePath);
        QFile::copy(downloadPath, picturePath);
        return loadJpegPicture(picturePath);
    }
    // Part of the picture arrived before the transfer broke off: the copy of the
    // last complete download still serves.
    if (size > 0 && QFileInfo::exists(picturePath))
        return loadJpegPicture(picturePath);
    return QImage();
}

AdRotator::AdRotator(MainState& state, QLabel* infoBox, QLabel* adImage, QObject* parent)
    : QObject(parent)
    , m_state(state)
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

    AdRecord record;
    {
        const IniFile ini(m_state.WorkingCopyPath);
        record = readAdRecord(ini, number);
    }
    m_state.AdOffset = record.offset;

    m_infoBox->setText(record.text);
    m_infoBox->move(kInfoTextLeft + m_state.AdOffset, m_infoBox->y());
    clearPicture();
    ++m_state.AdIndex;

    if (record.url.isEmpty())
        return;
    const QString tempDir = m_state.tempDir();
    m_downloading = true;
    m_watcher->setFuture(QtConcurrent::run(fetchAdPicture, record.url, adDownloadPath(tempDir, number),
                                           adPicturePath(tempDir, number)));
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

} // namespace qm
