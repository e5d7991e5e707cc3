#pragma once

#include <QImage>
#include <QString>

#include <vector>

class QWidget;

namespace qm::test {

// The contrast of a text as the user sees it: the window is rendered once with the
// text and once without it, and every pixel the text changed is compared with
// what lay behind it there. The largest ratio is the text's colour against its
// background (antialiased edges only come closer to the background).
double renderedTextContrast(const QImage& withText, const QImage& withoutText);

// How many pixels of `image` have the keyboard focus ring's light colour: none
// while no key has moved the focus, a ring's worth once one has.
int focusRingPixels(const QImage& image);

struct MeasuredText {
    QString widget;  // objectName, or the class for unnamed parts (a spin box's field)
    QString text;
    double ratio = 0;
};

// Every visible text of `window` that its widgets draw (labels, push buttons, check
// boxes, line edits and their hints, spin boxes, read-only memos), measured in the rendered window
// with the widget's font drawn without antialiasing (each text pixel in the text's
// own colour).
// Texts painted into pictures (the artwork) and by the charts are not among them.
std::vector<MeasuredText> measureTexts(QWidget& window);

}  // namespace qm::test
