#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qm {

// The database and the program's 8-bit texts use the Windows-1250 code page.
QString decodeAnsi(QByteArrayView bytes);
// Encodes into Windows-1250. *ok becomes false when a character has no place in
// the code page (it is then dropped from the result).
QByteArray encodeAnsi(const QString& text, bool* ok = nullptr);

} // namespace qm
