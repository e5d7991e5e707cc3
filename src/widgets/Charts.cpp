/*
 * Paints the three charts of the results window, each a focusable QWidget that keeps its data,
 * repaints on every setter and works out its layout in pixels from its current size and font at
 * paint time. The errors chart picks a scale with errorsAxis and builds one Layout that both
 * painting and hit-testing use, so tooltips find exactly the dots the picture shows. With few
 * tests it draws one dot per test; with many it draws the mean of the tests that share a pixel
 * column. The group chart draws one bar per group, and the chance chart one dot per day on a fixed
 * 0–100 % scale.
 */
#include "widgets/Charts.h"

#include "model/ResultsRules.h"
#include "model/TestRules.h"
#include "widgets/Fonts.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace qm {

namespace {

// The colours the charts share: the line and bars, passed and failed dots (red also for the pass
// line), grid, axis labels, the empty part of a bar, and the dotted line between days.
const QColor kLine(0x2F, 0x6D, 0xB0);
const QColor kPassed(0x2E, 0x8B, 0x3E);
const QColor kFailed(0xC8, 0x2A, 0x1E);
const QColor kGrid(0xE3, 0xE8, 0xEE);
const QColor kAxisText(0x5A, 0x64, 0x70);
const QColor kTrack(0xEC, 0xF0, 0xF4);
const QColor kDaySeparator(0xA9, 0xB4, 0xC0);

// The white card every chart stands on; the keyboard focus shows as an amber frame.
void paintCard(QPainter& p, const QRectF& r, bool focused)
{
    // The rectangle is inset by one pixel so the 2-pixel focus pen is not clipped at the widget's
    // edge; without focus a faint translucent white edge is drawn instead.
    p.setPen(focused ? QPen(QColor(0xF2, 0xB2, 0x33), 2) : QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
}

// Shown in place of a chart that has no data: the message centred and word-wrapped in the given
// rectangle.
void paintEmpty(QPainter& p, const QRectF& r, const QString& text)
{
    p.setPen(kAxisText);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
}

}  // namespace

ErrorsAxis errorsAxis(int maxErrors)
{
    // The scales of real tests, which have at most 20 errors.
    for (const ErrorsAxis axis : {ErrorsAxis {6, 1}, ErrorsAxis {10, 2}, ErrorsAxis {15, 5}, ErrorsAxis {20, 5}}) {
        // Any count up to 6, including zero or a negative one, gets 0–6 in steps of 1; 12 gets
        // 0–15 in steps of 5.
        if (maxErrors <= axis.top)
            return axis;
    }
    // Beyond: the first step of 5, 10, 20, 50, 100, ... that needs at most 10 of
    // them; in 64 bits, as the top may pass the largest int.
    for (qint64 magnitude = 1;; magnitude *= 10) {
        // For each power of ten the candidate steps are 5, 10 and 20 times it; the first whose ten
        // steps reach maxErrors wins, and the top is maxErrors rounded up to that step. For 37: 5
        // × 10 = 50 ≥ 37, so the top is 40 with step 5. For 120: steps 5 and 10 fall short, 20
        // gives top 120 with step 20.
        for (const qint64 step : {5 * magnitude, 10 * magnitude, 20 * magnitude}) {
            if (step * 10 >= maxErrors)
                return {(maxErrors + step - 1) / step * step, step};
        }
    }
}

ErrorsChart::ErrorsChart(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    setFont(tahomaPx(10));
}

void ErrorsChart::setPoints(std::vector<ErrorPoint> points)
{
    m_points = std::move(points);
    update();
}

ErrorsChart::Layout ErrorsChart::layout() const
{
    const QFontMetrics metrics(font());
    Layout l;
    // A strip above the plot holds the legend of the pass line.
    l.legendHeight = metrics.height() + 6;
    // The plot leaves 30 px on the left for the axis numbers, 14 px on the right, the legend strip
    // above, and a line of text plus 10 px below for the dates.
    l.plot = QRectF(30, 8 + l.legendHeight, width() - 30 - 14, height() - 8 - l.legendHeight - metrics.height() - 10);
    int maxErrors = 0;
    for (const ErrorPoint& point : m_points)
        maxErrors = std::max(maxErrors, point.errors);
    l.axis = errorsAxis(maxErrors);
    // The tests, evenly spaced in the order they were taken. More tests than fit
    // with room for their dots are drawn as the mean of each column of pixels.
    const auto n = static_cast<qsizetype>(m_points.size());
    // At least one column, so a widget with no width still gets a usable layout.
    const auto columns = std::max<qsizetype>(1, static_cast<qsizetype>(l.plot.width()));
    // Each dot needs about 6 px: a 300 px plot has 300 columns, so up to 50 tests are drawn as
    // dots, and 51 or more become means, at most one per column.
    l.dots = n <= columns / 6;
    l.drawn = l.dots ? n : std::min(n, columns);
    return l;
}

qreal ErrorsChart::Layout::x(qsizetype i) const
{
    // A single drawn item sits in the middle; otherwise item 0 is at the left edge and the last
    // item at the right edge.
    return drawn == 1 ? plot.center().x() : plot.left() + i * plot.width() / static_cast<double>(drawn - 1);
}

// Zero errors map to the plot's bottom and axis.top to its top; axis.top is at least 6, so the
// division is always defined.
qreal ErrorsChart::Layout::y(double errors) const
{
    // What lies outside the axis (only a damaged history has it) is drawn at its edge.
    return plot.bottom() - std::clamp(errors, 0.0, static_cast<double>(axis.top)) * plot.height() / axis.top;
}

std::optional<std::size_t> ErrorsChart::pointAt(const QPoint& position) const
{
    // The layout is recomputed so that hits are tested exactly where paintEvent drew the dots; in
    // means mode there are no single tests to point at.
    const Layout l = layout();
    if (!l.dots)
        return std::nullopt;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const QPointF dot(l.x(static_cast<qsizetype>(i)), l.y(m_points[i].errors));
        // A hit lies within 7 px of a dot's centre, the same radius as the highlight ring. The
        // search goes oldest first, so where dots overlap the older test is returned.
        if (QLineF(dot, position).length() <= 7)
            return i;
    }
    return std::nullopt;
}

