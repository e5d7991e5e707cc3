#include "widgets/ModalWindows.h"

#include "widgets/Look.h"

#include <QDialog>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace qm {

namespace {

// Some window managers (openbox) place a window that Qt has made before it is
// shown, and tell Qt a position relative to their own frame: the window stands
// where it was put, but Qt believes it is at the screen's corner and opens its
// lists (a combo box's popup) that far away from their field. At the window's
// first exposure its position is given again, which sets Qt right.
class KeepPlace final : public QObject {
public:
    KeepPlace(QWindow* window, const QPoint& place)
        : QObject(window)
        , m_window(window)
        , m_place(place)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            if (m_window->position() != m_place)
                m_window->setPosition(m_place);
            deleteLater();
        }
        return false;
    }

private:
    QWindow* m_window;
    QPoint m_place;
};

}  // namespace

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
    const QPoint place = centredOver(ownerWindow->frameGeometry(), window.frameGeometry().size(), available);
    window.move(place);
    if (!window.isVisible())
        new KeepPlace(window.windowHandle(), place);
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
