#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace qm {

// A balloon notice: a small frameless window with a bold title and a description,
// whose tail points at a place on the desktop. It shows itself without taking the
// focus, stays above other windows, hides after a while (15 s unless changed) or
// when clicked, and lives on its own: it may show while its owner is still hidden
// (the start-up notices appear while only the splash is on screen).
class BalloonHint : public QWidget {
    Q_OBJECT
public:
    // The owner only keeps the balloon alive; the balloon is a window of its own.
    explicit BalloonHint(QWidget* owner = nullptr);

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // Line breaks start new lines; trailing line breaks add no empty space.
    void setDescription(const QString& description);
    QString description() const { return m_description; }

    // Shows the balloon so that the tip of its tail is at `tip` (screen pixels) and
    // starts the hide delay anew.
    void showAt(const QPoint& tip);
    // The point given to the last showAt.
    QPoint tipPoint() const { return m_tip; }
    // Where the tip lies inside the window: pos() + tipInWindow() == tipPoint().
    QPoint tipInWindow() const { return m_tipLocal; }
    // True when the tail points down (the balloon sits above its point).
    bool pointsDown() const { return m_pointsDown; }

    void setHideAfter(int milliseconds);
    int hideAfter() const;
    bool isHidePending() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeAt(const QPoint& tip);

    QString m_title;
    QString m_description;
    QLabel* m_icon = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QTimer* m_hideTimer = nullptr;
    QPoint m_tip;
    QPoint m_tipLocal;
    bool m_pointsDown = true;
    QPainterPath m_outline;
};

}  // namespace qm
