#pragma once

#include <QLabel>
#include <QPoint>

namespace qm {

// The background picture of a borderless window. A left-button press on it moves
// the window with the mouse, as if a title bar had been grabbed; other buttons do
// nothing. The window system moves the window where it can; elsewhere (no window
// manager support) the picture follows the mouse itself.
class DragBackground : public QLabel {
    Q_OBJECT
public:
    DragBackground(const QString& objectName, QWidget* parent);

    bool isDragging() const { return m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_grabOffset;
};

}  // namespace qm
