#include "widgets/Look.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace qm::look {

namespace {

bool g_highContrast = false;

double channel(double value)
{
    // sRGB to linear light, as the guidelines define it.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

bool isLight(const QColor& c)
{
    // Where black and white text are equally readable.
    return luminance(c) > 0.179;
}

}  // namespace

QColor surfaceBehind(const QWidget* w)
{
    for (const QWidget* at = w; at != nullptr; at = at->isWindow() ? nullptr : at->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(at) || qobject_cast<const QLineEdit*>(at)
            || qobject_cast<const QAbstractSpinBox*>(at))
            return at->palette().color(QPalette::Base);
        if (qobject_cast<const QComboBox*>(at))
            return at->palette().color(QPalette::Button);
        if (const auto* button = qobject_cast<const QAbstractButton*>(at); button
            && !button->inherits("qm::ImageButton") && !button->inherits("QCheckBox")
            && !button->inherits("QRadioButton"))
            return at->palette().color(QPalette::Button);
        if (at->autoFillBackground())
            return at->palette().color(QPalette::Window);
        if (at->isWindow()) {
            // A window with painted artwork (the draggable background) stands on it;
            // any other on its own colour, which a window always paints.
            if (at->findChild<QWidget*>(QStringLiteral("Image1"), Qt::FindDirectChildrenOnly))
                return g_highContrast ? QColor(Qt::black) : QColor(0x1E, 0x36, 0x52);
            return at->palette().color(QPalette::Window);
        }
    }
    return Qt::black;
}

QColor readable(const QColor& designed, const QWidget* widget)
{
    return g_highContrast ? withContrast(designed, surfaceBehind(widget), kHighContrastRatio) : designed;
}

void setHighContrast(bool on)
{
    g_highContrast = on;
}

bool highContrast()
{
    return g_highContrast;
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor withContrast(const QColor& colour, const QColor& background, double ratio)
{
    QColor opaque = colour.toRgb();
    opaque.setAlpha(255);
    if (contrastRatio(opaque, background) >= ratio)
        return opaque;
    const QColor target = isLight(background) ? QColor(Qt::black) : QColor(Qt::white);
    // Mixed toward the target in small steps: the first mix that reaches the ratio
    // keeps as much of the colour's hue as the ratio allows.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor mixed = QColor::fromRgbF(static_cast<float>(opaque.redF() * (1 - t) + target.redF() * t),
                                              static_cast<float>(opaque.greenF() * (1 - t) + target.greenF() * t),
                                              static_cast<float>(opaque.blueF() * (1 - t) + target.blueF() * t));
        if (contrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return target;
}

void applyTo(QWidget& window)
{
    if (!g_highContrast)
        return;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    // Surfaces first, so that each text is then measured against its final surface.
    for (QWidget* w : widgets) {
        QPalette pal = w->palette();
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase}) {
            const QColor surface = pal.color(role);
            if (role == QPalette::Window && !w->autoFillBackground() && !w->isWindow())
                continue;
            if (isLight(surface))
                pal.setColor(role, role == QPalette::AlternateBase ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::white));
            else
                pal.setColor(role, Qt::black);
        }
        w->setPalette(pal);
    }
    for (QWidget* w : widgets) {
        const QColor surface = surfaceBehind(w);
        QPalette pal = w->palette();
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
            const QColor behind = role == QPalette::Text || role == QPalette::PlaceholderText
                ? pal.color(QPalette::Base)
                : role == QPalette::ButtonText && qobject_cast<QAbstractButton*>(w) && !w->inherits("QCheckBox")
                ? pal.color(QPalette::Button)
                : surface;
            // From the designed colour when the widget keeps it: a colour already
            // brought to one surface is not what the design meant for another.
            const QVariant designed =
                role == QPalette::PlaceholderText ? QVariant() : w->property(kDesignedInkProperty);
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const QColor ink = designed.isValid() ? designed.value<QColor>() : pal.color(group, role);
                pal.setColor(group, role, withContrast(ink, behind, kHighContrastRatio));
            }
        }
        w->setPalette(pal);
    }
}

}  // namespace qm::look
