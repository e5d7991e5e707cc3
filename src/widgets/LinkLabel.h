#pragma once

#include <QAbstractButton>
#include <QColor>

namespace qm {

// A text link: olive at rest, green under the mouse, hand cursor. A button, so the
// keyboard and screen readers can use it.
class LinkLabel : public QAbstractButton {
    Q_OBJECT
public:
    LinkLabel(const QString& objectName, QWidget* parent);
    QColor currentColor() const { return m_hover ? QColor(0, 128, 0) : QColor(128, 128, 0); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hover = false;
};

}  // namespace qm
