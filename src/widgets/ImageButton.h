#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace qm {

// A button drawn from two pictures: the normal one at rest and the highlighted one
// while the mouse is over it; the keyboard focus shows as a focus frame. It is a
// real button, so the keyboard (Space, Enter) and screen readers reach it; its hint
// serves as tooltip and accessible name. Click and double click both emit clicked().
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    ImageButton(const QString& objectName, QWidget* parent);

    void setPictures(const QPixmap& normal, const QPixmap& highlighted);
    // Tooltip and accessible name at once.
    void setHint(const QString& hint);
    bool isHighlighted() const { return m_highlighted; }
    // Shows the highlighted (true) or normal (false) picture, as the mouse does.
    void setHighlighted(bool on);

    QSize sizeHint() const override;

signals:
    void hovered(bool entered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_normal;
    QPixmap m_highlighted_pic;
    bool m_highlighted = false;
};

}  // namespace qm
