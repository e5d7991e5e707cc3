/*
 * Paints every picture of the program in code with QPainter, so backgrounds, buttons, markers and
 * the application icon share one style. Anonymous-namespace helpers supply the shared pieces: a
 * canvas at a device pixel ratio, the gradient surface, the badge, the road and translucent
 * panels. Each public function composes them onto a fresh pixmap or image. The helpers ask plain()
 * on every call, so the high-contrast look swaps gradients for black and white and drops the road.
 * The icon is painted on demand by a private icon engine that reuses paintAppIcon.
 */
#include "widgets/Artwork.h"

#include "widgets/Fonts.h"
#include "widgets/Look.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qm::artwork {

namespace {

const QColor kTop(0x2B, 0x4C, 0x6F);
const QColor kBottom(0x12, 0x22, 0x36);
const QColor kAmber(0xF2, 0xB2, 0x33);
const QColor kAmberDark(0xD9, 0x8A, 0x0B);

// A picture of `size` logical pixels at the ratio `dpr`; a painter on it draws in
// logical pixels.
QPixmap canvas(QSize size, qreal dpr)
{
    // The store has size times dpr device pixels, so 600 x 400 at ratio 2 gives 1200 x 800, and
    // the ratio set afterwards lets painters keep logical coordinates. Its pixels start unfilled,
    // so callers must cover the whole area.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QPixmap blank(QSize size, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    // Buttons and markers paint only rounded or triangular shapes, so the corners must start
    // transparent.
    pm.fill(Qt::transparent);
    return pm;
}

// The high-contrast look: black surfaces with white lines and texts, yellow for
// what the mouse is over; no decoration that could stand behind a text.
bool plain()
{
    return look::highContrast();
}

const QColor kPlainHighlight(0xFF, 0xE0, 0x33);

void paintGradient(QPainter& p, const QRect& r)
{
    if (plain()) {
        // High contrast fills solid black and skips the glow.
        p.fillRect(r, Qt::black);
        return;
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, kTop);
    g.setColorAt(1, kBottom);
    p.fillRect(r, g);
    // A soft light from the upper left gives the surface some depth.
    QRadialGradient glow(QPointF(r.width() * 0.25, r.height() * 0.1), r.width() * 0.8);
    glow.setColorAt(0, QColor(255, 255, 255, 38));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);
}

// The program's badge: a shield-like circle with a tick, the sign of a passed exam.
void paintBadge(QPainter& p, const QRectF& r)
{
    // Saved and restored so the pen, brush and render hints set here do not leak into the caller's
    // drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight sits up and left of centre by a fifth of the size, shading the disc like a lit
    // sphere.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.2, r.height() * 0.2), r.width() * 0.7);
    g.setColorAt(0, QColor(0xFF, 0xD0, 0x60));
    g.setColorAt(1, kAmberDark);
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, 210), r.width() / 18.0));
    p.drawEllipse(r);
    QPainterPath tick;
    // Points are fractions of r, so the tick scales with the badge; its pen is a ninth of the
    // width, twice the rim's.
    tick.moveTo(r.left() + r.width() * 0.27, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.69);
    tick.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.33);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1D, 0x35, 0x50), r.width() / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    p.restore();
}

