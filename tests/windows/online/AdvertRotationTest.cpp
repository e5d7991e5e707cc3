/*
 * Tests AdRotator, which turns the main window's information line through built-in tips when no
 * advertisements are loaded, or else through the advertisement records of the working copy. Each
 * tick shifts the text by the record's offset and, for a record with an address, downloads its
 * picture and shows it beside the text. Rotation builds a bare window with the two labels and a
 * rotator over the fixture's facts, bank and network; writeWorkingCopy writes the records in ANSI
 * and reloads the bank. RotationWithServer adds a local server with one answer per picture case,
 * and tickAndSettle waits for pictureSettled whenever a tick starts a download. The last test
 * drives the rotation through the main window's Timer2Timer.
 */
#include "windows/online/AdRotation.h"

#include "base/Ansi.h"
#include "base/QuestionBank.h"
#include "model/StartupFacts.h"
#include "network/NetworkService.h"
#include "support/FindControl.h"
#include "support/LocalServer.h"
#include "support/ProgramSandbox.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"
#include "windows/main/TForm1.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace qm;
using namespace qm::test;

namespace {

// The information line of the main window, without the window.
class Rotation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Downloaded pictures land beside the working copy, which is why tempFile finds the
        // download file ad1d.jpg and the picture file ad1.jpg there.
        facts.WorkingCopyPath = dir.filePath("e_database.dbx");
        infoBox = new QLabel(&window);
        // The text's base x is 10, the place the tests expect it to return to, and the picture
        // label starts at (6, 326).
        infoBox->setGeometry(10, 326, 584, 64);
        adImage = new QLabel(&window);
        adImage->setGeometry(6, 326, 4, 50);
        // The tests expect the rotator to see the bank that writeWorkingCopy reloads after this
        // point.
        rotator = std::make_unique<AdRotator>(facts, bank, network);
        rotator->showOn(infoBox, adImage);
    }

    // The database the start-up would have read.
    void writeWorkingCopy(const QString& ini)
    {
        // Encoded with encodeAnsi, so Polish letters are written as single-byte ANSI characters.
        writeFile(facts.WorkingCopyPath, encodeAnsi(ini));
        bank = QuestionBank::load(facts.WorkingCopyPath);
    }
    QString tempFile(const QString& name) const { return dir.filePath(name); }

    // Runs one tick and waits (in an event loop, as behind a modal window) until
    // its picture or notice is up.
    void tickAndSettle()
    {
        // The spy is made before the tick, so a pictureSettled emitted during the tick is not
        // missed.
        QSignalSpy settled(rotator.get(), &AdRotator::pictureSettled);
        // tick returns false when it is skipped, which happens while a download is still running.
        ASSERT_TRUE(rotator->tick());
        // The test waits only when the tick started a download, for up to 20 s.
        if (rotator->downloading()) {
            ASSERT_TRUE(settled.wait(20000));
        }
    }

    QTemporaryDir dir;
    NetworkService network;
    StartupFacts facts;
    QuestionBank bank;
    QWidget window;
    QLabel* infoBox = nullptr;
    QLabel* adImage = nullptr;
    std::unique_ptr<AdRotator> rotator;
};

TEST_F(Rotation, TipsInTurnWithoutPicture)
{
    // With zero advertisements the three tips come in turn: 0, 1, 2, then 0 and 1 again.
    rotator->restart(0);
    // The label is moved away first, so each tick is shown to put it back at x 10.
    infoBox->move(200, 326);
    for (int expected : {0, 1, 2, 0, 1}) {
        ASSERT_TRUE(rotator->tick());
        EXPECT_EQ(infoBox->text(), kTipTexts[static_cast<size_t>(expected)]);
        EXPECT_EQ(infoBox->x(), 10);
        EXPECT_EQ(adImage->size(), QSize(0, 0));
        EXPECT_FALSE(rotator->downloading());
    }
    EXPECT_TRUE(kTipTexts[0].startsWith("Quizmaro 2012 to innowacyjny produkt."));
    EXPECT_TRUE(kTipTexts[1].endsWith("umieściliśmy intuicyjny przycisk wywołujący tryb raportowania."));
    EXPECT_TRUE(kTipTexts[2].endsWith("która pobierana jest do programu."));
}

