#pragma once

#include <QtGlobal>

namespace qm {

// The sizes the program accepts from outside, shared with the maker's server so
// that it never offers what the program would refuse.

// No database comes near this size (the real one is a few megabytes); a larger
// file is refused as damaged rather than copied or downloaded.
inline constexpr qint64 kMaxDatabaseBytes = 64 * 1024 * 1024;
// A question or advertisement picture.
inline constexpr qint64 kMaxPictureBytes = 2 * 1024 * 1024;
// A text answer of the server (status report, update question, error report).
inline constexpr qint64 kMaxTextReplyBytes = 64 * 1024;

}  // namespace qm
