#include "widgets/Controls.h"

#include "widgets/Artwork.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/Look.h"
#include "widgets/ReadOnlyMemo.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace qm::controls {

namespace {

// Each band's width: two pixels, the least that WCAG counts as a visible focus
// outline, and the ring stays within the narrowest gap between two controls.
constexpr int kFocusBand = 2;

// A child of the window on top of its controls, lets the mouse through, and draws
// only the ring: the rest of it is transparent.
class KeyboardFocusRing : public QWidget {
public:
    explicit KeyboardFocusRing(QWidget* window)
        : QWidget(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        // Focus events go to the control itself, never to its window: only the
        // application sees them all. A deleted filter is taken off by Qt.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Only a pressed Tab counts as a move by Tab: Qt also says "Tab" when it
            // moves the focus on by itself, from a control that has been disabled.
            const int key = static_cast<QKeyEvent*>(event)->key();
            m_tabPressed = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            break;
        }
        case QEvent::MouseButtonPress: m_tabPressed = false; break;
        case QEvent::FocusIn: {
            // A dialog that opens tells its first control "Tab" although nothing was
            // pressed and the control does not have the focus yet: not a move.
            auto* control = qobject_cast<QWidget*>(watched);
            if (control && control->window() == parentWidget() && control->hasFocus())
                focusMoved(control, static_cast<QFocusEvent*>(event)->reason());
            break;
        }
        case QEvent::FocusOut:
        case QEvent::Hide:
            if (watched == m_control)
                hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            if (watched == m_control && m_control->hasFocus())
                follow();
            break;
        default: break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect outer = rect();
        painter.fillRect(outer, kFocusLight);
        painter.fillRect(outer.adjusted(kFocusBand, kFocusBand, -kFocusBand, -kFocusBand), kFocusDark);
    }

private:
    void focusMoved(QWidget* control, Qt::FocusReason reason)
    {
        const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if ((tab && std::exchange(m_tabPressed, false)) || reason == Qt::ShortcutFocusReason)
            m_byKeyboard = true;
        else if (reason == Qt::MouseFocusReason)
            m_byKeyboard = false;
        m_control = control;
        if (m_byKeyboard)
            follow();
        else
            hide();
    }

    void follow()
    {
        const int around = 2 * kFocusBand;
        const QRect place(m_control->mapTo(parentWidget(), QPoint(0, 0)), m_control->size());
        setGeometry(place.adjusted(-around, -around, around, around));
        // Only the bands: the control inside shows and takes its own paint.
        const QRect inner = rect().adjusted(around, around, -around, -around);
        setMask(QRegion(rect()).subtracted(QRegion(inner)));
        raise();
        show();
    }

    QPointer<QWidget> m_control;
    bool m_byKeyboard = false;
    bool m_tabPressed = false;
};

}  // namespace

void showKeyboardFocus(QWidget* window)
{
    new KeyboardFocusRing(window);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    widget->setProperty(look::kDesignedInkProperty, colour);
    const QColor ink = look::readable(colour, widget);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, ink);
    pal.setColor(QPalette::Text, ink);
    pal.setColor(QPalette::ButtonText, ink);
    widget->setPalette(pal);
}

void reapplyTextColour(QWidget* widget)
{
    if (const QVariant designed = widget->property(look::kDesignedInkProperty); designed.isValid())
        setTextColour(widget, designed.value<QColor>());
}

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Base, colour);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QLabel* plainLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    return l;
}

QLabel* label(QWidget* parent, const QString& name, const QRect& place, const QString& text, const QFont& font,
              const QColor& colour)
{
    QLabel* l = plainLabel(parent, name, place, text);
    l->setFont(font);
    setTextColour(l, colour);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QRect& place, const QString& text, const QFont& font,
                    EnterKey enter)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    b->setFont(font);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(enter == EnterKey::Clicks);
    b->setDefault(false);
    return b;
}

void nameStepButtons(QPushButton* back, QPushButton* next)
{
    back->setAccessibleName(QStringLiteral("Cofnij"));
    back->setAccessibleDescription(QStringLiteral("Poprzednie pytanie"));
    next->setAccessibleName(QStringLiteral("Dalej"));
    next->setAccessibleDescription(QStringLiteral("Następne pytanie"));
}

ReadOnlyMemo* memo(QWidget* parent, const QString& name, const QRect& place, const QFont& font,
                   const QString& accessibleName)
{
    auto* m = new ReadOnlyMemo(name, parent);
    m->setGeometry(place);
    m->setFont(font);
    setBackground(m, Qt::white);
    setTextColour(m, Qt::black);
    m->setAccessibleName(accessibleName);
    return m;
}

ImageButton* imageButton(QWidget* parent, const QString& name, const QPoint& position, const QPixmap& normal,
                         const QPixmap& highlighted, const QString& hint)
{
    auto* b = new ImageButton(name, parent);
    b->setPictures(normal, highlighted);
    b->move(position);
    b->setHint(hint);
    return b;
}

DragBackground* modeBackground(QWidget* window, const QString& bandTitle)
{
    auto* background = new DragBackground(QStringLiteral("Image1"), window);
    background->setGeometry(window->rect());
    background->setPixmap(artwork::modeBackground(window->size(), bandTitle));
    showKeyboardFocus(window);
    return background;
}

ImageButton* closeButton(QWidget* window)
{
    return imageButton(window, QStringLiteral("Image2"), {window->width() - 127 - 8, 6}, artwork::closeButton(false),
                       artwork::closeButton(true), QStringLiteral("Zamknij"));
}

}  // namespace qm::controls
