#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace qm {

// The question picture area (FotoPanel with its image Foto): a white panel whose
// caption shows when there is no picture ("BRAK ILUSTRACJI"), and a picture that is
// centred and, when larger than the panel, shrunk to fit with its proportions kept.
// A click on a shown picture emits pictureClicked() (the enlarged view).
class PicturePanel : public QWidget {
    Q_OBJECT
public:
    PicturePanel(const QString& panelName, const QString& imageName, QWidget* parent);

    // Loads a JPEG, PNG, GIF or BMP file. On failure the picture is cleared and the
    // decoder's reason is put into *error.
    bool loadPicture(const QString& path, QString* error = nullptr);
    void clearPicture();
    bool hasPicture() const { return !m_image.isNull(); }
    const QImage& picture() const { return m_image; }

    void setCaption(const QString& caption);
    QString caption() const { return m_caption->text(); }
    QLabel* foto() const { return m_foto; }

signals:
    void pictureClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPicture();

    QLabel* m_caption;
    QLabel* m_foto;
    QImage m_image;
};

// Loads a JPEG picture; a null image when the file is missing or no readable JPEG
// (a PNG that merely carries the .jpg name counts as unreadable).
QImage loadJpegPicture(const QString& path);

// A picture enlarged to fit the screen, in a window of its own that a click or
// Esc closes. Opened modally over the window whose picture was clicked.
class EnlargedPicture : public QDialog {
    Q_OBJECT
public:
    EnlargedPicture(const QImage& image, QWidget* parent);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace qm
