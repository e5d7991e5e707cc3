// The installed program: the shipped database in a read-only place shared by all
// users, each user's updates in the user's own data folder, and the pictures an
// update names fetched from beside the published database.
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include "widgets/PicturePanel.h"
#include "windows/learning/LearningSession.h"
#include "windows/learning/TForm4.h"
#include "windows/main/Program.h"
#include "windows/online/DatabaseUpdate.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QMap>

namespace qm::test {
namespace {

// A picture the reference server accepts (it checks the format's signature).
QByteArray pngBytes(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every file below a folder with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(folder.size()), readFile(path));
    }
    return files;
}

class InstalledProgramTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        setProgramDir(dir.filePath("usr/bin/"));
        shared = dir.filePath("usr/share/quizmaro/");
        user = dir.filePath("home/.local/share/quizmaro/");
        context.settings.sharedDataDir = shared;
        context.settings.userDataDir = user;
        context.settings.serverUrl = reference.url();
        writeDatabase(shared + "baza.db", databaseWithPictures(6, {"obrazy/stary.png"}));
        writeFile(shared + "obrazy/stary.png", pngBytes(Qt::blue));
        shippedFiles = filesBelow(shared);
    }
    // The learning window of a whole program started afresh, on question `n`.
    PicturePanel& pictureOfQuestion(int n)
    {
        system.exitCode.reset();
        EXPECT_TRUE(startWholeProgram());
        TForm4* learning = program->learning()->window();
        learning->ShowLearningQuestion(n);
        return control<PicturePanel>(*learning, "FotoPanel");
    }

    ReferenceServer reference;
    QString shared;
    QString user;
    QMap<QString, QByteArray> shippedFiles;
};

TEST_F(InstalledProgramTest, ReadsTheShippedDatabaseUntilTheUserHasACopy)
{
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(startup().DatabasePath, shared + "baza.db");
    // The status report names the folder of the database in use.
    EXPECT_EQ(reference.lastStart()->d, shared);
    EXPECT_EQ(startup().DatabaseVersion, 6);
    EXPECT_FALSE(QFileInfo::exists(user));

    writeDatabase(user + "baza.db", databaseWithPictures(8, {"obrazy/stary.png"}));
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(startup().DatabasePath, user + "baza.db");
    EXPECT_EQ(reference.lastStart()->d, user);
    EXPECT_EQ(startup().DatabaseVersion, 8);
    // The picture that came with the program is still found.
    EXPECT_TRUE(pictureOfQuestion(1).hasPicture());
    EXPECT_EQ(filesBelow(shared), shippedFiles);
}

TEST_F(InstalledProgramTest, UpdateLandsInTheUsersFolderWithItsNewPictures)
{
    const QString newer = writeDatabase(
        dir.filePath("baza_9.db"),
        databaseWithPictures(
            9, {"obrazy/stary.png", "obrazy/nowy.png", QString::fromUtf8("zdjęcia/plac 1.png"), "obrazy/brak.png"}));
    reference.publishFile(newer, QStringLiteral("Nowe ilustracje."));
    const QString published = reference.dataDir() + "/published/";
    writeFile(published + "obrazy/nowy.png", pngBytes(Qt::red));
    writeFile(published + QString::fromUtf8("zdjęcia/plac 1.png"), pngBytes(Qt::green));
    writeFile(published + "obrazy/stary.png", pngBytes(Qt::yellow));

    ASSERT_TRUE(startProgram());
    form->Image7Click();
    settle();

    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Information);
    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(readFile(user + "baza.db"), readFile(newer));
    // Only the pictures found nowhere were fetched; the one the server lacks stays
    // missing, and the update stands.
    EXPECT_EQ(readFile(user + "obrazy/nowy.png"), pngBytes(Qt::red));
    EXPECT_EQ(readFile(user + QString::fromUtf8("zdjęcia/plac 1.png")), pngBytes(Qt::green));
    EXPECT_FALSE(QFileInfo::exists(user + "obrazy/stary.png"));
    EXPECT_FALSE(QFileInfo::exists(user + "obrazy/brak.png"));
    EXPECT_EQ(filesBelow(shared), shippedFiles);

    // The next start reads the user's copy and shows every picture it has.
    EXPECT_TRUE(pictureOfQuestion(1).hasPicture());
    EXPECT_EQ(startup().DatabasePath, user + "baza.db");
    EXPECT_EQ(startup().DatabaseVersion, 9);
    EXPECT_TRUE(pictureOfQuestion(2).hasPicture());
    EXPECT_TRUE(pictureOfQuestion(3).hasPicture());
    PicturePanel& missing = pictureOfQuestion(4);
    EXPECT_FALSE(missing.hasPicture());
    EXPECT_EQ(missing.caption(), QStringLiteral("BRAK ILUSTRACJI"));
}

