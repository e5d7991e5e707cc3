#pragma once

class QWidget;

namespace qm {

// For the start-up benchmark (bench/startup_latency): when QUIZMARO_STARTUP_TRACE
// names a file, the moments a window is first painted are appended to it as
// "<name> <nanoseconds of the monotonic clock>" lines, so that a process outside
// can tell how long after its launch the window was on screen. Without the
// variable nothing is watched or written.

// Writes the line for `name` now.
void traceStartup(const char* name);
// Writes the line for `name` when `window` has painted for the first time.
void traceFirstPaint(QWidget* window, const char* name);

}  // namespace qm
