#include "widgets/ImageButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace qm {

ImageButton::ImageButton(const QString& objectName, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ImageButton::setPictures(const QPixmap& normal, const QPixmap& highlighted)
{
    m_normal = normal;
    m_highlighted_pic = highlighted;
    setFixedSize(normal.deviceIndependentSize().toSize());
    update();
}

void ImageButton::setHint(const QString& hint)
{
    setToolTip(hint);
    setAccessibleName(hint);
}

void ImageButton::setHighlighted(bool on)
{
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    // Repaint at once, so the swap is visible even while the handler that follows blocks.
    repaint();
}

QSize ImageButton::sizeHint() const
{
    return m_normal.isNull() ? QSize(16, 16) : m_normal.deviceIndependentSize().toSize();
}

void ImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The pictures are painted for the sharpest screen; on a screen of a lower
    // ratio they are scaled down smoothly rather than by dropping pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap& pic = (m_highlighted || isDown()) && !m_highlighted_pic.isNull() ? m_highlighted_pic : m_normal;
    painter.drawPixmap(rect(), pic);
    if (hasFocus()) {
        // The keyboard's place is a focus frame; the highlighted picture belongs
        // to the mouse alone, so the two never get mixed up.
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    setHighlighted(true);
    emit hovered(true);
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    setHighlighted(false);
    emit hovered(false);
    QAbstractButton::leaveEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void ImageButton::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}

void ImageButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace qm