TEST_F(InstalledProgramTest, RecoveryWritesTheUsersCopyWhenTheShippedDatabaseIsGone)
{
    QFile::remove(shared + "baza.db");
    shippedFiles = filesBelow(shared);
    reference.setDemoDatabase(11);

    EXPECT_FALSE(startProgram());

    EXPECT_EQ(dialogs.last().icon, DialogIcon::Information);
    EXPECT_EQ(readFile(user + "baza.db"), readFile(reference.dataDir() + "/baza_demo.db"));
    EXPECT_EQ(filesBelow(shared), shippedFiles);
    system.exitCode.reset();
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(startup().DatabaseVersion, 11);
}

// Run from its own folder, the program keeps everything beside itself: the update
// and its pictures land there, and the user's data folder is never made.
TEST_F(ProgramTest, PortableUpdateFetchesItsPicturesBesideTheProgram)
{
    ReferenceServer reference;
    context.settings.serverUrl = reference.url();
    context.settings.userDataDir = dir.filePath("home/.local/share/quizmaro/");
    writeDatabase(programDir + "baza.db", databaseWithPictures(6, {}));
    const QString newer = writeDatabase(dir.filePath("baza_9.db"), databaseWithPictures(9, {"obrazy/nowy.png"}));
    reference.publishFile(newer);
    writeFile(reference.dataDir() + "/published/obrazy/nowy.png", pngBytes(Qt::red));

    ASSERT_TRUE(startProgram());
    form->Image7Click();
    settle();

    EXPECT_EQ(system.exitCode, 0);
    EXPECT_EQ(readFile(programDir + "baza.db"), readFile(newer));
    EXPECT_EQ(readFile(programDir + "obrazy/nowy.png"), pngBytes(Qt::red));
    EXPECT_FALSE(QFileInfo::exists(context.settings.userDataDir));
}

// A server that stops answering costs the user a few failed pictures, not one wait
// for each picture the database names.
TEST_F(ProgramTest, PictureFetchingStopsAfterFailuresInARow)
{
    ReferenceServer reference;
    context.settings.serverUrl = reference.url();
    writeDatabase(programDir + "baza.db", databaseWithPictures(6, {}));
    QStringList pictures;
    for (int n = 1; n <= 10; ++n)
        pictures << QStringLiteral("brak%1.png").arg(n);
    reference.publishFile(writeDatabase(dir.filePath("baza_9.db"), databaseWithPictures(9, pictures)));

    ASSERT_TRUE(startProgram());
    const size_t before = reference.targets().size();
    form->Image7Click();
    settle();

    EXPECT_EQ(system.exitCode, 0);
    const std::vector<std::string> targets = reference.targets();
    // The update request, the database and the pictures tried before giving up.
    EXPECT_EQ(targets.size() - before, 2u + DatabaseUpdate::kPictureFailuresToGiveUp);
    EXPECT_EQ(targets.back(), "/published/brak3.png");
}

}  // namespace
}  // namespace qm::test
