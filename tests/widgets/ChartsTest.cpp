// The results window's charts take whatever the history holds: the errors chart
// keeps a round axis with a few grid lines for any values, and paints them.
#include "widgets/Charts.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>

namespace qm {
namespace {

TEST(ErrorsChart, AxisIsRoundWithFewGridLinesWhateverTheErrors)
{
    // The scale of ordinary tests: never below 6, so the pass line at 3 sits inside.
    const struct {
        int maxErrors;
        qint64 top;
        qint64 step;
    } cases[] = {
        {-4, 6, 1}, {0, 6, 1}, {6, 6, 1}, {7, 10, 2}, {10, 10, 2}, {11, 15, 5}, {20, 20, 5}, {21, 25, 5}, {50, 50, 5},
    };
    for (const auto& c : cases) {
        const ErrorsAxis axis = errorsAxis(c.maxErrors);
        EXPECT_EQ(axis.top, c.top) << c.maxErrors;
        EXPECT_EQ(axis.step, c.step) << c.maxErrors;
    }
    // Far beyond a test's 20 questions: still a round top and at most 11 lines.
    for (int maxErrors : {51, 99, 1000, 123'456, 1'000'000'000, INT_MAX}) {
        const ErrorsAxis axis = errorsAxis(maxErrors);
        EXPECT_GE(axis.top, maxErrors);
        EXPECT_EQ(axis.top % axis.step, 0) << maxErrors;
        EXPECT_LE(axis.top / axis.step, 10) << maxErrors;
    }
}

TEST(ErrorsChart, PaintsValuesFromTheWholeRangeOfInt)
{
    ErrorsChart chart(QStringLiteral("ErrorChart"), nullptr);
    chart.resize(371, 186);
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    for (const std::vector<ErrorPoint>& points : {
             std::vector<ErrorPoint> {{day, 1'000'000'000}},
             std::vector<ErrorPoint> {{day, INT_MAX}, {day, INT_MIN}, {day, 0}, {day, -5}, {day, 3}},
             std::vector<ErrorPoint>(5000, {day, INT_MAX}),
         }) {
        chart.setPoints(points);
        const QImage picture = chart.grab().toImage();
        EXPECT_EQ(picture.size(), chart.size() * chart.devicePixelRatio());
    }
}

// Tests of one day stand side by side; each dot is found under the pointer, for
// its tooltip, and nowhere between dots or on a long history drawn as means.
TEST(ErrorsChart, FindsTheTestUnderThePointer)
{
    ErrorsChart chart(QStringLiteral("ErrorChart"), nullptr);
    chart.resize(371, 186);
    const QDateTime morning = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    chart.setPoints({{morning, 2}, {morning.addSecs(3600), 5}, {morning.addDays(1), 0}});
    // The middle test ringed, as the table's choice does; a scan of the whole
    // chart meets each dot once, in order.
    chart.setHighlighted(morning.addSecs(3600));
    EXPECT_FALSE(chart.grab().toImage().isNull());
    std::vector<std::size_t> found;
    for (int x = 0; x < chart.width(); x += 1) {
        for (int y = 0; y < chart.height(); y += 1) {
            if (const std::optional<std::size_t> i = chart.pointAt({x, y}); i && (found.empty() || found.back() != *i))
                found.push_back(*i);
        }
    }
    EXPECT_EQ(found, (std::vector<std::size_t> {0, 1, 2}));
    EXPECT_FALSE(chart.pointAt({chart.width() / 2, 2}));

    chart.setPoints(std::vector<ErrorPoint>(5000, {morning, 1}));
    for (int x = 0; x < chart.width(); x += 4)
        EXPECT_FALSE(chart.pointAt({x, chart.height() / 2}));
}

}  // namespace
}  // namespace qm
