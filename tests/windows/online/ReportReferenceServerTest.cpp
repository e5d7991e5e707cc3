// Reports and advertisement pictures against the reference maker's reference.
#include "windows/online/AdRotation.h"
#include "windows/online/TForm5.h"

#include "base/Ansi.h"
#include "base/QuestionBank.h"
#include "model/StartupFacts.h"
#include "network/NetworkService.h"
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/ReferenceServer.h"
#include "support/ReportWindows.h"
#include "support/TestFiles.h"
#include "windows/online/ErrorReport.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// The text shown after the server accepted a report; each test compares the whole text of the last
// dialog against it.
const QString kSentNote =
    QStringLiteral("Twoje zgłoszenie zostało przesłane.\n\nJeśli będzie to konieczne, skontaktujemy się z Tobą.");

// Runs the real report window against a ReferenceServer. reference comes before errorReport and
// reportWindow in the member order, and reportWindow refers to the window that errorReport owns,
// so it has to be declared after it.
class ReferenceReports : public ::testing::Test, protected ProgramSandbox {
protected:
    void SetUp() override
    {
        facts.InstallationId = "0E9E2C978BF183506015F5BD01F87008";
        facts.UserName = "tester";
        facts.SoftwareVersion = 2046;
        facts.DatabaseVersion = 12;
        context.settings.serverUrl = reference.url();
        context.settings.websiteUrl = "http://strona.example";
        // The key comes from the reference server, so the program's reports carry a key that
        // server accepts; the second test swaps it for another one.
        context.settings.reportKey = reference.reportKey();
    }

    // Clears the recorded dialogs so each send's count starts at zero. It then fills the type list
    // (0 general, 1 question), the number and the text, presses the send button, and waits in
    // settle until the answer's dialog is recorded.
    void send(int type, const QString& number, const QString& text)
    {
        dialogs.clear();
        control<QComboBox>(reportWindow, "ComboBox1").setCurrentIndex(type);
        control<QLineEdit>(reportWindow, "Edit1").setText(number);
        control<QPlainTextEdit>(reportWindow, "Memo1").setPlainText(text);
        reportWindow.Button1Click();
        settle();
    }

    ReferenceServer reference;
    ErrorReport errorReport {context, facts};
    TForm5& reportWindow = windowOf(errorReport);
};

TEST_F(ReferenceReports, ReportIsStoredAsTyped)
{
    // The text mixes &, =, %, # and Polish letters, so any loss in the query encoding shows in
    // what the reference stored. "0042" is stored as the number 42, and the line break comes back
    // as CR LF.
    send(1, "0042", "Pytanie 42: odpowiedź A & B = obie dobre (100%)?\nSprawdźcie #42.");
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, kSentNote);

    const auto reports = reference.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, 1);
    EXPECT_EQ(reports[0].question, 42);
    EXPECT_EQ(reports[0].u, QStringLiteral("tester"));
    EXPECT_EQ(reports[0].text, QStringLiteral("Pytanie 42: odpowiedź A & B = obie dobre (100%)?\r\nSprawdźcie #42."));
}

TEST_F(ReferenceReports, ServerRefusalsReachTheUser)
{
    // With a limit of one report a day, the first send is accepted and the second refused. Because
    // send clears dialogs, the single dialog checked is the refusal.
    reference.setDailyReportLimit(1);
    send(0, "0", "Pierwsze zgłoszenie dnia.");
    send(0, "0", "Drugie zgłoszenie dnia.");
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(dialogs.last().text.contains("dobowy limit możliwych zgłoszeń."));
    // A refused report stays in the memo, so it can be sent again without retyping.
    EXPECT_EQ(control<QPlainTextEdit>(reportWindow, "Memo1").toPlainText(), QStringLiteral("Drugie zgłoszenie dnia."));

    // A program with another shared key cannot sign its reports.
    context.settings.reportKey = "inny123";
    send(0, "0", "Zgłoszenie z obcym kluczem.");
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(dialogs.last().text.endsWith("na stronie\nhttp://strona.example"));
    // Only the first report of the day was stored; neither the refused one nor the one with the
    // other key was kept.
    EXPECT_EQ(reference.reports().size(), 1u);
}

// The reference serves files from its data folder: ad1.jpg is a real 64x32 JPEG under reklamy, and
// tajne.jpg sits one level above it. The second advertisement points at that file through "..%2F",
// so its picture loads only if the server decodes the slash and follows the step out of the
// folder.
TEST(ReferenceAdverts, ServerHandsOutAdvertisementPictures)
{
    ReferenceServer server;
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QDir().mkpath(server.dataDir() + "/reklamy");
    ASSERT_TRUE(picture.save(server.dataDir() + "/reklamy/ad1.jpg", "JPEG"));
    writeFile(server.dataDir() + "/tajne.jpg", "nie dla klientów");

    QTemporaryDir temp;
    NetworkService network;
    StartupFacts facts;
    facts.WorkingCopyPath = temp.filePath("e_database.dbx");
    // The advertisement list is an ANSI-encoded INI written at the working copy path, which
    // QuestionBank::load then reads; each section gives a text and a picture address.
    writeFile(
        facts.WorkingCopyPath,
        encodeAnsi(QStringLiteral("[ad1]\ntext=Z obrazkiem\nofset=70\nurl=%1\n[ad2]\ntext=Spoza katalogu\nurl=%2\n")
                       .arg(server.url("/reklamy/ad1.jpg"), server.url("/reklamy/..%2Ftajne.jpg"))));
    QWidget window;
    auto* infoBox = new QLabel(&window);
    auto* adImage = new QLabel(&window);
    const QuestionBank bank = QuestionBank::load(facts.WorkingCopyPath);
    AdRotator rotator(facts, bank, network);
    rotator.showOn(infoBox, adImage);
    rotator.restart(2);
    // The spy is made before the first tick, so the signal for the first picture cannot be missed;
    // each wait gives up after 20 seconds.
    QSignalSpy settled(&rotator, &AdRotator::pictureSettled);

    ASSERT_TRUE(rotator.tick());
    ASSERT_TRUE(settled.wait(20000));
    // A loaded picture sizes the image label to the picture's 64x32 and shows the advertisement's
    // text.
    EXPECT_EQ(adImage->size(), QSize(64, 32));
    EXPECT_EQ(infoBox->text(), QStringLiteral("Z obrazkiem"));

    ASSERT_TRUE(rotator.tick());
    ASSERT_TRUE(settled.wait(20000));
    // A picture that does not load leaves the image label at 0x0 and marks the text as not loaded.
    EXPECT_EQ(adImage->size(), QSize(0, 0));
    EXPECT_TRUE(infoBox->text().endsWith("NIE WCZYTANO OBRAZU"));
}

}  // namespace
