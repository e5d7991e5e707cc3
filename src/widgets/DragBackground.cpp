/*
 * Drags a borderless window by its background picture. A left press hands the move to the window
 * system when it accepts it; otherwise it records where the frame was grabbed, so that later moves
 * follow the mouse.
 */
#include "widgets/DragBackground.h"

#include <QMouseEvent>
#include <QWindow>

namespace qm {

DragBackground::DragBackground(const QString& objectName, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setAccessibleName(QString());
}

void DragBackground::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QWidget* top = window();
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove()) {
        event->accept();
        return;
    }
    m_dragging = true;
    // Cursor minus frame corner: pressed at (300,200) on a frame at (100,50), this keeps
    // (200,150), and each move puts the frame's corner that far behind the cursor.
    m_grabOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
    event->accept();
}

void DragBackground::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - m_grabOffset);
}

void DragBackground::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

}  // namespace qm
