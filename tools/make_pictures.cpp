// quizmaro-pictures OUTDIR: paints the question pictures of the demo database
// (road signs and a few manoeuvre diagrams) and writes them into OUTDIR.
// quizmaro-pictures --icons OUTDIR NAME: paints the program's icon for the
// desktop's icon theme (see paintIcons).
// The file names are the ones the questions name in their key `p`; the formats are
// mixed on purpose (PNG, JPEG, BMP) so every decoder of the program gets used, and
// some pictures are larger than the question panel so that shrinking shows.
#include "widgets/Artwork.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSvgGenerator>
#include <QTextStream>
#include <QtMath>

#include <functional>
#include <vector>

namespace {

// Colours shared by the sign helpers and the pictures below; because they are file-scope
// constants, every picture that names one paints the same shade.
const QColor kRed(0xD0, 0x10, 0x1C);
const QColor kYellow(0xFF, 0xCC, 0x00);
const QColor kBlue(0x00, 0x4F, 0xA3);
const QColor kBlack(0x10, 0x10, 0x10);
const QColor kWhite(Qt::white);

using Painting = std::function<void(QPainter&)>;

// One entry of the list that pictures() builds and main() paints, one after another, into a fresh
// image of width by height pixels, saved under name.
struct Picture {
    QString name;  // file name as the database names it; the suffix picks the format
    // Pixel size of the written image; for signs the width and height are equal, because sign()
    // passes its size to both.
    int width;
    int height;
    // When true, main() scales the painter so that a 100-unit box fills the shorter side, and
    // paint draws in 0..100 coordinates; when false, paint draws in image pixels.
    bool signOnWhite;  // signs are painted in a 100 x 100 box centred on white
    Painting paint;
};

// Round caps and joins, so thick strokes such as the bend of a1 and the arrow shafts end rounded;
// arrow() shortens its shaft because of that cap.
QPen pen(const QColor& color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A thick line along the points that ends in an arrow head.
void arrow(QPainter& p, const QPolygonF& line, const QColor& color, qreal width, qreal head)
{
    p.setPen(pen(color, width));
    p.setBrush(Qt::NoBrush);
    // The head's direction comes from the last segment only, so the line needs at least two
    // points.
    const QPointF tip = line.last();
    const QPointF from = line[line.size() - 2];
    // Example: for {{58, 40}, {58, 28}}, from is (58, 40) and tip is (58, 28), so atan2(-12, 0)
    // gives -π/2, which points up.
    const qreal angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    // Stop the shaft short of the tip so the round cap does not show past the head.
    QPolygonF shaft = line;
    // With head 8, the shaft end moves back 6.4 units from the tip, for example from (58, 28) to
    // (58, 34.4), where the head's triangle covers it.
    shaft.last() = tip - QPointF(std::cos(angle), std::sin(angle)) * head * 0.8;
    p.drawPolyline(shaft);
    // Both back corners lie 1.2 × head from the tip, 0.55 radians to either side of the reversed
    // direction, which makes a narrow triangle wider than the shaft.
    const QPointF left = tip - QPointF(std::cos(angle - 0.55), std::sin(angle - 0.55)) * head * 1.2;
    const QPointF right = tip - QPointF(std::cos(angle + 0.55), std::sin(angle + 0.55)) * head * 1.2;
    // The head is filled without an outline, so its edges stay sharp and its colour is exactly the
    // shaft's colour.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({tip, left, right}));
}

void text(QPainter& p, const QRectF& box, const QString& s, qreal pixelSize, const QColor& color, bool bold = true)
{
    // Pixel size rather than point size, so that glyphs scale with the painter's transform (the
    // 100-unit sign box) and not with the screen; it is rounded and kept at 1 or more, because a
    // pixel size must be positive.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    // Centred both ways in box; callers size box to the area the glyph should fill.
    p.drawText(box, Qt::AlignCenter, s);
}

// Warning sign (group A): yellow triangle with a red border, point up.
void warningTriangle(QPainter& p)
{
    // The 9-wide border is centred on the outline, so each corner stays more than 4.5 units inside
    // the 100-unit box, and the stroke is not cut off.
    const QPolygonF t({{50, 8}, {95, 88}, {5, 88}});
    p.setPen(pen(kRed, 9));
    p.setBrush(kYellow);
    p.drawPolygon(t);
}

// A full red disc of radius 46, covered by an inner disc of radius 36, leaves a red ring 10 units
// wide; the parking signs pass kBlue as the inner fill.
void prohibitionCircle(QPainter& p, const QColor& inside = kWhite)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(50, 50), 46, 46);
    p.setBrush(inside);
    p.drawEllipse(QPointF(50, 50), 36, 36);
}

