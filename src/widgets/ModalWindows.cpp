#include "widgets/ModalWindows.h"

#include <QDialog>
#include <QWindow>

namespace qm {

int QtModalWindows::run(QDialog& window, QWidget* owner)
{
    // The windows live from start-up to the end, so they are not made children of
    // their opener (which may be hidden, or go first); the window manager keeps
    // them above the opener only while they are shown.
    QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    if (ownerWindow) {
        window.winId();
        window.windowHandle()->setTransientParent(ownerWindow);
    }
    const int result = window.exec();
    if (ownerWindow)
        window.windowHandle()->setTransientParent(nullptr);
    return result;
}

}  // namespace qm
