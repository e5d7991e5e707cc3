#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace qm {

class QuestionBank;

// The main window's information line: advertisements from the database, or the
// tips about error reporting when the database has none.

extern const std::array<QString, 3> kTipTexts;
// Appended to an advertisement whose picture could not be shown; it starts with a
// line break so that it forms a last line of its own.
inline const QString kAdPictureNotice = QStringLiteral("\nBRAK POŁACZENIA Z INTERNETEM - NIE WCZYTANO OBRAZU");

// The left edge of the information text when no offset applies.
inline constexpr int kInfoTextLeft = 10;

// The number to show at this tick: `index` itself, or 1 when it is 0 or beyond
// `count` (the rotation starts again).
int rotationIndex(int index, int count);

// An advertisement record "ad" + N.
struct AdRecord {
    QString text;  // "|" already turned into line breaks
    std::int16_t offset = 0;  // shift of the text from its usual left edge
    QString url;  // address of the JPEG picture; empty for none
};
AdRecord readAdRecord(const QuestionBank& bank, int number);
// `ofset` keeps only its low 16 bits, taken as a signed number: 32768 is -32768.
std::int16_t adOffsetFromInteger(int value);

// Files of advertisement N in the temporary directory (with its trailing '/'):
// the download target and the copy of the last complete download that is shown.
QString adDownloadPath(const QString& tempDir, int number);
QString adPicturePath(const QString& tempDir, int number);

// After a picture download: which picture file to show, or the empty text for none
// (the notice). A complete, non-empty download replaces the picture file and is
// shown; a download that broke off after part of the picture arrived falls back to
// the picture file of an earlier showing.
QString settleAdPicture(bool downloaded, const QString& downloadPath, const QString& picturePath);

}  // namespace qm
