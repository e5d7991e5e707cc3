#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qm {

// The database and the program's 8-bit texts use the Windows-1250 code page.
QString decodeAnsi(QByteArrayView bytes);
// Encodes into Windows-1250. A character that has no place in the code page is
// dropped from the result, and so is U+001A: the byte 0x1A never appears in the
// output. *ok becomes false when anything was dropped.
QByteArray encodeAnsi(const QString& text, bool* ok = nullptr);

}  // namespace qm