// A stretch of road with its centre line, the motif of the exam.
void paintRoad(QPainter& p, const QPointF& from, const QPointF& c1, const QPointF& c2, const QPointF& to, qreal width)
{
    if (plain())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath road(from);
    road.cubicTo(c1, c2, to);
    p.setBrush(Qt::NoBrush);
    // Three passes over one path: a faint halo 6 px wider, the dark surface, then a 6-on, 6-off
    // dashed centre line; flat caps keep the ends square.
    p.setPen(QPen(QColor(255, 255, 255, 28), width + 6, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(road);
    p.setPen(QPen(QColor(10, 20, 32, 120), width, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(road);
    QPen dash(QColor(255, 255, 255, 90), 2.0, Qt::CustomDashLine, Qt::FlatCap);
    dash.setDashPattern({6, 6});
    p.setPen(dash);
    p.drawPath(road);
    p.restore();
}

// alpha sets only the fill opacity of the normal look; high contrast uses opaque black with a
// white rim.
void paintPanel(QPainter& p, const QRectF& r, int alpha = 70)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(plain() ? QColor(Qt::white) : QColor(255, 255, 255, 45), 1));
    p.setBrush(plain() ? QColor(Qt::black) : QColor(8, 18, 30, alpha));
    p.drawRoundedRect(r, 8, 8);
    p.restore();
}

}  // namespace

qreal deviceRatio()
{
    // qGuiApp is null without a running application object; ratio 1 keeps painting possible then.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QPixmap mainBackground(qreal dpr)
{
    const QRect area(0, 0, 600, 400);
    QPixmap pm = canvas(area.size(), dpr);
    QPainter p(&pm);
    paintGradient(p, area);
    // The road's end and control points lie past the 600 px right edge, so it runs off the
    // picture.
    paintRoad(p, QPointF(380, 0), QPointF(470, 90), QPointF(520, 160), QPointF(640, 210), 34);

    paintBadge(p, QRectF(22, 18, 56, 56));
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    p.setFont(tahomaPx(30, true));
    p.drawText(QPointF(92, 50), QStringLiteral("Quizmaro 2012"));
    p.setPen(plain() ? QColor(Qt::white) : QColor(0xC9, 0xD6, 0xE3));
    p.setFont(tahomaPx(12));
    p.drawText(QPointF(94, 70), QStringLiteral("Trener egzaminu dla kandydatów na egzaminatorów"));

    paintPanel(p, QRectF(108, 88, 300, 84));
    // The menu stands on a band of its own.
    p.fillRect(QRect(0, 250, 600, 56), QColor(6, 14, 24, 90));
    // One-pixel lines mark the band's first row, y 250, and its last, y 305.
    p.fillRect(QRect(0, 250, 600, 1), QColor(255, 255, 255, 40));
    p.fillRect(QRect(0, 305, 600, 1), QColor(255, 255, 255, 25));
    // The bottom panel keeps 4 px from the sides and ends 6 px above the bottom, at y 394.
    paintPanel(p, QRectF(4, 318, 592, 76), 60);
    return pm;
}

QImage splashImage(qreal dpr)
{
    const QRect area(0, 0, 371, 118);
    // An image in the premultiplied ARGB format QPainter handles best; like the canvas it starts
    // unfilled, and the gradient covers all of it.
    QImage image(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    paintGradient(p, area);
    paintRoad(p, QPointF(250, 0), QPointF(300, 30), QPointF(330, 50), QPointF(390, 60), 18);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the antialiased 1 px border on pixel centres, so it stays one
    // sharp line; 370 x 117 ends it on the last row and column.
    p.drawRect(QRectF(0.5, 0.5, 370, 117));
    paintBadge(p, QRectF(22, 14, 72, 72));
    p.setPen(Qt::white);
    p.setFont(tahomaPx(26, true));
    p.drawText(QPointF(118, 40), QStringLiteral("Quizmaro 2012"));
    p.setPen(plain() ? QColor(Qt::white) : QColor(0xC9, 0xD6, 0xE3));
    p.setFont(tahomaPx(11));
    p.drawText(QPointF(120, 60), QStringLiteral("Trener egzaminu na egzaminatora"));
    return image;
}

QPixmap splashBackground(qreal dpr)
{
    return QPixmap::fromImage(splashImage(dpr));
}

QPixmap modeBackground(QSize size, const QString& title, qreal dpr)
{
    QPixmap pm = canvas(size, dpr);
    QPainter p(&pm);
    paintGradient(p, QRect(QPoint(), size));
    p.fillRect(QRect(0, 0, size.width(), 44), plain() ? QColor(Qt::black) : QColor(6, 14, 24, 110));
    p.fillRect(QRect(0, 44, size.width(), 1), plain() ? QColor(Qt::white) : QColor(255, 255, 255, 40));
    // Badge and title are placed from the centre: in a 795 wide window the 28 px badge covers x
    // 247.5 to 275.5 and the title's 300 px box starts at 283.5, leaving an 8 px gap.
    paintBadge(p, QRectF(size.width() / 2.0 - 150, 8, 28, 28));
    p.setPen(plain() ? QColor(Qt::white) : QColor(255, 255, 255, 200));
    p.setFont(tahomaPx(13, true));
    p.drawText(QRectF(size.width() / 2.0 - 114, 0, 300, 44), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return pm;
}

QPixmap textButton(QSize size, const QString& text, bool highlighted, qreal dpr)
{
    QPixmap pm = blank(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel inset keeps the antialiased outline from being cut at the pixmap's edges.
    const QRectF r = QRectF(QPointF(), size).adjusted(1, 1, -1, -1);
    if (plain()) {
        p.setBrush(highlighted ? kPlainHighlight : QColor(Qt::black));
        p.setPen(QPen(highlighted ? kPlainHighlight : QColor(Qt::white), 2));
        // The extra half-pixel inset keeps the 2 px pen inside the pixmap, its outer edge landing
        // half a pixel from the border.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        p.setPen(highlighted ? QColor(Qt::black) : QColor(Qt::white));
        p.setFont(tahomaPx(13, true));
        p.drawText(r, Qt::AlignCenter, text);
        return pm;
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (highlighted) {
        g.setColorAt(0, QColor(0xFF, 0xC9, 0x5A));
        g.setColorAt(1, kAmberDark);
    } else {
        g.setColorAt(0, QColor(0x4A, 0x7D, 0xB0));
        g.setColorAt(1, QColor(0x24, 0x4B, 0x75));
    }
    p.setBrush(g);
    p.setPen(QPen(highlighted ? QColor(0xFF, 0xE6, 0xA8) : QColor(0x8F, 0xB5, 0xDA), 1));
    p.drawRoundedRect(r, 7, 7);
    p.setPen(highlighted ? QColor(0x1D, 0x2A, 0x38) : Qt::white);
    p.setFont(tahomaPx(13, true));
    p.drawText(r, Qt::AlignCenter, text);
    return pm;
}

QPixmap iconButton(QSize size, Icon icon, bool highlighted, qreal dpr, qreal circleShift)
{
    QPixmap pm = blank(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = highlighted ? (plain() ? kPlainHighlight : kAmber)
        : plain()                  ? QColor(Qt::white)
                                   : QColor(0xE6, 0xEE, 0xF6);
    // The diameter is the shorter side less 8, leaving 4 px around: a 40 x 36 button gives d 28
    // and a circle at x 6 plus circleShift, y 4. Every icon is measured in fractions of d.
    const qreal d = std::min(size.width(), size.height()) - 8.0;
    const QRectF c((size.width() - d) / 2.0 + circleShift, (size.height() - d) / 2.0, d, d);
    p.setPen(QPen(ink, 2.2));
    p.setBrush(plain() ? QColor(Qt::black) : highlighted ? QColor(255, 255, 255, 40) : QColor(255, 255, 255, 14));
    p.drawEllipse(c);
    switch (icon) {
    case Icon::Update: {
        // Two arrows chasing each other: fetch a fresh database.
        const QRectF a = c.adjusted(d * 0.22, d * 0.22, -d * 0.22, -d * 0.22);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        // Angles are sixteenths of a degree, counter-clockwise from three o'clock: the arcs cover
        // 30 to 180 and 210 to 360 degrees, leaving two 30 degree gaps.
        p.drawArc(a, 30 * 16, 150 * 16);
        p.drawArc(a, 210 * 16, 150 * 16);
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        const QPointF t1(a.left(), a.center().y());
        const QPointF t2(a.right(), a.center().y());
        // The heads sit where the arcs end, the left pointing down and the right up, so both
        // follow the counter-clockwise turn.
        p.drawPolygon(QPolygonF({t1 + QPointF(-4, -3), t1 + QPointF(4, -3), t1 + QPointF(0, 3)}));
        p.drawPolygon(QPolygonF({t2 + QPointF(-4, 3), t2 + QPointF(4, 3), t2 + QPointF(0, -3)}));
        break;
    }
    case Icon::Help:
        p.setPen(ink);
        p.setFont(tahomaPx(static_cast<int>(d * 0.62), true));
        p.drawText(c, Qt::AlignCenter, QStringLiteral("?"));
        break;
    case Icon::Report: {
        const QRectF t = c.adjusted(d * 0.2, d * 0.18, -d * 0.2, -d * 0.22);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({QPointF(t.center().x(), t.top()), t.bottomRight(), t.bottomLeft()}));
        p.setPen(ink);
        p.setFont(tahomaPx(static_cast<int>(d * 0.36), true));
        // The box is pushed down a fifth of the triangle's height, so the mark sits in its wider
        // lower part.
        p.drawText(t.adjusted(0, t.height() * 0.2, 0, 0), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case Icon::History: {
        // Three rising bars on a base line: the results and the progress.
        const QRectF b = c.adjusted(d * 0.25, d * 0.24, -d * 0.25, -d * 0.27);
        // Bars are a 4.2th of the box width and start 1.6 widths apart, so the three span 2 x 1.6
        // + 1 = 4.2 widths, exactly the box; heights are 40, 70 and 100 percent.
        const qreal bar = b.width() / 4.2;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int i = 0; i < 3; ++i) {
            const qreal h = b.height() * (0.4 + 0.3 * i);
            p.drawRoundedRect(QRectF(b.left() + i * bar * 1.6, b.bottom() - h, bar, h), 1, 1);
        }
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(b.left() - 1, b.bottom() + 2), QPointF(b.right() + 1, b.bottom() + 2));
        break;
    }
    }
    return pm;
}

QPixmap closeButton(bool highlighted, qreal dpr)
{
    const QSize size(127, 33);
    // High contrast reuses the text button with the same size and label, taking its black, white
    // and yellow scheme.
    if (plain())
        return textButton(size, QStringLiteral("ZAMKNIJ  ✕"), highlighted, dpr);
    QPixmap pm = blank(size, dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(QPointF(), size).adjusted(1, 1, -1, -1);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, highlighted ? QColor(0xE2, 0x4B, 0x3C) : QColor(0x9B, 0x2E, 0x25));
    g.setColorAt(1, highlighted ? QColor(0xB0, 0x2A, 0x1E) : QColor(0x6E, 0x1C, 0x16));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, highlighted ? 200 : 110), 1));
    p.drawRoundedRect(r, 7, 7);
    p.setPen(Qt::white);
    p.setFont(tahomaPx(13, true));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("ZAMKNIJ  ✕"));
    return pm;
}

QPixmap bugMarker(bool highlighted, qreal dpr)
{
    QPixmap pm = blank(QSize(23, 21), dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Unlike the other pictures, this marker keeps its amber and red colours in high contrast too.
    const QPolygonF triangle({QPointF(11.5, 1.5), QPointF(21.5, 19.5), QPointF(1.5, 19.5)});
    p.setBrush(highlighted ? QColor(0xE2, 0x4B, 0x3C) : kAmber);
    p.setPen(QPen(QColor(0x1D, 0x2A, 0x38), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(triangle);
    p.setPen(highlighted ? Qt::white : QColor(0x1D, 0x2A, 0x38));
    p.setFont(tahomaPx(12, true));
    p.drawText(QRectF(0, 5, 23, 15), Qt::AlignCenter, QStringLiteral("!"));
    return pm;
}

void paintAppIcon(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The windows' dark blue surface with the road across it, and the badge on top.
    QPainterPath square;
    // The radius is 18 percent of r's width, taken before the 3 percent inset: for r 100 wide the
    // inner square is 94 wide with radius 18.
    const qreal radius = r.width() * 0.18;
    const QRectF inner = r.adjusted(r.width() * 0.03, r.height() * 0.03, -r.width() * 0.03, -r.height() * 0.03);
    square.addRoundedRect(inner, radius, radius);
    QLinearGradient g(inner.topLeft(), inner.bottomLeft());
    g.setColorAt(0, kTop);
    g.setColorAt(1, kBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(square);
    const qreal w = inner.width();
    QPainterPath road(QPointF(inner.left() + w * 0.55, inner.top()));
    road.cubicTo(QPointF(inner.left() + w * 0.75, inner.top() + w * 0.3),
                 QPointF(inner.left() + w * 0.85, inner.top() + w * 0.5),
                 QPointF(inner.right(), inner.top() + w * 0.62));
    // The road is cut to the square as a shape rather than clipped, since an SVG
    // written by a painter keeps no clipping.
    QPainterPathStroker stroker;
    // A stroke 16 percent of the inner width, about 15 px for an inner square of 94.
    stroker.setWidth(w * 0.16);
    stroker.setCapStyle(Qt::FlatCap);
    p.setBrush(QColor(10, 20, 32, 140));
    p.drawPath(stroker.createStroke(road).intersected(square));
    p.setBrush(Qt::NoBrush);
    // A 64th of the width but at least 1 px, so small icons keep a visible rim.
    p.setPen(QPen(QColor(255, 255, 255, 60), std::max(1.0, w / 64.0)));
    p.drawPath(square);
    // The badge is 72 percent of the inner width, centred: 67.7 px for 94.
    const qreal d = w * 0.72;
    paintBadge(p, QRectF(inner.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
    p.restore();
}

QIcon appIcon()
{
    // Painted at each size only when a title bar or task bar asks for it: painting
    // the usual eight sizes ahead costs the start-up several milliseconds before the
    // splash, which shows no icon.
    class Engine final : public QIconEngine {
    public:
        void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
        {
            paintAppIcon(*painter, rect);
        }
        QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
        {
            // A plain pixmap request paints at scale 1, device pixels equal to logical ones.
            return scaledPixmap(size, mode, state, 1.0);
        }
        // `size` is in device pixels already; QIcon sets the ratio on the result.
        QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override
        {
            QPixmap pm(size);
            pm.fill(Qt::transparent);
            pm.setDevicePixelRatio(scale);
            QPainter p(&pm);
            // The painter draws in logical units: a 64 px request at scale 2 paints into a 32 x 32
            // rect that fills all 64 device pixels.
            paintAppIcon(p, QRectF(QPointF(), QSizeF(size) / scale));
            return pm;
        }
        // The engine holds no state, so a new one is a full copy.
        QIconEngine* clone() const override { return new Engine; }
        QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
        {
            // Sizes are only announced; nothing is painted until one is requested.
            return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        }
    };
    return QIcon(new Engine);
}

}  // namespace qm::artwork
