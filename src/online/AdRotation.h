#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

class QLabel;
template <typename T> class QFutureWatcher;

namespace qm {

class IniFile;
struct MainState;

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
    QString text;             // "|" already turned into line breaks
    std::int16_t offset = 0;  // shift of the text from its usual left edge
    QString url;              // address of the JPEG picture; empty for none
};
AdRecord readAdRecord(const IniFile& ini, int number);
// `ofset` keeps only its low 16 bits, taken as a signed number: 32768 is -32768.
std::int16_t adOffsetFromInteger(int value);

// Files of advertisement N in the temporary directory (with its trailing '/'):
// the download target and the copy of the last complete download that is shown.
QString adDownloadPath(const QString& tempDir, int number);
QString adPicturePath(const QString& tempDir, int number);

// Loads a JPEG picture; a null image when the file is missing or no readable JPEG
// (a PNG that merely carries the .jpg name counts as unreadable).
QImage loadJpegPicture(const QString& path);

// Downloads the picture and decides what to show: a complete, non-empty download
// replaces the picture file and is shown; a download that broke off after part of
// the picture arrived falls back to the picture file of an earlier showing; every
// other case gives a null image (show the notice). Safe on a worker thread.
QImage fetchAdPicture(const QString& url, const QString& downloadPath, const QString& picturePath);

// Runs the rotation on the information line `infoBox` and the picture `adImage`,
// with its memory (AdCount, AdIndex, AdOffset, WorkingCopyPath) in `state`.
//
// A tick shows its text at once and fetches the picture on a worker thread; the
// picture, or the notice, follows when the download ends. A tick that comes while
// the previous picture is still downloading is skipped: the advertisement on show
// keeps the line for one more period instead of queueing downloads behind a slow
// server, and the order 1, 2, ... stays intact because only a tick that runs moves
// AdIndex on.
class AdRotator : public QObject {
    Q_OBJECT
public:
    AdRotator(MainState& state, QLabel* infoBox, QLabel* adImage, QObject* parent);
    ~AdRotator() override;

    // One step of the rotation. Returns false when the tick was skipped because a
    // download is still running.
    bool tick();
    bool downloading() const { return m_downloading; }

signals:
    // The picture, or the notice, of the current advertisement has been put up.
    void pictureSettled();

private:
    void showTip();
    void showAdvertisement();
    void clearPicture();
    void pictureArrived();

    MainState& m_state;
    QLabel* m_infoBox;
    QLabel* m_adImage;
    QFutureWatcher<QImage>* m_watcher;
    bool m_downloading = false;
};

} // namespace qm
