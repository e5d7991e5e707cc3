#pragma once

#include "base/QuestionDatabase.h"
#include "model/History.h"
#include "model/LearningOutlook.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace qm {

// The results window's charts, painted like the rest of the program's
// artwork: a white card with the program's blues, red for what fails. Each is a
// focusable widget whose accessible name and description (set by its window)
// say in words what the picture shows.

// The errors chart's scale: 0 to `top`, a grid line every `step` errors.
struct ErrorsAxis {
    qint64 top = 0;
    qint64 step = 1;
};
// A round top not below `maxErrors`, never below 6 so that the pass line at 3 sits
// neither at the top nor at the bottom, and at most 11 grid lines whatever the
// number: the chart paints what the history holds, however large.
ErrorsAxis errorsAxis(int maxErrors);

// The errors of the tests in the order they were taken, with the pass line. A
// long history is drawn as the mean of the tests that share a column of pixels,
// so 10,000 tests paint as fast as 100 and still show the trend.
class ErrorsChart : public QWidget {
    Q_OBJECT
public:
    ErrorsChart(const QString& objectName, QWidget* parent);

    // Oldest first.
    void setPoints(std::vector<ErrorPoint> points);
    const std::vector<ErrorPoint>& points() const { return m_points; }
    // Rings the dot of the test that started then (the one chosen in the tests
    // table); nothing for none, or for a test the chart does not draw.
    void setHighlighted(const std::optional<QDateTime>& started);
    // The test whose dot is under `position`; nothing between dots or where a long
    // history is drawn as means.
    std::optional<std::size_t> pointAt(const QPoint& position) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layout {
        QRectF plot;
        qreal legendHeight = 0;
        ErrorsAxis axis;
        qsizetype drawn = 0;  // points or columns of means
        bool dots = false;  // every test drawn as its own dot
        qreal x(qsizetype i) const;
        qreal y(double errors) const;
    };
    Layout layout() const;

    std::vector<ErrorPoint> m_points;
    std::optional<QDateTime> m_highlighted;
};

// The share of wrong answers in each of the six groups, one bar per group.
class GroupRatesChart : public QWidget {
    Q_OBJECT
public:
    GroupRatesChart(const QString& objectName, QWidget* parent);

    void setRates(const std::array<GroupErrorRate, kGroupCount>& rates);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<GroupErrorRate, kGroupCount> m_rates {};
};

// The chance of passing at the end of each day of answers, 0 to 100 %, one dot
// per day, with the dates of the first and the last under the line.
class ChanceChart : public QWidget {
    Q_OBJECT
public:
    ChanceChart(const QString& objectName, QWidget* parent);

    // Oldest first.
    void setPoints(std::vector<ChancePoint> points);
    const std::vector<ChancePoint>& points() const { return m_points; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ChancePoint> m_points;
};

}  // namespace qm
