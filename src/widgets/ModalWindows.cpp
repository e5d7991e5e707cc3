#include "widgets/ModalWindows.h"

#include "widgets/Look.h"

#include <QDialog>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace qm {

QPoint centredOver(const QRect& ownerFrame, const QSize& size, const QRect& available)
{
    // Not QRect::center(), which rounds toward the top-left by half a pixel.
    QPoint at = ownerFrame.topLeft()
        + QPoint((ownerFrame.width() - size.width()) / 2, (ownerFrame.height() - size.height()) / 2);
    // Clamped so that the right and bottom edges stay on the area first, then the
    // top-left corner, which wins for a window larger than the area.
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - size.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - size.height())));
    return at;
}

void placeOver(QDialog& window, QWidget* owner)
{
    if (owner == nullptr)
        return;
    QWidget* ownerWindow = owner->window();
    QScreen* screen = ownerWindow->screen();
    const QRect available = screen ? screen->availableGeometry() : ownerWindow->frameGeometry();
    // The windows live from start-up to the end, so they are not made children of
    // their opener (which may be hidden, or go first): the owner is only their
    // transient parent while they are shown.
    window.winId();
    window.windowHandle()->setTransientParent(ownerWindow->isVisible() ? ownerWindow->windowHandle() : nullptr);
    window.move(centredOver(ownerWindow->frameGeometry(), window.frameGeometry().size(), available));
}

int QtModalWindows::run(QDialog& window, QWidget* owner)
{
    look::applyTo(window);
    placeOver(window, owner);
    const int result = window.exec();
    if (window.windowHandle())
        window.windowHandle()->setTransientParent(nullptr);
    return result;
}

}  // namespace qm
