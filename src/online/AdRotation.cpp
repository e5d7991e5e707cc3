/*
 * Drives the main window's information line. Each tick either shows the next of the three fixed
 * tips, when the state holds no advertisements, or reads advertisement N from the working-copy INI
 * file, shows its text shifted by its offset and starts downloading its picture on a worker
 * thread. The free functions hold the single steps: index wrap, offset conversion, record reading,
 * file naming and picture loading; fetchAdPicture touches no widget. AdRotator ties these steps to
 * the two labels and the shared MainState. A QFutureWatcher brings the picture back to
 * pictureArrived, and m_downloading keeps new ticks out until it has.
 */
#include "online/AdRotation.h"

#include "app/MainState.h"
#include "platform/Http.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QtConcurrent/QtConcurrentRun>

namespace qm {

const std::array<QString, 3> kTipTexts = {
    QStringLiteral(
        "Quizmaro 2012 to innowacyjny produkt. Dzięki społeczności jaką są użytkownicy programu, stale ulepszana\n"
        "jest baza pytań egzaminacyjnych. Każdy użytkownik systemu może zaproponować dodanie nowego pytania do bazy,\n"
        "lub jeśli wyłapie błąd w jakimkolwiek pytaniu - może natychmiast je zgłosić - WSZYSTKO z poziomu programu."),
    QStringLiteral(
        "Funkcja raportowania błędów, dotyczy nie tylko nieścisłości mogących wystąpić w pytaniach egzaminacyjnych,\n"
        "dotyczy ona również wszelkiego rodzaju nieprawidłowości związanych ogólnie z pracą naszego oprogramowania.\n"
        "Aby skorzystać z funkcji raportowania błedów - zarówno w oknie głównym programu, jak i w oknach Testu oraz\n"
        "Edukacji, umieściliśmy intuicyjny przycisk wywołujący tryb raportowania."),
    QStringLiteral(
        "Wszelkie pytania jakie Państwo zgłaszacie oznaczając je jako błędne - sprawdzane są przez naszych\n"
        "specjalistów, jeśli zgłoszenie okazuje się uzasadnione: możliwie najszybciej dokonujemy korekty w bazie\n"
        "pytań egzaminacyjnych i publikujemy nową aktualizację która pobierana jest do programu."),
};

int rotationIndex(int index, int count)
{
    // Rotation is 1-based: with count 3, index 3 stays 3, while 4, 0 or any negative index gives
    // 1.
    return (index <= 0 || index > count) ? 1 : index;
}

std::int16_t adOffsetFromInteger(int value)
{
    // Masking before the casts keeps the conversion defined for any int: 70000 & 0xFFFF is 4464,
    // and 65535 becomes -1.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu));
}

AdRecord readAdRecord(const IniFile& ini, int number)
{
    // Number 2 reads section "ad2"; missing keys give empty text, offset 0 and no URL.
    const QString section = QStringLiteral("ad") + QString::number(number);
    AdRecord record;
    record.text = ini.readString(section, QStringLiteral("text"), QString());
    record.text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    record.offset = adOffsetFromInteger(ini.readInteger(section, QStringLiteral("ofset"), 0));
    record.url = ini.readString(section, QStringLiteral("url"), QString());
    return record;
}

QString adDownloadPath(const QString& tempDir, int number)
{
    // With tempDir "T/" and number 2 this is "T/ad2d.jpg". It is kept apart from the shown copy
    // "T/ad2.jpg", so a broken download never spoils the picture last shown.
    return tempDir + QStringLiteral("ad") + QString::number(number) + QStringLiteral("d.jpg");
}

QString adPicturePath(const QString& tempDir, int number)
{
    return tempDir + QStringLiteral("ad") + QString::number(number) + QStringLiteral(".jpg");
}

QImage loadJpegPicture(const QString& path)
{
    if (!QFileInfo::exists(path))
        return QImage();
    QImageReader reader(path, "jpeg");
    // With auto-detection off only the JPEG reader is tried, whatever the file really holds.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage fetchAdPicture(const QString& url, const QString& downloadPath, const QString& picturePath)
{
    // DownloadFile empties the target first, so after a failure this file holds only what arrived
    // this time, possibly nothing.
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
    // Nothing arrived at all (size 0), or no earlier complete copy exists to fall back on.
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
    // The watcher is a child of this rotator, and its finished signal is delivered to this object,
    // so pictureArrived can update the labels.
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, &AdRotator::pictureArrived);
}

AdRotator::~AdRotator() = default;

bool AdRotator::tick()
{
    // Returning before anything is shown leaves AdIndex unmoved, so the advertisement that would
    // have come next is still next.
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
    // Tips ignore any advertisement offset; the text goes back to its usual left edge.
    m_infoBox->move(kInfoTextLeft, m_infoBox->y());
    m_state.AdIndex = rotationIndex(m_state.AdIndex, static_cast<int>(kTipTexts.size()));
    // AdIndex 3 shows the third tip and becomes 4, which the next tick wraps back to 1.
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
        // The INI file is opened afresh on each tick and released at the end of this block, so the
        // record reflects the working copy as it is now.
        const IniFile ini(m_state.WorkingCopyPath);
        record = readAdRecord(ini, number);
    }
    m_state.AdOffset = record.offset;

    m_infoBox->setText(record.text);
    // An offset of 120 puts the text at x = 130; a negative offset moves it left of the usual
    // edge.
    m_infoBox->move(kInfoTextLeft + m_state.AdOffset, m_infoBox->y());
    // The previous picture goes at once, so it never stands beside the new text while the download
    // runs.
    clearPicture();
    // AdIndex moves on before the download starts, so the following tick shows the next
    // advertisement whatever the download's outcome.
    ++m_state.AdIndex;

    // Without a URL no download starts, m_downloading stays false and pictureSettled is not
    // emitted for this tick.
    if (record.url.isEmpty())
        return;
    const QString tempDir = m_state.tempDir();
    // The flag is set before the future is handed over, so no tick can start a second download
    // before pictureArrived clears it.
    m_downloading = true;
    m_watcher->setFuture(QtConcurrent::run(fetchAdPicture, record.url, adDownloadPath(tempDir, number),
                                           adPicturePath(tempDir, number)));
}

void AdRotator::pictureArrived()
{
    const QImage picture = m_watcher->result();
    if (picture.isNull()) {
        // The notice goes after the text already shown, so it follows the advertisement's own
        // lines.
        m_infoBox->setText(m_infoBox->text() + kAdPictureNotice);
    } else {
        // The picture keeps its own size with its top left corner in place, so an
        // offset as wide as the picture puts the text just right of it.
        m_adImage->setPixmap(QPixmap::fromImage(picture));
        m_adImage->resize(picture.size());
    }
    // The flag is cleared before the signal, so a handler of pictureSettled can run the next tick
    // at once.
    m_downloading = false;
    emit pictureSettled();
}

} // namespace qm
