#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// File names on Linux are bytes, and any bytes: a folder copied from an old Windows
// disk may carry Windows-1250 letters. Qt's file classes take text, and
// QFile::decodeName turns each byte that is not UTF-8 into U+FFFD, which
// QFile::encodeName writes back as three other bytes: such a path names another
// file, or none. These functions carry a path from the command line unchanged.

// The text of path bytes, losing nothing: UTF-8 as usual, and each byte that is no
// part of valid UTF-8 as the lone surrogate U+DC80 + (byte - 0x80), which no valid
// UTF-8 decodes to. For carrying a path through text (an argument list); Qt's file
// classes would turn those characters into others, so files are reached through
// openablePath.
QString decodePathBytes(const QByteArray& bytes);
// The bytes back, exactly.
QByteArray encodePathText(const QString& text);

// A path that Qt's file classes open for the given bytes: their plain text when Qt
// writes it back as the same bytes (every UTF-8 path); otherwise the same place
// reached through /proc/self/fd, with the folder held open (its own name then
// stays, so names relative to the folder work too) or, when the file's own name is
// not UTF-8, the file itself held open. The descriptor stays open for the rest of
// the process. When nothing is there to hold, the plain text, as the best name to
// show in a message about a missing file.
QString openablePath(const QByteArray& bytes);

// The folder of path bytes (without a trailing '/'; "." for a bare name) made
// openable: the folder of a file whose own name is not UTF-8.
QString openableFolderOf(const QByteArray& bytes);

}  // namespace qm
