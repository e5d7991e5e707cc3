#include "widgets/Controls.h"

#include "widgets/Artwork.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/Look.h"
#include "widgets/ReadOnlyMemo.h"

#include <QLabel>
#include <QPushButton>

namespace qm::controls {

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
    return background;
}

ImageButton* closeButton(QWidget* window)
{
    return imageButton(window, QStringLiteral("Image2"), {window->width() - 127 - 8, 6}, artwork::closeButton(false),
                       artwork::closeButton(true), QStringLiteral("Zamknij"));
}

}  // namespace qm::controls
