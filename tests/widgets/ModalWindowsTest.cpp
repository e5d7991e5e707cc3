#include "widgets/ModalWindows.h"

#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The real seam: the window runs modally, kept above its owner only while shown.
TEST(QtModalWindowsTest, RunsModallyAboveTheOwner)
{
    QWidget owner;
    owner.show();
    QDialog window;
    QWindow* parentWhileOpen = nullptr;
    bool modalWhileOpen = false;
    QTimer::singleShot(0, &window, [&] {
        parentWhileOpen = window.windowHandle()->transientParent();
        modalWhileOpen = window.isModal();
        window.done(7);
    });

    QtModalWindows modal;
    EXPECT_EQ(modal.run(window, &owner), 7);
    EXPECT_EQ(parentWhileOpen, owner.windowHandle());
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_EQ(window.windowHandle()->transientParent(), nullptr);
}

}  // namespace
