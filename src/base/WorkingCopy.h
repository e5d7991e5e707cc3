#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qm {

// The two scramble offsets of the database file format. Scrambling adds them to
// the bytes of the plain text alternately (first, second, first, ...), modulo 256.
// They are chosen so that no byte of a valid text (printable Windows-1250, tab,
// line feed) scrambles into 0x0D or 0x1A, which the reading side skips or stops at.
inline constexpr unsigned char kScrambleOffset1 = 0x0C;
inline constexpr unsigned char kScrambleOffset2 = 0xFB;

// Turns the scrambled database file into the plain working copy:
// - carriage returns in the source are skipped and do not advance the alternation;
// - the first 0x1A ends the input;
// - every written line feed is stored as CR LF.
// The file is streamed in blocks; it is never held in memory as a whole. There is
// no result: a missing or unreadable source gives an empty or short copy, which the
// configuration check then reports as damaged.
void WriteWorkingCopy(const QString& sourcePath, const QString& destinationPath);

// The same transformation in memory, for checking a downloaded database before it
// replaces the installed one.
QByteArray unscrambleToWorkingCopy(QByteArrayView scrambled);

// The inverse for the database tool: plain text with LF line ends in, scrambled
// bytes out. The caller guarantees the text holds no CR and no 0x1A.
QByteArray scramble(QByteArrayView plain);

} // namespace qm