void mandatoryCircle(QPainter& p)
{
    // A blue disc with a thin white rim, the same radius 46 as the prohibition ring.
    p.setPen(pen(kWhite, 2));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(50, 50), 46, 46);
}

void infoSquare(QPainter& p)
{
    // A rounded square inset by 5 from each edge of the 100-unit box.
    p.setPen(pen(kWhite, 2));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(5, 5, 90, 90), 6, 6);
}

// A walking figure standing on `ground`, `h` high.
void pedestrian(QPainter& p, qreal x, qreal ground, qreal h, const QColor& color)
{
    // The offsets below are written for a figure 40 units tall; s scales them to h. For example, h
    // = 36 gives s = 0.9 and puts the head's centre 32.4 above ground.
    const qreal s = h / 40.0;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(x + 2 * s, ground - 36 * s), 4 * s, 4 * s);
    p.setPen(pen(color, 4.5 * s));
    // Every limb starts at one of two joints: the hip at (x - s, ground - 16s) or the shoulder at
    // (x + s, ground - 28s).
    p.drawLine(QPointF(x + 1 * s, ground - 30 * s), QPointF(x - 1 * s, ground - 16 * s));  // body
    p.drawLine(QPointF(x - 1 * s, ground - 16 * s), QPointF(x - 8 * s, ground));  // back leg
    p.drawLine(QPointF(x - 1 * s, ground - 16 * s), QPointF(x + 7 * s, ground - 1 * s));  // front leg
    p.drawLine(QPointF(x + 1 * s, ground - 28 * s), QPointF(x - 7 * s, ground - 19 * s));  // back arm
    p.drawLine(QPointF(x + 1 * s, ground - 28 * s), QPointF(x + 8 * s, ground - 20 * s));  // front arm
}

// A car seen from the side, `w` long, wheels on `ground`.
void carSide(QPainter& p, qreal x, qreal ground, qreal w, const QColor& color)
{
    // The same 40-unit model scaled to w; for example, w = 30 gives s = 0.75, a body 30 long and a
    // roof 15 above ground.
    const qreal s = w / 40.0;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(x, ground - 12 * s, 40 * s, 8 * s), 2 * s, 2 * s);
    QPainterPath cabin;
    cabin.moveTo(x + 8 * s, ground - 12 * s);
    cabin.lineTo(x + 13 * s, ground - 20 * s);
    cabin.lineTo(x + 28 * s, ground - 20 * s);
    cabin.lineTo(x + 34 * s, ground - 12 * s);
    cabin.closeSubpath();
    p.drawPath(cabin);
    // The wheels have radius 4s and their centres sit 4s above ground, so they touch it.
    p.drawEllipse(QPointF(x + 9 * s, ground - 4 * s), 4 * s, 4 * s);
    p.drawEllipse(QPointF(x + 31 * s, ground - 4 * s), 4 * s, 4 * s);
}

// A car seen from above, centred on `c`, pointing along `angle` degrees (0 = up).
void carTop(QPainter& p, const QPointF& c, qreal length, qreal angle, const QColor& color, const QString& label = {})
{
    // save() and restore() enclose the translate and the rotate, so the caller's transform is
    // unchanged afterwards.
    p.save();
    p.translate(c);
    p.rotate(angle);
    const qreal w = length * 0.5;
    p.setPen(pen(kBlack, 1.5));
    p.setBrush(color);
    // The body is half as wide as it is long, with corner radii a quarter of the width.
    p.drawRoundedRect(QRectF(-w / 2, -length / 2, w, length), w * 0.25, w * 0.25);
    p.setBrush(QColor(0xB8, 0xD8, 0xF0));
    // The windscreen band sits at negative y, which is the front, since angle 0 points up.
    p.drawRect(QRectF(-w * 0.38, -length * 0.28, w * 0.76, length * 0.16));
    // Rotating back before the label keeps the letter upright at any angle; the translation stays,
    // so the label remains centred on c.
    p.rotate(-angle);
    if (!label.isEmpty())
        text(p, QRectF(-w, -w, 2 * w, 2 * w), label, length * 0.3, kWhite);
    p.restore();
}