TEST_F(Rotation, AdvertisementsInTurnWithTheirOffsets)
{
    writeWorkingCopy("[ad1]\ntext=Pierwsza|druga linia\n"
                     "[ad2]\ntext=Przesunięta\nofset=-5\nurl=\n"
                     "[ad3]\ntext=Daleko\nofset=32768\n");
    // With four slots for three records, the fourth tick shows an empty text at x 10 before the
    // order wraps back to the first record.
    rotator->restart(4);  // one more than there are records
    const struct {
        QString text;
        int x;
    } expected[] = {
        {"Pierwsza\ndruga linia", 10}, {"Przesunięta", 5}, {"Daleko", 10 - 32768}, {"", 10},
        {"Pierwsza\ndruga linia", 10},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(rotator->tick());
        EXPECT_EQ(infoBox->text(), e.text);
        EXPECT_EQ(infoBox->x(), e.x);
        EXPECT_EQ(rotator->adOffset(), e.x - 10);
        EXPECT_EQ(adImage->size(), QSize(0, 0));
        EXPECT_FALSE(rotator->downloading());
    }
    EXPECT_EQ(rotator->adIndex(), 2);
    // An empty address downloads nothing.
    EXPECT_FALSE(QFileInfo::exists(tempFile("ad1d.jpg")));
    EXPECT_FALSE(QFileInfo::exists(tempFile("ad2d.jpg")));
}

class RotationWithServer : public Rotation {
protected:
    void SetUp() override
    {
        Rotation::SetUp();
        jpeg = pictureBytes({120, 40}, "JPEG");
        // The fixture's server answers with a real 120 by 40 JPEG, a PNG under a JPEG name, an
        // empty body, a 404, a reply cut off after 100 bytes of a longer declared length, and a
        // request that never gets an answer.
        server.reply("/a.jpg", 200, jpeg.toStdString(), "image/jpeg");
        server.reply("/png.jpg", 200, pictureBytes({20, 20}, "PNG").toStdString(), "image/jpeg");
        server.reply("/empty.jpg", 200, "", "image/jpeg");
        server.reply("/missing.jpg", 404, "Not found", "text/plain");
        server.brokenOff("/broken.jpg", jpeg.left(100).toStdString(), static_cast<size_t>(jpeg.size()));
        server.hang("/stall.jpg");
        server.start();
        // One advertisement slot, so every tick shows the single record written by showAd.
        rotator->restart(1);
    }

    void showAd(const QString& url, const QString& text = "Reklama", int offset = 0)
    {
        writeWorkingCopy(QStringLiteral("[ad1]\ntext=%1\nofset=%2\nurl=%3\n").arg(text).arg(offset).arg(url));
        tickAndSettle();
    }

    QByteArray jpeg;
    LocalServer server;
};

TEST_F(RotationWithServer, PictureShownAtItsOwnSize)
{
    showAd(server.url("/a.jpg"), "Obok obrazka", 120);
    EXPECT_EQ(infoBox->text(), QStringLiteral("Obok obrazka"));
    // An offset of 120 pushes the text to 10 + 120 = 130, to the right of the picture at its own
    // 120 by 40 size.
    EXPECT_EQ(infoBox->x(), 130);
    EXPECT_EQ(adImage->size(), QSize(120, 40));
    EXPECT_EQ(adImage->pos(), QPoint(6, 326));
    EXPECT_FALSE(adImage->pixmap().isNull());
    // After a complete download, both the download file and the picture file hold exactly the
    // served bytes.
    EXPECT_EQ(readFile(tempFile("ad1d.jpg")), jpeg);
    EXPECT_EQ(readFile(tempFile("ad1.jpg")), jpeg);
}

TEST_F(RotationWithServer, PictureThatCannotBeShownGivesTheNotice)
{
    const struct {
        const char* path;
        qint64 downloadSize;  // what stays in the download file
    } cases[] = {
        {"/missing.jpg", 0},
        {"/empty.jpg", 0},
        {"/png.jpg", -1},  // a whole file that is no JPEG
        {"/broken.jpg", 100},  // broke off, and no earlier picture to fall back on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Removing the last picture leaves no earlier complete picture to fall back on.
        QFile::remove(tempFile("ad1.jpg"));
        showAd(server.url(QString::fromLatin1(c.path)), "Tekst|reklamy");
        // The | in the text becomes a line break, and the notice is added as the last line.
        EXPECT_EQ(infoBox->text(),
                  QStringLiteral("Tekst\nreklamy\nBRAK POŁACZENIA Z INTERNETEM - NIE WCZYTANO OBRAZU"));
        EXPECT_EQ(adImage->size(), QSize(0, 0));
        EXPECT_TRUE(adImage->pixmap().isNull());
        // -1 skips the size check for the PNG case.
        if (c.downloadSize >= 0) {
            EXPECT_EQ(QFileInfo(tempFile("ad1d.jpg")).size(), c.downloadSize);
        }
    }
    // The broken-off download never reached the picture file.
    EXPECT_FALSE(QFileInfo::exists(tempFile("ad1.jpg")));
}

TEST_F(RotationWithServer, NoConnectionGivesTheNotice)
{
    showAd(QStringLiteral("http://127.0.0.1:%1/a.jpg").arg(LocalServer::closedPort()));
    EXPECT_EQ(infoBox->text(), QStringLiteral("Reklama\nBRAK POŁACZENIA Z INTERNETEM - NIE WCZYTANO OBRAZU"));
    // A failed connection still leaves an empty download file.
    EXPECT_EQ(QFileInfo(tempFile("ad1d.jpg")).size(), 0);
}