void ErrorsChart::setHighlighted(const std::optional<QDateTime>& started)
{
    m_highlighted = started;
    update();
}

bool ErrorsChart::event(QEvent* event)
{
    // Over a dot the tooltip shows that test; anywhere else an open tooltip is hidden. Returning
    // true stops QWidget from handling the event as well.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<std::size_t> i = pointAt(help->pos()))
            QToolTip::showText(help->globalPos(), errorPointText(m_points, *i), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ErrorsChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintCard(p, rect(), hasFocus());
    // With no tests only the message is painted, so the layout and averaging below always have at
    // least one point.
    if (m_points.empty()) {
        paintEmpty(p, QRectF(rect()).adjusted(12, 12, -12, -12), QStringLiteral("Brak ocenionych testów."));
        return;
    }

    const QFontMetrics metrics(font());
    const Layout l = layout();
    const QRectF& plot = l.plot;
    const qint64 top = l.axis.top;
    const qint64 step = l.axis.step;
    const auto yOf = [&](double errors) { return l.y(errors); };
    const auto xOf = [&](qsizetype i) { return l.x(i); };

    // The errors axis with its grid.
    for (qint64 e = 0; e <= top; e += step) {
        // As top is a multiple of step, this draws top/step + 1 lines, at most 11. Each number is
        // right-aligned to end 6 px before the plot.
        const qreal y = yOf(e);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kAxisText);
        p.drawText(QRectF(0, y - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(e));
    }

    // Where the dots are drawn one by one, a faint line between days: the tests
    // of one day stand together, and their tooltips count them.
    const auto n = static_cast<qsizetype>(m_points.size());
    if (l.dots) {
        p.setPen(QPen(kDaySeparator, 1, Qt::DotLine));
        for (qsizetype i = 1; i < n; ++i) {
            if (startsADay(m_points, static_cast<std::size_t>(i))) {
                // The separator sits halfway between the last dot of one day and the first dot of
                // the next.
                const qreal x = (xOf(i - 1) + xOf(i)) / 2;
                p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
            }
        }
    }

    // The pass line (up to kAllowedErrors errors pass) and its legend.
    const QPen dashed(kFailed, 1.4, Qt::DashLine);
    p.setPen(dashed);
    const qreal passY = yOf(kAllowedErrors);
    p.drawLine(QPointF(plot.left(), passY), QPointF(plot.right(), passY));
    const QString legend = QStringLiteral("granica zaliczenia: %1").arg(kAllowedErrors);
    const qreal legendWidth = metrics.horizontalAdvance(legend);
    const qreal legendY = 8 + l.legendHeight / 2.0;
    // A short dashed sample, 24 px long, ends 6 px before the legend text, which is right-aligned
    // with the plot inside the strip above it.
    p.drawLine(QPointF(plot.right() - legendWidth - 30, legendY), QPointF(plot.right() - legendWidth - 6, legendY));
    p.setPen(kFailed);
    p.drawText(QRectF(plot.right() - legendWidth, 8, legendWidth, l.legendHeight), Qt::AlignRight | Qt::AlignVCenter,
               legend);

    const qsizetype drawn = l.drawn;
    QPainterPath line;
    for (qsizetype i = 0; i < drawn; ++i) {
        // Item i averages the tests from i·n/drawn up to (i+1)·n/drawn. For 1000 tests in 300
        // columns, the first item covers tests 0–2 and the second 3–5, so every test falls in
        // exactly one item. In dots mode drawn equals n, so each item is one test; the max keeps
        // every range non-empty.
        const qsizetype from = i * n / drawn;
        const qsizetype to = std::max(from + 1, (i + 1) * n / drawn);
        double sum = 0;
        for (qsizetype k = from; k < to; ++k)
            sum += m_points[static_cast<size_t>(k)].errors;
        const QPointF at(xOf(i), yOf(sum / static_cast<double>(to - from)));
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    p.setBrush(Qt::NoBrush);
    // The line of means is drawn thinner because no dots sit on it.
    p.setPen(QPen(kLine, l.dots ? 2.0 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    if (l.dots) {
        // A white outline keeps neighbouring dots apart. The fill is green at or below
        // kAllowedErrors errors and red above it.
        p.setPen(QPen(Qt::white, 1.2));
        for (qsizetype i = 0; i < n; ++i) {
            const ErrorPoint& point = m_points[static_cast<size_t>(i)];
            const QPointF at(xOf(i), yOf(point.errors));
            p.setBrush(point.errors <= kAllowedErrors ? kPassed : kFailed);
            p.drawEllipse(at, 3.6, 3.6);
            // The test chosen in the table: a ring around its dot.
            if (m_highlighted && point.started == *m_highlighted) {
                // save and restore bring back the fill and the white outline for the dots still to
                // come.
                p.save();
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(kLine, 2));
                p.drawEllipse(at, 7, 7);
                p.restore();
            }
        }
    }

    // The dates of the first and the last test under the ends of the line.
    p.setPen(kAxisText);
    const QRectF dates(plot.left(), plot.bottom() + 4, plot.width(), metrics.height());
    const auto day = [](const ErrorPoint& point) {
        // Each test's start time is shown as a local date.
        return point.started.toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
    };
    // A single test has its date centred, under its only dot.
    if (n == 1) {
        p.drawText(dates, Qt::AlignHCenter | Qt::AlignTop, day(m_points.front()));
    } else {
        p.drawText(dates, Qt::AlignLeft | Qt::AlignTop, day(m_points.front()));
        p.drawText(dates, Qt::AlignRight | Qt::AlignTop, day(m_points.back()));
    }
}

GroupRatesChart::GroupRatesChart(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    setFont(tahomaPx(11));
}

void GroupRatesChart::setRates(const std::array<GroupErrorRate, kGroupCount>& rates)
{
    m_rates = rates;
    update();
}

void GroupRatesChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintCard(p, rect(), hasFocus());

    const QFontMetrics metrics(font());
    // The name column is as wide as the longest group name and the value column as wide as "100%",
    // so the tracks start and end at the same x in every row whatever the rates.
    int nameWidth = 0;
    for (const QString& name : kGroupNames)
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name));
    const qreal left = 12;
    const qreal valueWidth = metrics.horizontalAdvance(QStringLiteral("100%")) + 4;
    const qreal trackLeft = left + nameWidth + 10;
    const qreal trackRight = width() - 12 - valueWidth - 6;
    // The height, less 8 px above and below, is shared evenly among the groups.
    const qreal rowHeight = (height() - 16.0) / kGroupCount;

    for (int k = 0; k < kGroupCount; ++k) {
        const GroupErrorRate& rate = m_rates[static_cast<size_t>(k)];
        const QRectF row(left, 8 + k * rowHeight, width() - 2 * left, rowHeight);
        p.setPen(QColor(0x1D, 0x2A, 0x38));
        p.drawText(QRectF(row.left(), row.top(), nameWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   kGroupNames[static_cast<size_t>(k)]);

        const QRectF track(trackLeft, row.center().y() - 5, trackRight - trackLeft, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(kTrack);
        p.drawRoundedRect(track, 5, 5);
        if (const std::optional<double> share = rate.rate(); share && *share > 0) {
            QRectF bar = track;
            // Any rate above zero gets at least 4 px so it stays visible, and a rate above 1 fills
            // the whole track. A missing or zero rate draws only the empty track.
            bar.setWidth(std::max(4.0, track.width() * std::min(1.0, *share)));
            p.setBrush(kLine);
            p.drawRoundedRect(bar, 5, 5);
        }
        // A group without a rate has its text in the grey of the axes.
        p.setPen(rate.rate() ? QColor(0x1D, 0x2A, 0x38) : kAxisText);
        p.drawText(QRectF(trackRight + 6, row.top(), valueWidth, row.height()), Qt::AlignRight | Qt::AlignVCenter,
                   errorRateText(rate));
    }
}

ChanceChart::ChanceChart(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::StrongFocus);
    setFont(tahomaPx(10));
}

void ChanceChart::setPoints(std::vector<ChancePoint> points)
{
    m_points = std::move(points);
    update();
}

void ChanceChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintCard(p, rect(), hasFocus());
    if (m_points.empty()) {
        paintEmpty(p, QRectF(rect()).adjusted(12, 12, -12, -12),
                   QStringLiteral("Szansa zdania: ") + kTooFewAnswers + QLatin1Char('.'));
        return;
    }
    const QFontMetrics metrics(font());
    // The left gutter fits the widest label, "100%".
    const qreal left = metrics.horizontalAdvance(QStringLiteral("100%")) + 10;
    const QRectF plot(left, 10, width() - left - 14, height() - 10 - metrics.height() - 10);
    // Chances are shares from 0 to 1, clamped, so 0.5 lies at the middle of the plot; the grid
    // below marks every 25 %.
    const auto yOf = [&](double chance) { return plot.bottom() - std::clamp(chance, 0.0, 1.0) * plot.height(); };
    for (int percent = 0; percent <= 100; percent += 25) {
        const qreal y = yOf(percent / 100.0);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kAxisText);
        p.drawText(QRectF(0, y - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(percent) + QLatin1Char('%'));
    }
    const auto n = static_cast<qsizetype>(m_points.size());
    // Unlike the errors chart, every day is always its own dot, evenly spaced, however many days
    // there are.
    const auto xOf = [&](qsizetype i) {
        return n == 1 ? plot.center().x() : plot.left() + i * plot.width() / static_cast<double>(n - 1);
    };
    QPainterPath line;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF at(xOf(i), yOf(m_points[static_cast<size_t>(i)].chance));
        if (i == 0)
            line.moveTo(at);
        else
            line.lineTo(at);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLine, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(kLine);
    for (qsizetype i = 0; i < n; ++i)
        p.drawEllipse(QPointF(xOf(i), yOf(m_points[static_cast<size_t>(i)].chance)), 3.2, 3.2);

    p.setPen(kAxisText);
    const QRectF dates(plot.left(), plot.bottom() + 4, plot.width(), metrics.height());
    const auto day = [](const ChancePoint& point) { return point.day.toString(QStringLiteral("dd.MM.yyyy")); };
    if (n == 1) {
        p.drawText(dates, Qt::AlignHCenter | Qt::AlignTop, day(m_points.front()));
    } else {
        p.drawText(dates, Qt::AlignLeft | Qt::AlignTop, day(m_points.front()));
        p.drawText(dates, Qt::AlignRight | Qt::AlignTop, day(m_points.back()));
    }
}

}  // namespace qm
