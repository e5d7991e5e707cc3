#pragma once

#include "base/SizeLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace qm {

// The two scramble offsets of the database file format. Scrambling adds them to
// the bytes of the plain text alternately (first, second, first, ...), modulo 256.
// They are chosen so that no byte of a valid text (printable Windows-1250, tab,
// line feed) scrambles into 0x0D or 0x1A, which the reading side skips or stops at.
inline constexpr unsigned char kScrambleOffset1 = 0x0C;
inline constexpr unsigned char kScrambleOffset2 = 0xFB;

enum class DatabaseFileKind {
    Missing,  // nothing there, or not a regular file (a folder, a device, a FIFO)
    TooLarge,  // a regular file larger than kMaxDatabaseBytes
    Regular,  // a regular file within the size; WriteWorkingCopy tells whether it reads
};
// What the start-up may do with the database path it was given. The path is
// looked at first and then opened without blocking and looked at again through the
// opened file, so a FIFO is never waited on, not even one swapped in between.
DatabaseFileKind classifyDatabaseFile(const QString& path);

// Turns the scrambled database file into the plain working copy:
// - carriage returns in the source are skipped and do not advance the alternation;
// - the first 0x1A ends the input;
// - every written line feed is stored as CR LF.
// The file is streamed in blocks; it is never held in memory as a whole. An earlier
// copy is removed first and the new one created afresh, so that no old copy (one
// left read-only, or a link planted in its place) can be read or written through.
// Returns true when the whole copy was written. False when the source is not a
// regular file, is larger than kMaxDatabaseBytes (or grows past it while being
// read), cannot be read, or the copy cannot be made or written whole; no copy is
// left behind then, and the caller treats the database as damaged.
bool WriteWorkingCopy(const QString& sourcePath, const QString& destinationPath);

// The same transformation in memory, for checking a downloaded database before it
// replaces the installed one.
QByteArray unscrambleToWorkingCopy(QByteArrayView scrambled);

// The inverse for the database tool: plain text with LF line ends in, scrambled
// bytes out. The caller guarantees the text holds no CR and no 0x1A.
QByteArray scramble(QByteArrayView plain);

}  // namespace qm
