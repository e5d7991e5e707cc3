#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QWidget;

namespace qm {

// Every modal window of the program (the test, learning and report windows, the
// enlarged picture) is opened through this interface, next to the message boxes
// of Dialogs. The program uses QtModalWindows; tests install a fake that shows
// the window, lets the test drive it and closes it, so that no test ever waits in
// a nested event loop.
class ModalWindows {
public:
    virtual ~ModalWindows() = default;
    // Shows `window` modally over `owner` (the window that opens it, on show or
    // hidden while its mode runs) and returns the window's result code once it has
    // closed.
    virtual int run(QDialog& window, QWidget* owner) = 0;
};

class QtModalWindows final : public ModalWindows {
public:
    int run(QDialog& window, QWidget* owner) override;
};

// Where a window of `size` stands centred over its owner's frame, moved inside the
// screen's available area (`available`) when the owner is near its edge; a window
// larger than the area keeps its top-left corner on it, so its title and its close
// button stay reachable.
QPoint centredOver(const QRect& ownerFrame, const QSize& size, const QRect& available);

// Places `window` centred over `owner`'s window and makes it the owner's (the
// window manager keeps it above the owner, and places it as told instead of by
// its own rule, which under some managers put it anywhere). An owner on show
// owns the window while it is shown; a hidden owner (the main window while a mode
// runs) only gives its place. Without an owner the window stays where it is.
void placeOver(QDialog& window, QWidget* owner);

}  // namespace qm
