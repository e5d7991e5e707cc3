#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace qm::look {

// The program's two looks: the designed one (blue surfaces, light texts, grey
// remarks on light grey) and the high-contrast one for users who need it: black
// surfaces, white and black texts, every text at least 7:1 against what lies
// behind it (4.5:1 is the accessibility guidelines' least for ordinary text).
// The look is chosen before the first window is built, since the artwork is
// painted once, at start-up.
void setHighContrast(bool on);
bool highContrast();

// The guidelines' contrast ratio of two colours, from their relative luminance:
// 1 (the same) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);
// `colour`, or the nearest colour toward black or white (whichever `background`
// is farther from) that reaches `ratio` against `background`; opaque.
QColor withContrast(const QColor& colour, const QColor& background, double ratio);

inline constexpr double kHighContrastRatio = 7.0;

// What a widget's texts stand on: the nearest surface that paints itself (a card,
// a field, a push button), else its window's: the artwork's, black in the
// high-contrast look, or the window's own colour for a window without artwork.
QColor surfaceBehind(const QWidget* widget);
// The colour a text of `widget` is drawn in: `designed` in the designed look; in
// the high-contrast look the nearest colour that reaches kHighContrastRatio
// against what it stands on.
QColor readable(const QColor& designed, const QWidget* widget);
// The property in which a widget keeps its designed text colour, so that the look
// can be brought to it again when its surface changes.
inline constexpr const char* kDesignedInkProperty = "qmDesignedInk";

// In the high-contrast look, brings a built window's texts and surfaces to it:
// light surfaces become white, every text colour reaches kHighContrastRatio
// against the surface behind it, keeping its hue where it can. Does nothing in the
// designed look. The windows' own painting (artwork, charts) follows highContrast().
void applyTo(QWidget& window);

inline const QString kHighContrastText = QStringLiteral("Wysoki kontrast");

}  // namespace qm::look