void cone(QPainter& p, const QPointF& c, qreal r)
{
    // An orange disc of radius r with a white centre of radius 0.4r.
    p.setPen(pen(kBlack, 1));
    p.setBrush(QColor(0xFF, 0x70, 0x00));
    p.drawEllipse(c, r, r);
    p.setBrush(kWhite);
    p.drawEllipse(c, r * 0.4, r * 0.4);
}

void asphalt(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x60, 0x60, 0x66));
    p.drawRect(r);
}

// A band 30 pixels high along the bottom edge, white at alpha 220 of 255, so the drawing behind
// shows faintly through it; the text on it is not bold.
void caption(QPainter& p, int w, int h, const QString& s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(QRectF(0, h - 30, w, 30));
    text(p, QRectF(0, h - 30, w, 30), s, 16, kBlack, false);
}

std::vector<Picture> pictures()
{
    // Both lambdas capture list by reference and append entries in the order written, which is the
    // order main() writes the files.
    std::vector<Picture> list;
    // The size goes to both width and height, and signOnWhite is set, so the painting works in the
    // 100-unit box.
    const auto sign = [&](const char* name, int size, Painting paint) {
        list.push_back({QString::fromLatin1(name), size, size, true, std::move(paint)});
    };
    // Diagrams are painted in image pixels, without scaling.
    const auto diagram = [&](const char* name, int w, int h, Painting paint) {
        list.push_back({QString::fromLatin1(name), w, h, false, std::move(paint)});
    };

    // Warning signs.
    sign("znaki/a1.png", 240, [](QPainter& p) {  // bend to the right
        warningTriangle(p);
        QPainterPath bend;
        bend.moveTo(40, 80);
        bend.lineTo(40, 58);
        // The curve ends at (58, 34); the arrow below overlaps it from (58, 40), so the head
        // continues the bend upward.
        bend.cubicTo(40, 44, 58, 46, 58, 34);
        p.setPen(pen(kBlack, 7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bend);
        arrow(p, QPolygonF {{58, 40}, {58, 28}}, kBlack, 7, 8);
    });
    sign("znaki/a5.png", 240, [](QPainter& p) {  // crossroads
        warningTriangle(p);
        p.setPen(pen(kBlack, 7));
        p.drawLine(QPointF(50, 34), QPointF(50, 80));
        p.drawLine(QPointF(32, 60), QPointF(68, 60));
    });
    // The triangle points down, so this sign draws its own polygon instead of calling
    // warningTriangle().
    sign("znaki/a7.png", 400, [](QPainter& p) {  // give way: point down
        p.setPen(pen(kRed, 9));
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({{5, 12}, {95, 12}, {50, 92}}));
    });
    sign("znaki/a16.jpg", 300, [](QPainter& p) {  // pedestrian crossing ahead
        warningTriangle(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlack);
        // Four zebra stripes 12 units apart, at x = 28, 40, 52 and 64, under the figure's feet.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(28 + i * 12, 78, 7, 5));
        pedestrian(p, 50, 75, 36, kBlack);
    });
    sign("znaki/a17.png", 240, [](QPainter& p) {  // children
        warningTriangle(p);
        pedestrian(p, 42, 80, 36, kBlack);
        pedestrian(p, 60, 80, 28, kBlack);
    });
    sign("znaki/a30.png", 240, [](QPainter& p) {  // other danger
        warningTriangle(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlack);
        p.drawRoundedRect(QRectF(46, 36, 8, 30), 3, 3);
        p.drawEllipse(QPointF(50, 75), 5, 5);
    });

    // Prohibition signs.
    sign("znaki/b1.png", 240, [](QPainter& p) { prohibitionCircle(p); });
    // A plain red disc crossed by a white bar, not prohibitionCircle(), which would leave a white
    // centre.
    sign("znaki/b2.png", 400, [](QPainter& p) {  // no entry
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(50, 50), 46, 46);
        p.setBrush(kWhite);
        p.drawRect(QRectF(18, 43, 64, 14));
    });
    sign("znaki/b20.png", 300, [](QPainter& p) {  // stop
        QPolygonF octagon;
        // Vertices every 45°, starting at 22.5°, so the flat edges face up, down and to the sides;
        // radius 46, like the circles.
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(22.5 + 45.0 * i);
            octagon << QPointF(50 + 46 * std::cos(a), 50 + 46 * std::sin(a));
        }
        p.setPen(pen(kWhite, 3));
        p.setBrush(kRed);
        p.drawPolygon(octagon);
        text(p, QRectF(0, 30, 100, 40), QStringLiteral("STOP"), 26, kWhite);
    });
    sign("znaki/b21.png", 240, [](QPainter& p) {  // no left turn
        prohibitionCircle(p);
        arrow(p, QPolygonF({{58, 78}, {58, 46}, {30, 46}}), kBlack, 8, 9);
        // The red bar is drawn after the arrow, so it crosses over it.
        p.setPen(pen(kRed, 7));
        p.drawLine(QPointF(25, 25), QPointF(75, 75));
    });
    sign("znaki/b25.bmp", 240, [](QPainter& p) {  // no overtaking
        prohibitionCircle(p);
        // Two cars 30 units long side by side: the first spans x 18..48 and the second 52..82.
        carSide(p, 18, 62, 30, kRed);
        carSide(p, 52, 62, 30, kBlack);
    });
    sign("znaki/b33.jpg", 360, [](QPainter& p) {  // speed limit 50
        prohibitionCircle(p);
        text(p, QRectF(10, 25, 80, 50), QStringLiteral("50"), 38, kBlack);
    });
    sign("znaki/b35.png", 240, [](QPainter& p) {  // no parking
        prohibitionCircle(p, kBlue);
        p.setPen(pen(kRed, 8));
        p.drawLine(QPointF(25, 25), QPointF(75, 75));
    });
    sign("znaki/b36.png", 240, [](QPainter& p) {  // no stopping
        prohibitionCircle(p, kBlue);
        p.setPen(pen(kRed, 8));
        p.drawLine(QPointF(25, 25), QPointF(75, 75));
        p.drawLine(QPointF(75, 25), QPointF(25, 75));
    });

    // Mandatory signs.
    sign("znaki/c2.png", 240, [](QPainter& p) {  // turn right after the sign
        mandatoryCircle(p);
        arrow(p, QPolygonF({{40, 78}, {40, 44}, {74, 44}}), kWhite, 10, 11);
    });
    sign("znaki/c9.png", 240, [](QPainter& p) {  // keep right of the sign
        mandatoryCircle(p);
        arrow(p, QPolygonF {{32, 32}, {68, 68}}, kWhite, 10, 12);
    });
    sign("znaki/c12.jpg", 400, [](QPainter& p) {  // roundabout
        mandatoryCircle(p);
        // Three arcs 120° apart; each covers 70°, starting at 100° on a circle of radius 24.
        for (int i = 0; i < 3; ++i) {
            p.save();
            p.translate(50, 50);
            p.rotate(120.0 * i);
            QPainterPath arc;
            // arcMoveTo sets the start point without drawing a line from the origin.
            arc.arcMoveTo(QRectF(-24, -24, 48, 48), 100);
            arc.arcTo(QRectF(-24, -24, 48, 48), 100, 70);
            p.setPen(pen(kWhite, 8));
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
            // The point where the arc ends, at 170°; the head is placed there.
            const QPointF end = arc.currentPosition();
            const qreal a = qDegreesToRadians(170.0);
            // Traffic goes round counter-clockwise; the head continues the arc.
            const QPointF tangent(-std::sin(a), -std::cos(a));
            // The arrow runs from 2 units before the end to 10 units past it along the tangent, so
            // only its head shows ahead of the arc.
            arrow(p, QPolygonF({end - tangent * 2, end + tangent * 10}), kWhite, 8, 12);
            p.restore();
        }
    });

    // Information signs.
    sign("znaki/d1.png", 240, [](QPainter& p) {  // priority road
        p.save();
        p.translate(50, 50);
        // A square rotated 45° about the centre becomes a diamond: a white one 66 units on a side,
        // with a yellow one 48 units on a side inside it.
        p.rotate(45);
        p.setPen(pen(kBlack, 1.5));
        p.setBrush(kWhite);
        p.drawRect(QRectF(-33, -33, 66, 66));
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawRect(QRectF(-24, -24, 48, 48));
        p.restore();
    });
    sign("znaki/d3.png", 240, [](QPainter& p) {  // one-way road
        infoSquare(p);
        arrow(p, QPolygonF {{50, 86}, {50, 14}}, kWhite, 12, 22);
    });
    sign("znaki/d6.png", 300, [](QPainter& p) {  // pedestrian crossing
        infoSquare(p);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        // A white triangle inside the blue square, with the stripes and the figure drawn on top.
        p.drawPolygon(QPolygonF({{50, 12}, {88, 86}, {12, 86}}));
        p.setBrush(kBlack);
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(30 + i * 11, 80, 6, 4));
        pedestrian(p, 50, 76, 40, kBlack);
    });
    sign("znaki/d18.png", 240, [](QPainter& p) {  // parking
        infoSquare(p);
        text(p, QRectF(5, 5, 90, 90), QStringLiteral("P"), 70, kWhite);
    });

    // Diagrams of the manoeuvring area and of traffic situations.
    diagram("plac/luk.png", 480, 320, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 480, 320), QColor(0x9C, 0xC0, 0x7A));
        QPainterPath lane;
        lane.moveTo(60, 300);
        lane.lineTo(60, 170);
        lane.cubicTo(60, 60, 200, 40, 300, 60);
        lane.lineTo(440, 60);
        // The road is a 70-wide stroke with flat caps, so it ends square at the image edges; a
        // dashed white centre line then follows the same path.
        p.setPen(QPen(QColor(0x60, 0x60, 0x66), 70, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lane);
        p.setPen(QPen(kWhite, 2, Qt::DashLine));
        p.drawPath(lane);
        // Eleven pairs of cones, at 0 %, 10 % … 100 % along the path, each 42 units off the centre
        // line, just outside the road's half-width of 35.
        for (int i = 0; i <= 10; ++i) {
            const QPointF at = lane.pointAtPercent(i / 10.0);
            // angleAtPercent gives degrees counted counter-clockwise with y pointing up; it is
            // negated because the image's y points down, and the normal is then perpendicular to
            // the path.
            const qreal angle = qDegreesToRadians(-lane.angleAtPercent(i / 10.0));
            const QPointF normal(-std::sin(angle), std::cos(angle));
            cone(p, at + normal * 42, 6);
            cone(p, at - normal * 42, 6);
        }
        // The car sits at the start of the lane, pointing up.
        carTop(p, QPointF(60, 262), 48, 0, kRed);
        text(p, QRectF(100, 250, 120, 30), QStringLiteral("start"), 16, kBlack);
        text(p, QRectF(360, 100, 100, 30), QStringLiteral("koperta"), 16, kBlack);
        caption(p, 480, 320, QStringLiteral("Jazda pasem ruchu do przodu i do tyłu (łuk)"));
    });
    diagram("plac/parkowanie.jpg", 400, 300, [](QPainter& p) {
        asphalt(p, QRectF(0, 0, 400, 300));
        p.setPen(pen(kWhite, 3));
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(40 + i * 80, 20), QPointF(40 + i * 80, 130));
        carTop(p, QPointF(80, 75), 80, 0, QColor(0x30, 0x80, 0x30));
        carTop(p, QPointF(240, 75), 80, 0, QColor(0x80, 0x80, 0x30));
        carTop(p, QPointF(120, 210), 80, 90, kRed);
        arrow(p, QPolygonF({{165, 210}, {185, 200}, {168, 150}, {160, 112}}), kYellow, 4, 10);
        text(p, QRectF(120, 55, 80, 40), QStringLiteral("?"), 30, kYellow);
        caption(p, 400, 300, QStringLiteral("Parkowanie prostopadłe przodem"));
    });
    diagram("plac/skrzyzowanie.png", 360, 360, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 360, 360), QColor(0x9C, 0xC0, 0x7A));
        // Two crossing bands of asphalt; they overlap in the box from 130 to 230 on both axes.
        asphalt(p, QRectF(130, 0, 100, 360));
        asphalt(p, QRectF(0, 130, 360, 100));
        p.setPen(QPen(kWhite, 2, Qt::DashLine));
        // The dashed centre lines stop at the edges of that box.
        p.drawLine(QPointF(180, 0), QPointF(180, 130));
        p.drawLine(QPointF(180, 230), QPointF(180, 360));
        p.drawLine(QPointF(0, 180), QPointF(130, 180));
        p.drawLine(QPointF(230, 180), QPointF(360, 180));
        // Each car is on its own arm: A on the south arm heading up, B on the east arm heading
        // left (-90), C on the north arm heading down (180).
        carTop(p, QPointF(205, 290), 50, 0, kBlue, QStringLiteral("A"));
        carTop(p, QPointF(290, 155), 50, -90, kRed, QStringLiteral("B"));
        carTop(p, QPointF(155, 70), 50, 180, QColor(0x20, 0x80, 0x20), QStringLiteral("C"));
        caption(p, 360, 360, QStringLiteral("Skrzyżowanie równorzędne"));
    });
    diagram("plac/wzniesienie.bmp", 400, 260, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 400, 260), QColor(0xDD, 0xEE, 0xFF));
        QPolygonF hill({{0, 230}, {120, 230}, {300, 120}, {400, 120}, {400, 260}, {0, 260}});
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x60, 0x60, 0x66));
        p.drawPolygon(hill);
        p.save();
        p.translate(190, 187);  // on the slope from (120, 230) to (300, 120)
        // The slope rises 110 over 180, and atan(110/180) ≈ 31.4°, so the car's base lies along
        // it.
        p.rotate(-31.4);
        // x = -40 with a length of 80 centres the car on the translated point, with its wheels on
        // the slope.
        carSide(p, -40, 0, 80, kRed);
        p.restore();
        cone(p, QPointF(262, 138), 7);
        // This shaft rises 42 over 70, the same gradient as the slope, so the arrow runs parallel
        // above it.
        arrow(p, QPolygonF {{160, 130}, {230, 88}}, kBlack, 3, 9);
        caption(p, 400, 260, QStringLiteral("Ruszanie na wzniesieniu"));
    });
    diagram("techniczne/kontrolka.png", 220, 160, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 220, 160), QColor(0x18, 0x18, 0x1C));
        p.setPen(pen(kRed, 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(110, 80), 36, 36);
        // Qt arc angles are in sixteenths of a degree; these two arcs span 120°..240° and
        // -60°..60°, the left and right sides around the circle.
        p.drawArc(QRectF(56, 26, 108, 108), 120 * 16, 120 * 16);
        p.drawArc(QRectF(56, 26, 108, 108), -60 * 16, 120 * 16);
        text(p, QRectF(80, 50, 60, 60), QStringLiteral("!"), 48, kRed);
    });
    // The pictures of the demo advertisements (records ad1 and ad2), which the
    // reference server serves from its reklamy/ folder.
    diagram("reklamy/ad1.jpg", 120, 50, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 120, 50), kYellow);
        p.fillRect(QRectF(0, 38, 120, 12), kBlack);
        text(p, QRectF(0, 2, 120, 20), QStringLiteral("KURS"), 16, kBlack);
        text(p, QRectF(0, 20, 120, 16), QStringLiteral("egzaminatora"), 12, kBlack, false);
        text(p, QRectF(0, 38, 120, 12), QStringLiteral("zapisy 2012"), 9, kYellow);
    });
    diagram("reklamy/ad2.jpg", 100, 50, [](QPainter& p) {
        p.fillRect(QRectF(0, 0, 100, 50), kBlue);
        p.setPen(pen(kWhite, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, 94, 44), 5, 5);
        text(p, QRectF(0, 6, 100, 20), QStringLiteral("NOWA BAZA"), 13, kWhite);
        text(p, QRectF(0, 26, 100, 18), QStringLiteral("pytań 2012"), 11, kYellow, false);
    });
    return list;
}

}  // namespace

