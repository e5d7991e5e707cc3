#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace qm::artwork {

// All pictures of the program are painted here at start-up, so the program ships
// no image files of its own and every picture matches the others in style.

QPixmap mainBackground();                       // 600 x 400
QPixmap splashBackground();                     // 371 x 118
// A mode window's background (test, learning) with its title in the header band.
QPixmap modeBackground(QSize size, const QString& title);

// Wide text buttons of the main window (normal and highlighted).
QPixmap textButton(QSize size, const QString& text, bool highlighted);
// Icon buttons of the main window.
enum class Icon { Update, Help, Report, History };
QPixmap iconButton(QSize size, Icon icon, bool highlighted);

QPixmap closeButton(bool highlighted);          // 127 x 33
QPixmap bugMarker(bool highlighted);            // 23 x 21

// Colours shared by the windows.
inline constexpr unsigned kAccent = 0xF2B233;   // amber highlight
inline constexpr unsigned kPanel = 0x1D3550;    // dark panel blue

} // namespace qm::artwork
