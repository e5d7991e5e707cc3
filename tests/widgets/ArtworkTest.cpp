// The painted artwork: sharp at the screen's pixel ratio, the splash's picture the
// same whichever thread paints it, the program's icon painted at any size asked.
#include "widgets/Artwork.h"

#include <QImage>

#include <gtest/gtest.h>

#include <future>

namespace qm {
namespace {

TEST(Artwork, PicturesArePaintedAtTheGivenPixelRatio)
{
    const struct {
        const char* name;
        QPixmap picture;
        QSize logical;
    } cases[] = {
        {"main", artwork::mainBackground(2), {600, 400}},
        {"splash", artwork::splashBackground(2), {371, 118}},
        {"mode", artwork::modeBackground({795, 595}, QStringLiteral("Tryb nauki"), 2), {795, 595}},
        {"close", artwork::closeButton(false, 2), {127, 33}},
        {"icon button", artwork::iconButton({60, 60}, artwork::Icon::History, true, 2), {60, 60}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.picture.devicePixelRatio(), 2.0) << c.name;
        EXPECT_EQ(c.picture.size(), c.logical * 2) << c.name;
        EXPECT_EQ(c.picture.deviceIndependentSize().toSize(), c.logical) << c.name;
    }
}

// The splash paints its picture on a worker thread while the window thread builds
// the window; the picture must be the one the window thread would paint.
TEST(Artwork, SplashPictureIsTheSameFromAWorkerThread)
{
    const QImage here = artwork::splashImage(1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage there = std::async(std::launch::async, [] { return artwork::splashImage(1.0); }).get();
    EXPECT_EQ(there.convertToFormat(QImage::Format_ARGB32_Premultiplied), here);
}

TEST(Artwork, AppIconIsPaintedAtTheSizeAskedWithClearCorners)
{
    const QIcon icon = artwork::appIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = icon.pixmap(QSize(48, 48), ratio).toImage();
        EXPECT_EQ(image.size(), QSize(48, 48) * ratio) << ratio;
        // The rounded square leaves its corners transparent; its middle is the badge.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << ratio;
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255) << ratio;
    }
}

}  // namespace
}  // namespace qm
