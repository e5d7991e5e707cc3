#pragma once

#include <QFont>

namespace qm {

// The windows were designed for Tahoma and Arial. Linux has neither, so the
// program loads the metric-compatible Tahoma that Debian ships with fonts-wine and
// uses Liberation Sans (metric-compatible with Arial); texts then take the room
// they were laid out for. Falls back to DejaVu Sans when a file is missing.
// Bold Tahoma texts use Liberation Sans Bold (see tahomaPx). Done once, on the
// first call from any thread; tahomaPx calls it itself.
void registerFonts();

QFont tahomaPx(int pixelSize, bool bold = false);
QFont arialPx(int pixelSize, bool bold = false);

}  // namespace qm
