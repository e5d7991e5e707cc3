/*
 * Checks the modal helpers against real Qt windows. QtModalWindows::run must return the code the
 * window ends with. While it runs, the window must be modal, transient to its owner and centred on
 * it. Once run returns, the window must no longer be transient to the owner. placeOver must take a
 * hidden owner's place without making that owner the transient parent. centredOver, given a fixed
 * screen rectangle, must pull a centred rectangle back onto that screen.
 */
#include "widgets/ModalWindows.h"

#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The real seam: the window runs modally, centred over its owner and kept above
// it only while shown.
TEST(QtModalWindowsTest, RunsModallyCentredAboveTheOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 600, 400);
    owner.show();
    QDialog window;
    window.resize(200, 100);
    QWindow* parentWhileOpen = nullptr;
    bool modalWhileOpen = false;
    QPoint centreWhileOpen;
    // The zero-delay single shot only fires once run has entered its event loop. It therefore
    // samples the window while it is open, then ends the window with 7, which run must pass back.
    QTimer::singleShot(0, &window, [&] {
        parentWhileOpen = window.windowHandle()->transientParent();
        modalWhileOpen = window.isModal();
        centreWhileOpen = window.frameGeometry().center();
        window.done(7);
    });

    QtModalWindows modal;
    EXPECT_EQ(modal.run(window, &owner), 7);
    EXPECT_EQ(parentWhileOpen, owner.windowHandle());
    EXPECT_TRUE(modalWhileOpen);
    EXPECT_LE((centreWhileOpen - owner.frameGeometry().center()).manhattanLength(), 2);
    // After run returns, the owner must no longer be the transient parent, so the window is tied
    // to it only for the run.
    EXPECT_EQ(window.windowHandle()->transientParent(), nullptr);
}

// A mode window opens over the main window, which hides while the mode runs: it
// takes the main window's place, but a hidden window cannot own it.
TEST(QtModalWindowsTest, AHiddenOwnerGivesItsPlaceOnly)
{
    QWidget owner;
    owner.setGeometry(300, 200, 400, 300);
    owner.show();
    owner.hide();
    QDialog window(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    window.resize(100, 60);

    placeOver(window, &owner);

    EXPECT_EQ(window.windowHandle()->transientParent(), nullptr);
    // Worked: the owner spans 300..700 by 200..500, so its centre is (500,350). A 100x60 frameless
    // window centred there starts at (450,320).
    EXPECT_EQ(window.pos(), QPoint(450, 320));
}

struct PlaceCase {
    const char* name;
    QRect owner;
    QSize size;
    QPoint expected;
};

class CentredOverTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CentredOverTest, StaysOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    // Passing a fixed 1280x800 screen keeps the clamping independent of the display the tests run
    // on.
    EXPECT_EQ(centredOver(GetParam().owner, GetParam().size, screen), GetParam().expected);
}

// Worked: OwnerAtTheRightEdge centres 500 wide at x 1200, so x is 950, clamped to 1280-500=780; y
// is 250-100=150. OwnerAboveTheTop gets y -50-150=-200, raised to 0. OwnerBelowTheBottom gets y
// 850-150=700, lowered to 800-300=500. A window larger than the screen keeps the top-left corner
// (0,0). Each case name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CentredOverTest,
    ::testing::Values(PlaceCase {"Centred", {100, 100, 800, 600}, {400, 200}, {300, 300}},
                      PlaceCase {"OwnerAtTheRightEdge", {1000, 100, 400, 300}, {500, 200}, {780, 150}},
                      PlaceCase {"OwnerAboveTheTop", {100, -200, 400, 300}, {300, 300}, {150, 0}},
                      PlaceCase {"OwnerBelowTheBottom", {100, 700, 400, 300}, {300, 300}, {150, 500}},
                      PlaceCase {"LargerThanTheScreenKeepsItsCorner", {0, 0, 800, 600}, {1400, 900}, {0, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
