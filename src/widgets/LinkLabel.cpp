/*
 * Draws a button as one line of left-aligned text. Its colour comes from currentColor(), and its
 * underline shows under the mouse or while it has keyboard focus; the enter and leave handlers
 * only set the hover flag and schedule a repaint.
 */
#include "widgets/LinkLabel.h"

#include <QPainter>

namespace qm {

LinkLabel::LinkLabel(const QString& objectName, QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize LinkLabel::sizeHint() const
{
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2, 2);
}

void LinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(currentColor());
    QFont f = font();
    f.setUnderline(m_hover || hasFocus());
    painter.setFont(f);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void LinkLabel::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace qm
