#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace qm {

class DragBackground;
class ImageButton;
class ReadOnlyMemo;

// The one place where the windows' recurring controls are made, so that a label,
// a button or a memo looks and behaves the same in every window. Each control
// gets its documented object name, a fixed place (the windows are laid out in
// pixels, as they were designed) and the program's fonts and colours.
namespace controls {

// The colour of a widget's text, whatever kind of widget it is (label, memo or
// button text).
// In the high-contrast look, the colour is brought to the surface it stands on
// now; the designed colour is kept with the widget for reapplyTextColour.
void setTextColour(QWidget* widget, const QColor& colour);
// After the widget's surface changed (a plate shown behind it): its designed text
// colour brought to the new surface.
void reapplyTextColour(QWidget* widget);
// A background filled with one colour.
void setBackground(QWidget* widget, const QColor& colour);

QLabel* label(QWidget* parent, const QString& name, const QRect& place, const QString& text, const QFont& font,
              const QColor& colour);

// Text colours of the mode windows (test, learning, results) on their dark
// background: the titles in the header band, and the captions below it.
inline const QColor kHeaderText(192, 192, 192);
inline const QColor kCaptionText(230, 236, 242);

// A label in its window's font and colours (which grey it out with the window).
QLabel* plainLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text);

// How Enter treats a focused button. The mode windows' own buttons take Enter,
// as Windows buttons do; the test window's never do, so that Enter cannot end a
// test by accident.
enum class EnterKey {
    Clicks,
    Ignored
};
QPushButton* button(QWidget* parent, const QString& name, const QRect& place, const QString& text, const QFont& font,
                    EnterKey enter = EnterKey::Clicks);

// "<< Cofnij" and "Dalej >>" of the test and learning windows: named by the words
// they show, so that speech control finds them by what the user sees; the longer
// wording is their description.
void nameStepButtons(QPushButton* back, QPushButton* next);

// A read-only text box on white, in black text.
ReadOnlyMemo* memo(QWidget* parent, const QString& name, const QRect& place, const QFont& font,
                   const QString& accessibleName);

// A button drawn from two pictures; `hint` is its tooltip and accessible name.
ImageButton* imageButton(QWidget* parent, const QString& name, const QPoint& position, const QPixmap& normal,
                         const QPixmap& highlighted, const QString& hint);

// The frame every mode window (test, learning, results) stands in: the background
// over the whole window with `bandTitle` in its header band, which drags the
// window, and the close button "ZAMKNIJ" in the top right corner.
// The mode windows get showKeyboardFocus with their background.
DragBackground* modeBackground(QWidget* window, const QString& bandTitle);
ImageButton* closeButton(QWidget* window);

// A ring round the control of `window` that has the keyboard focus, plain to see on
// any background: a light band outside a dark one, so that one of the two stands
// out at least 3:1 against light and dark surroundings alike (the styles' own
// dotted focus lines do not). It shows once the focus has been moved by the
// keyboard (Tab, Shift+Tab, a shortcut) and goes when the mouse moves it, so a
// window used by mouse looks as it always did.
void showKeyboardFocus(QWidget* window);
inline const QColor kFocusLight(255, 214, 0);
inline const QColor kFocusDark(0, 0, 0);

}  // namespace controls
}  // namespace qm
