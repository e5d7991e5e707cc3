#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRectF;

namespace qm::artwork {

// All pictures of the program are painted here at start-up, so the program ships
// no image files of its own and every picture matches the others in style.
//
// Sizes are logical pixels. Each picture is painted at a device pixel ratio, by
// default that of the sharpest screen: on a screen at scale 2 a 600 x 400 picture
// has 1200 x 800 pixels and its lines and texts are drawn at that resolution
// rather than enlarged.

// The device pixel ratio pictures are painted at: the highest of all screens (1
// without a running application).
qreal deviceRatio();

QPixmap mainBackground(qreal dpr = deviceRatio());  // 600 x 400
QPixmap splashBackground(qreal dpr = deviceRatio());  // 371 x 118
// The same as an image: unlike a pixmap, it can be painted on any thread, so the
// splash paints it while the start-up goes on.
QImage splashImage(qreal dpr);
// A mode window's background (test, learning) with its title in the header band.
QPixmap modeBackground(QSize size, const QString& title, qreal dpr = deviceRatio());

// Wide text buttons of the main window (normal and highlighted).
QPixmap textButton(QSize size, const QString& text, bool highlighted, qreal dpr = deviceRatio());
// Icon buttons of the main window.
enum class Icon {
    Update,
    Help,
    Report,
    History
};
// `circleShift` moves the round frame and its icon right by that many pixels, for a
// button that must keep its place but sits too close to its left neighbour.
QPixmap iconButton(QSize size, Icon icon, bool highlighted, qreal dpr = deviceRatio(), qreal circleShift = 0);

QPixmap closeButton(bool highlighted, qreal dpr = deviceRatio());  // 127 x 33
QPixmap bugMarker(bool highlighted, qreal dpr = deviceRatio());  // 23 x 21

// The program's icon (window, menu entry): the badge on a rounded square, painted
// into `r` of any painter, so the picture tool draws the icon files (PNG and SVG)
// from the same strokes.
void paintAppIcon(QPainter& p, const QRectF& r);
// The icon at the usual sizes, for the windows' title bars and task bars.
QIcon appIcon();

// Colours shared by the windows.
inline constexpr unsigned kAccent = 0xF2B233;  // amber highlight
inline constexpr unsigned kPanel = 0x1D3550;  // dark panel blue

}  // namespace qm::artwork