TEST_F(RotationWithServer, BrokenOffDownloadFallsBackToTheLastCompletePicture)
{
    showAd(server.url("/a.jpg"));
    ASSERT_EQ(adImage->size(), QSize(120, 40));

    // A broken-off download keeps the last complete picture and adds no notice to the text.
    showAd(server.url("/broken.jpg"));
    EXPECT_EQ(infoBox->text(), QStringLiteral("Reklama"));
    EXPECT_EQ(adImage->size(), QSize(120, 40));
    // The download file holds the 100 bytes that arrived, while the picture file keeps the whole
    // earlier JPEG.
    EXPECT_EQ(QFileInfo(tempFile("ad1d.jpg")).size(), 100);
    EXPECT_EQ(readFile(tempFile("ad1.jpg")), jpeg);
}

TEST_F(RotationWithServer, StalledServerNeverHoldsTheWindow)
{
    writeWorkingCopy(QStringLiteral("[ad1]\ntext=Czeka na obrazek\nurl=%1\n").arg(server.url("/stall.jpg")));
    QSignalSpy settled(rotator.get(), &AdRotator::pictureSettled);

    // The tick returns with its text on show while the download hangs.
    ASSERT_TRUE(rotator->tick());
    EXPECT_EQ(infoBox->text(), QStringLiteral("Czeka na obrazek"));
    EXPECT_TRUE(rotator->downloading());
    // The order has already moved on, even though the picture has not yet settled.
    EXPECT_EQ(rotator->adIndex(), 2);

    // The next tick is skipped, leaving the line and the order untouched.
    writeWorkingCopy("[ad1]\ntext=Inna\n");
    // While the download hangs, the tick is skipped; the new bank's record is not shown yet.
    EXPECT_FALSE(rotator->tick());
    EXPECT_EQ(infoBox->text(), QStringLiteral("Czeka na obrazek"));
    EXPECT_EQ(rotator->adIndex(), 2);

    // The window still handles its events meanwhile.
    bool handled = false;
    // A zero-time timer firing under processEvents shows that the event loop still runs while the
    // download hangs.
    QTimer::singleShot(0, [&] { handled = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
    EXPECT_EQ(settled.count(), 0);

    // Stopping the server ends the held request with an error, which settles it with the notice.
    server.stop();  // the held request fails
    ASSERT_TRUE(settled.wait(20000));
    EXPECT_EQ(infoBox->text(), QStringLiteral("Czeka na obrazek\nBRAK POŁACZENIA Z INTERNETEM - NIE WCZYTANO OBRAZU"));

    // The rotation goes on at the next tick.
    ASSERT_TRUE(rotator->tick());
    // The next tick shows the record from the bank loaded while the download was hanging.
    EXPECT_EQ(infoBox->text(), QStringLiteral("Inna"));
}

TEST_F(ProgramTest, TimerTickRotatesTheInformationLine)
{
    // ProgramTest gives the sandbox's main window, facts, bank and directory; the working copy is
    // written here by hand instead of by the start-up.
    TForm1& main = makeMainWindow();
    facts.WorkingCopyPath = dir.filePath("e_database.dbx");
    writeFile(facts.WorkingCopyPath, encodeAnsi("[ad1]\ntext=Pierwsza\n[ad2]\ntext=Druga|reklama\nofset=40\n"));
    bank = QuestionBank::load(facts.WorkingCopyPath);
    // Two advertisement slots for the two records, so three ticks show the first, the second, then
    // the first again.
    rotator().restart(2);

    EXPECT_EQ(control<QTimer>(main, "Timer2").interval(), 15000);
    EXPECT_TRUE(control<QTimer>(main, "Timer2").isActive());
    // Timer2Timer is called directly rather than waiting out the 15 s interval.
    main.Timer2Timer();
    EXPECT_EQ(control<QLabel>(main, "InfoBox").text(), QStringLiteral("Pierwsza"));
    main.Timer2Timer();
    EXPECT_EQ(control<QLabel>(main, "InfoBox").text(), QStringLiteral("Druga\nreklama"));
    // ofset=40 moves the text from 10 to 50, and the next record puts it back at 10.
    EXPECT_EQ(control<QLabel>(main, "InfoBox").x(), 50);
    main.Timer2Timer();
    EXPECT_EQ(control<QLabel>(main, "InfoBox").text(), QStringLiteral("Pierwsza"));
    EXPECT_EQ(control<QLabel>(main, "InfoBox").x(), 10);

    // Restarting with zero advertisements switches the line back to the tips, starting from the
    // first.
    rotator().restart(0);
    main.Timer2Timer();
    EXPECT_EQ(control<QLabel>(main, "InfoBox").text(), kTipTexts[0]);
}

}  // namespace