// The program's icon for the desktop's icon theme, drawn by the same strokes as the
// windows' icon: OUTDIR/hicolor/<N>x<N>/apps/<name>.png at the sizes desktops look
// for, and OUTDIR/hicolor/scalable/apps/<name>.svg.
int paintIcons(const QDir& outDir, const QString& name)
{
    QTextStream err(stderr);
    int failures = 0;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        // Premultiplied ARGB filled with transparency, so the corners of the icon stay
        // transparent, unlike the sign images, which are RGB32 on white.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The painter is ended at the close of the block, before the image is saved.
            QPainter p(&image);
            qm::artwork::paintAppIcon(p, QRectF(0, 0, size, size));
        }
        // For example, size 48 gives hicolor/48x48/apps/<name>.png under OUTDIR.
        const QString path = outDir.filePath(QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(size).arg(name));
        // Each failure is reported and counted, and the loop goes on with the remaining sizes.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path)) {
            err << "Nie można zapisać " << path << '\n';
            ++failures;
        }
    }
    const QString svgPath = outDir.filePath(QStringLiteral("hicolor/scalable/apps/%1.svg").arg(name));
    // The result of mkpath is not used here; the file test below catches a folder that could not
    // be made.
    QDir().mkpath(QFileInfo(svgPath).absolutePath());
    QSvgGenerator svg;
    svg.setFileName(svgPath);
    // Size and viewBox are both 128, so the drawing's coordinates are the SVG's user units.
    svg.setSize(QSize(128, 128));
    svg.setViewBox(QRectF(0, 0, 128, 128));
    svg.setTitle(QStringLiteral("Quizmaro 2012"));
    {
        // The SVG file is written when this painter ends, at the close of the block, so the check
        // has to come after it.
        QPainter p(&svg);
        qm::artwork::paintAppIcon(p, QRectF(0, 0, 128, 128));
    }
    // The generator reports no success or failure, so a missing or empty file counts as a failure.
    if (!QFileInfo(svgPath).isFile() || QFileInfo(svgPath).size() == 0) {
        err << "Nie można zapisać " << svgPath << '\n';
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    // A QGuiApplication, without widgets, is enough for the painters, fonts and image writers used
    // here.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    // The --icons form needs exactly four arguments and is checked first.
    if (argc == 4 && QByteArray(argv[1]) == "--icons")
        return paintIcons(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]));
    // Any other argument count prints the usage and returns 2, which is distinct from the 1
    // returned for write failures.
    if (argc != 2) {
        err << "Użycie: quizmaro-pictures KATALOG\n"
               "       quizmaro-pictures --icons KATALOG NAZWA\n";
        return 2;
    }
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    for (const Picture& pic : pictures()) {
        // RGB32 without alpha, filled white, so the JPEG and BMP files, which carry no alpha, get
        // the same white background as the PNG files.
        QImage image(pic.width, pic.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            if (pic.signOnWhite) {
                // For example, size 240 gives scale 2.4 and a translation of 0 on both axes; a
                // non-square image would be centred along its longer side.
                const qreal scale = qMin(pic.width, pic.height) / 100.0;
                p.translate((pic.width - 100 * scale) / 2, (pic.height - 100 * scale) / 2);
                p.scale(scale, scale);
            }
            pic.paint(p);
        }
        const QString path = outDir.filePath(pic.name);
        // A null format lets the file name's suffix choose the writer; 90 is the quality passed to
        // it, which the JPEG writer uses.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, nullptr, 90)) {
            err << "Nie można zapisać " << path << '\n';
            ++failures;
        }
    }
    // Returns 1 if any file failed and 0 if every file was written.
    return failures == 0 ? 0 : 1;
}
