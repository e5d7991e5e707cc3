/*
 * Shows a question picture in a white panel and opens it enlarged. loadPicture decodes a file into
 * m_image, and layoutPicture, run again on each resize, turns it into the pixmap of the picture
 * label, which covers the caption label at full panel size; clearPicture empties both. A filtered
 * left-button release on a loaded picture emits pictureClicked, and EnlargedPicture shows an image
 * scaled to the screen in a frameless dialog that a mouse release closes.
 */
#include "widgets/PicturePanel.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace qm {

PicturePanel::PicturePanel(const QString& panelName, const QString& imageName, QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
    , m_foto(new QLabel(this))
{
    setObjectName(panelName);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
    setPalette(pal);
    m_caption->setObjectName(panelName + QStringLiteral("Caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_foto->setObjectName(imageName);
    m_foto->setAlignment(Qt::AlignCenter);
    // Translucent, so the caption beneath shows through while no pixmap is set.
    m_foto->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks on the picture label arrive in eventFilter, without a subclass of QLabel.
    m_foto->installEventFilter(this);
}

bool PicturePanel::loadPicture(const QString& path, QString* error)
{
    QImageReader reader(path);
    // The extension picks the decoder, but a mislabelled file still opens.
    reader.setDecideFormatFromContent(true);
    // Applies the file's orientation metadata, so a rotated photo stands upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (error)
            *error = reader.errorString();
        clearPicture();
        return false;
    }
    m_image = std::move(image);
    layoutPicture();
    m_foto->setCursor(Qt::PointingHandCursor);
    m_foto->setToolTip(QStringLiteral("Kliknij, aby powiększyć"));
    return true;
}

void PicturePanel::clearPicture()
{
    m_image = QImage();
    m_foto->clear();
    m_foto->unsetCursor();
    m_foto->setToolTip(QString());
}

void PicturePanel::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    setAccessibleName(caption);
}

void PicturePanel::resizeEvent(QResizeEvent*)
{
    m_caption->setGeometry(rect());
    m_foto->setGeometry(rect());
    // Rescaled from the kept original, not from the last pixmap, so growing the panel regains
    // detail.
    layoutPicture();
}

void PicturePanel::layoutPicture()
{
    if (m_image.isNull())
        return;
    QImage shown = m_image;
    // Larger pictures shrink to fit with their proportions; smaller ones keep their size.
    // The shrinking goes to the panel's device pixels, so a high-density screen shows
    // the detail it has room for.
    if (shown.width() > width() || shown.height() > height()) {
        const qreal dpr = devicePixelRatioF();
        // A 1200x900 picture in a 400x300 panel at ratio 2 scales to 800x600 device pixels, which
        // show as 400x300.
        shown = shown.scaled(size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(dpr);
    }
    m_foto->setPixmap(QPixmap::fromImage(shown));
}

bool PicturePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only with a picture loaded; otherwise releases on the label pass on as usual.
    if (watched == m_foto && event->type() == QEvent::MouseButtonRelease && hasPicture()) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            emit pictureClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QImage loadJpegPicture(const QString& path)
{
    // The format is forced to JPEG with detection off, so content of another format yields a null
    // image.
    QImageReader reader(path, "jpeg");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

EnlargedPicture::EnlargedPicture(const QImage& image, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("EnlargedPicture"));
    setAccessibleName(QStringLiteral("Powiększona ilustracja"));
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // 95% of the available area, or 800x600 without any screen.
    const QSize avail = screen ? screen->availableGeometry().size() * 0.95 : QSize(800, 600);
    const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
    QImage shown = image.scaled(avail * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(dpr);
    auto* label = new QLabel(this);
    label->setPixmap(QPixmap::fromImage(shown));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    setCursor(Qt::PointingHandCursor);
    // Esc closes a QDialog by itself.
}

void EnlargedPicture::mouseReleaseEvent(QMouseEvent*)
{
    accept();
}

}  // namespace qm
