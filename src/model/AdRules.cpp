/*
 * Provides the main window's information line: tips, a wrapping rotation index, advertisement
 * records read from the question bank, and the two picture files of each advertisement. A picture
 * is fetched to the path from adDownloadPath; settleAdPicture then chooses which file to show,
 * keeping the copy at adPicturePath as the fallback for a later broken transfer.
 */
#include "model/AdRules.h"

#include "base/QuestionBank.h"

#include <QFile>
#include <QFileInfo>

namespace qm {

// Each tip already carries its own line breaks, unlike advertisement texts, whose '|' readAdRecord
// turns into breaks.
const std::array<QString, 3> kTipTexts = {
    QStringLiteral(
        "Quizmaro 2012 to innowacyjny produkt. Dzięki społeczności jaką są użytkownicy programu, stale ulepszana\n"
        "jest baza pytań egzaminacyjnych. Każdy użytkownik systemu może zaproponować dodanie nowego pytania do bazy,\n"
        "lub jeśli wyłapie błąd w jakimkolwiek pytaniu - może natychmiast je zgłosić - WSZYSTKO z poziomu programu."),
    QStringLiteral(
        "Funkcja raportowania błędów, dotyczy nie tylko nieścisłości mogących wystąpić w pytaniach egzaminacyjnych,\n"
        "dotyczy ona również wszelkiego rodzaju nieprawidłowości związanych ogólnie z pracą naszego oprogramowania.\n"
        "Aby skorzystać z funkcji raportowania błedów - zarówno w oknie głównym programu, jak i w oknach Testu oraz\n"
        "Edukacji, umieściliśmy intuicyjny przycisk wywołujący tryb raportowania."),
    QStringLiteral(
        "Wszelkie pytania jakie Państwo zgłaszacie oznaczając je jako błędne - sprawdzane są przez naszych\n"
        "specjalistów, jeśli zgłoszenie okazuje się uzasadnione: możliwie najszybciej dokonujemy korekty w bazie\n"
        "pytań egzaminacyjnych i publikujemy nową aktualizację która pobierana jest do programu."),
};

int rotationIndex(int index, int count)
{
    // With count 3: index 0 or -2 gives 1, 2 gives 2, 3 gives 3, 4 gives 1; with count 0 every
    // index gives 1.
    return (index <= 0 || index > count) ? 1 : index;
}

std::int16_t adOffsetFromInteger(int value)
{
    // Masking through unsigned keeps only the low 16 bits for negative values too: 65535 gives -1,
    // -1 gives -1, 70000 gives 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned>(value) & 0xFFFFu));
}

AdRecord readAdRecord(const QuestionBank& bank, int number)
{
    const QuestionBank::Advertisement ad = bank.advertisement(number);
    AdRecord record;
    record.text = ad.text;
    // Every '|' becomes a break, so "A|B" shows as two lines.
    record.text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    record.offset = adOffsetFromInteger(ad.offset);
    record.url = ad.url;
    return record;
}

QString adDownloadPath(const QString& tempDir, int number)
{
    // For tempDir "/tmp/q/" and number 2 this gives "/tmp/q/ad2d.jpg"; the parts are joined as
    // they are, with no separator added.
    return tempDir + QStringLiteral("ad") + QString::number(number) + QStringLiteral("d.jpg");
}

QString adPicturePath(const QString& tempDir, int number)
{
    // The same inputs give "/tmp/q/ad2.jpg", so the shown copy never shares its name with a
    // download target.
    return tempDir + QStringLiteral("ad") + QString::number(number) + QStringLiteral(".jpg");
}

QString settleAdPicture(bool downloaded, const QString& downloadPath, const QString& picturePath)
{
    const qint64 size = QFileInfo(downloadPath).size();  // 0 for a missing file
    // A reported success with an empty file is handled like a failed download.
    if (downloaded && size > 0) {
        // QFile::copy never overwrites; the copy's outcome is not examined, the
        // picture file is simply shown as it is.
        QFile::remove(picturePath);
        QFile::copy(downloadPath, picturePath);
        return picturePath;
    }
    // Part of the picture arrived before the transfer broke off: the copy of the
    // last complete download still serves.
    if (size > 0 && QFileInfo::exists(picturePath))
        return picturePath;
    // With no downloaded bytes at all, an older picture file is not used either.
    return QString();
}

}  // namespace qm
