#pragma once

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
    // Shows `window` modally, kept above `owner` when there is one, and returns
    // the window's result code once it has closed.
    virtual int run(QDialog& window, QWidget* owner) = 0;
};

class QtModalWindows final : public ModalWindows {
public:
    int run(QDialog& window, QWidget* owner) override;
};

}  // namespace qm
