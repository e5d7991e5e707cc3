/*
 * Tests the main window's start-up and the controls it ends up with. Each StartupTest builds a
 * main window inside the sandbox, which provides fake dialogs and a fake system, a program
 * directory and a temporary root. The test writes or damages a database and calls FormCreate, with
 * or without a command-line argument. It then reads the loaded facts, the labels and the working
 * copy on success, or the single dialog and the exit code on failure. DamagedDatabaseTest runs one
 * such start per raw byte case, and withLine derives those variants from the sample database.
 * MainWindowTest starts from a good start-up and checks hints, layout, accessibility, dragging,
 * hover, focus, help links and exit; the last tests cover the installation id and the application
 * settings.
 */
#include "windows/main/TForm1.h"

#include "base/Installation.h"
#include "base/QuestionDatabase.h"
#include "model/StartupRules.h"
#include "support/ContrastChecks.h"
#include "support/FindControl.h"
#include "support/LayoutChecks.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/LinkLabel.h"
#include "windows/main/Startup.h"
#include "windows/online/AdRotation.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <cstdio>

#include <sys/stat.h>

using namespace qm;
using namespace qm::test;

namespace {

class StartupTest : public ::testing::Test, protected ProgramSandbox {
protected:
    // dir comes from ProgramSandbox; every fixture below writes its files under it, so nothing can
    // run if it was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Each call makes a fresh main window; after a call the tests read the sandbox's form pointer
    // and expect it to be the window made last.
    TForm1& makeForm() { return makeMainWindow(); }
};

TEST_F(StartupTest, ValidDatabaseLoadsConfigurationAndWritesWorkingCopy)
{
    // The sample built with 5 is expected to hold 30 questions, with group starts 1, 6, 11, 16, 21
    // and 26 and the count 30 as the last entry.
    writeDatabase(programDir + "baza.db", sampleDatabaseIni(5));
    TForm1& f = makeForm();

    // With no argument the database is the default baza.db in the program directory, as the
    // DatabasePath check below confirms.
    ASSERT_TRUE(f.FormCreate(std::nullopt));

    EXPECT_EQ(dialogs.count(), 0);
    EXPECT_FALSE(system.exited());
    EXPECT_EQ(f.facts().DatabasePath, programDir + "baza.db");
    // The working copy is written to a temporary place of its own under a fixed file name, and
    // must exist on disk once the start-up returns.
    EXPECT_TRUE(f.facts().WorkingCopyPath.endsWith("/e_database.dbx"));
    EXPECT_TRUE(QFile::exists(f.facts().WorkingCopyPath));
    EXPECT_EQ(f.facts().DatabaseVersion, 7);
    EXPECT_EQ(f.facts().SoftwareVersion, 2046);
    EXPECT_EQ(f.facts().QuestionCount, 30);
    EXPECT_EQ(f.facts().GroupStarts, (GroupStartArray {1, 6, 11, 16, 21, 26, 30}));
    // The sample holds no advertisement records, so the rotator starts with a count and an index
    // of zero.
    EXPECT_EQ(rotator().adCount(), 0);
    EXPECT_EQ(rotator().adIndex(), 0);
    EXPECT_EQ(control<QLabel>(f, "Label4").text(), QStringLiteral("Pytań w bazie: 30"));
    EXPECT_EQ(control<QLabel>(f, "Label2").text(), QStringLiteral("brak danych"));
    EXPECT_EQ(control<QLabel>(f, "InfoBox").text(), kWelcomeText);
    // The installation id is made during the start-up; its exact form is checked in
    // InstallationIdTest.
    EXPECT_EQ(f.facts().InstallationId.size(), 32);
    // isVisibleTo asks relative to the form, so the waiting text is shown to be hidden even though
    // the form itself was never shown.
    EXPECT_FALSE(control<QLabel>(f, "Label5").isVisibleTo(&f));
}

TEST_F(StartupTest, WorkingCopyStaysAndIsIdenticalAfterASecondStart)
{
    writeDatabase(programDir + "baza.db", sampleDatabaseIni(5));
    ASSERT_TRUE(makeForm().FormCreate(std::nullopt));
    // Read through form, which now names the first window; the second makeForm replaces it before
    // the second read.
    const QByteArray first = readFile(form->facts().WorkingCopyPath);
    ASSERT_TRUE(makeForm().FormCreate(std::nullopt));
    EXPECT_EQ(readFile(form->facts().WorkingCopyPath), first);
    // The copy keeps CRLF line ends, and a second start must give byte-for-byte the same file.
    EXPECT_TRUE(first.contains("\r\n"));
}

// Each damaged database ends the program with the damage message, warning icon.
struct DamageCase {
    // Becomes the suffix of the parameterised test's name through the naming lambda of the
    // instantiation.
    const char* name;
    QByteArray bytes;  // raw database file bytes
};

class DamagedDatabaseTest : public StartupTest, public ::testing::WithParamInterface<DamageCase> {};

// The database with one line changed; a line that is not there is the test's own
// fault, not a case of the program.
QString withLine(const QString& ini, const QString& from, const QString& to)
{
    // A missing line only fails the test; the copy is still returned, unchanged. QString::replace
    // changes every occurrence, not just the first.
    EXPECT_TRUE(ini.contains(from)) << from.toStdString();
    QString s = ini;
    s.replace(from, to);
    return s;
}

TEST_P(DamagedDatabaseTest, ShowsDamageMessageAndEnds)
{
    // writeFile stores exactly the case's bytes; the cases build the packed file form themselves
    // with packedDatabase where they need it.
    writeFile(programDir + "baza.db", GetParam().bytes);
    TForm1& f = makeForm();

    EXPECT_FALSE(f.FormCreate(std::nullopt));

    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, kDamagedDatabaseMessage);
    // The damage message carries the program's own title and a warning icon, unlike the error icon
    // of the second-copy refusal.
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Quizmaro 2012"));
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Warning);
    // A damaged database ends the program with exit code 0, not with an error code.
    EXPECT_EQ(system.exitCode, 0);
}

// Defined above the instantiation in the same file, so it is initialised before the case list that
// reads it during static initialisation.
const QString kSample = sampleDatabaseIni(5);

// The cases are an empty file, unreadable bytes, the sample without packing, a packed sample cut
// to 20 bytes, a missing, zero or non-numeric version, a missing question count, a zero group
// start, one extra byte in front of the packed sample, and a single line of 10 MiB.
INSTANTIATE_TEST_SUITE_P(
    Startup, DamagedDatabaseTest,
    ::testing::Values(DamageCase {"empty", QByteArray()},
                      DamageCase {"binary", QByteArray::fromHex("00ff10fe7f80a5c3d4e5f60102030405060708")},
                      DamageCase {"plainNotScrambled", kSample.toUtf8()},
                      DamageCase {"truncated", packedDatabase(kSample).left(20)},
                      DamageCase {"noVersion", packedDatabase(withLine(kSample, "db_ver=7\n", ""))},
                      DamageCase {"versionZero", packedDatabase(withLine(kSample, "db_ver=7\n", "db_ver=0\n"))},
                      DamageCase {"versionNotANumber", packedDatabase(withLine(kSample, "db_ver=7\n", "db_ver=7a\n"))},
                      DamageCase {"noQuestionCount", packedDatabase(withLine(kSample, "l_pytania=30\n", ""))},
                      DamageCase {"groupStartZero",
                                  packedDatabase(withLine(kSample, "r_drogowy=21\n", "r_drogowy=0\n"))},
                      DamageCase {"ctrlZAtStart", QByteArray("\x1a") + packedDatabase(kSample)},
                      DamageCase {"hugeLine", packedDatabase(QString(10 * 1024 * 1024, QLatin1Char('x')))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ZeroCountStillShownBeforeTheDamageMessage)
{
    // Without l_pytania the count reads as 0, and the label is set from it before the check that
    // rejects the database.
    writeDatabase(programDir + "baza.db", withLine(kSample, "l_pytania=30\n", ""));
    TForm1& f = makeForm();
    EXPECT_FALSE(f.FormCreate(std::nullopt));
    EXPECT_EQ(control<QLabel>(f, "Label4").text(), QStringLiteral("Pytań w bazie: 0"));
}

TEST_F(StartupTest, NegativeStartsPassTheCheck)
{
    // A negative start such as -26 is accepted, while a start of 0 (the groupStartZero case)
    // counts as damage.
    writeDatabase(programDir + "baza.db", withLine(kSample, "znaki=26\n", "znaki=-26\n"));
    EXPECT_TRUE(makeForm().FormCreate(std::nullopt));
}

TEST_F(StartupTest, RelativeArgumentIsTakenFromTheProgramDirectory)
{
    // A relative argument is resolved against the program directory, not against the current
    // working directory.
    writeDatabase(programDir + "bazy/inna.db", kSample);
    TForm1& f = makeForm();
    ASSERT_TRUE(f.FormCreate(QStringLiteral("bazy/inna.db")));
    EXPECT_EQ(f.facts().DatabasePath, programDir + "bazy/inna.db");
}

TEST_F(StartupTest, AbsoluteArgumentIsUsedAsItIs)
{
    const QString elsewhere = dir.filePath("gdzies/indziej/baza.db");
    writeDatabase(elsewhere, kSample);
    TForm1& f = makeForm();
    ASSERT_TRUE(f.FormCreate(elsewhere));
    EXPECT_EQ(f.facts().DatabasePath, elsewhere);
    // databaseDir is the database's own folder with a trailing slash, which the picture lookups
    // append to.
    EXPECT_EQ(f.facts().databaseDir(), dir.filePath("gdzies/indziej/"));
}

// A database named in bytes that are not UTF-8 (a folder or a file named in
// Windows-1250, as copied from an old disk) is the very file they name, and the
// pictures beside it are found.
TEST_F(StartupTest, ArgumentsInAnyBytesNameTheirFiles)
{
    // The root is the sandbox path in file-system bytes, so names can be built from bytes that are
    // not valid UTF-8.
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    const auto moveTo = [](const QString& from, const QByteArray& to) {
        // rename works on raw byte paths, so the new name keeps exactly the bytes it was given.
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), to.constData()), 0) << to.constData();
    };
    writeDatabase(dir.filePath("folder/baza.db"), kSample);
    writeFile(dir.filePath("folder/obrazy/1.png"), "PNG");
    // The whole folder, with the picture inside it, is moved under a name that is not valid UTF-8.
    moveTo(dir.filePath("folder"), root + "\xC6wiczenia");
    writeDatabase(dir.filePath("inna.db"), kSample);
    // The second database lands in the program directory under a file name with a byte that is not
    // valid UTF-8.
    moveTo(dir.filePath("inna.db"), QFile::encodeName(programDir) + "baza\xB1.db");

    const struct {
        QByteArray argument;
        bool picturesBeside;
    } cases[] = {
        {root + "\xC6wiczenia/baza.db", true}, {"baza\xB1.db", false},  // relative, from the program's folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.constData());
        TForm1& f = makeForm();
        // databaseArgumentPath turns the raw argument bytes into the path FormCreate takes,
        // resolving a relative argument against the program directory.
        ASSERT_TRUE(f.FormCreate(databaseArgumentPath(c.argument, programDir)));
        EXPECT_EQ(dialogs.count(), 0);
        EXPECT_EQ(f.facts().QuestionCount, 30);
        // Only the folder case put a picture beside its database.
        if (c.picturesBeside) {
            EXPECT_TRUE(QFileInfo(f.facts().databaseDir() + QStringLiteral("obrazy/1.png")).isFile());
        }
    }
}

// A named file that is missing, or is a directory, is reported and nothing is downloaded.
TEST_F(StartupTest, MissingNamedDatabaseIsReported)
{
    // A directory whose name ends in .db must count as a missing database, just like a name that
    // does not exist.
    QDir().mkpath(programDir + "katalog.db");
    for (const QString& argument : {QStringLiteral("brak.db"), QStringLiteral("katalog.db")}) {
        // The fakes are reset on each pass, because each argument must produce exactly one dialog
        // and one exit.
        dialogs.clear();
        system.exitCode.reset();
        EXPECT_FALSE(makeForm().FormCreate(argument));
        ASSERT_EQ(dialogs.count(), 1) << argument.toStdString();
        // The message is built from the site address the sandbox is configured with.
        EXPECT_EQ(dialogs.last().text, missingNamedDatabaseMessage("http://strona.example"));
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Warning);
        EXPECT_EQ(system.exitCode, 0);
    }
}

// Only a regular file is a database: a device or a FIFO named on the command line
// gets the missing-file message at once, without being read.
TEST_F(StartupTest, AnythingButARegularFileIsAMissingDatabase)
{
    const QString fifo = dir.filePath("kolejka.db");
    // A FIFO with no writer would block a read, so the start-up has to reject it by its file type
    // without reading it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Reading /dev/zero would never end and /dev/null reads as empty; neither is a regular file.
    for (const QString& argument : {QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), fifo}) {
        SCOPED_TRACE(argument.toStdString());
        dialogs.clear();
        system.exitCode.reset();
        EXPECT_FALSE(makeForm().FormCreate(argument));
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, missingNamedDatabaseMessage("http://strona.example"));
        EXPECT_EQ(system.exitCode, 0);
    }
}

// The damage message ends the start-up when the database cannot be copied whole or
// claims more than it holds, before anything is built per claimed question.
TEST_F(StartupTest, DatabasesThatCannotBeUsedAreDamaged)
{
    const struct {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"larger than 64 MB",
         [this] {
             QFile big(programDir + "baza.db");
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             // The file is one byte over the 64 MiB limit (67,108,865 bytes of zeros) and is
             // closed when the lambda's QFile goes out of scope.
             ASSERT_TRUE(big.resize(64LL * 1024 * 1024 + 1));
         }},
        {"two billion questions claimed",
         [this] {
             // Two billion questions are claimed while only 30 are held, which must fail before
             // anything is built for each claimed question.
             writeDatabase(programDir + "baza.db", withLine(kSample, "l_pytania=30\n", "l_pytania=2000000000\n"));
         }},
        {"an advertisement claimed and not held",
         [this] { writeDatabase(programDir + "baza.db", withLine(kSample, "adscount=0\n", "adscount=1\n")); }},
        {"working copy cannot be written",
         [this] {
             writeDatabase(programDir + "baza.db", kSample);
             // A folder in the working copy's place cannot be removed or written.
             const QString copy = tempRoot + QStringLiteral("/quizmaro-") + QString::number(::getuid())
                 + QStringLiteral("/e_database.dbx");
             QFile::remove(copy);
             // The directory gets a child, so it is not empty and cannot be removed to make room
             // for the copy.
             ASSERT_TRUE(QDir().mkpath(copy + "/zajete"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no database, so a file left by the previous case cannot leak into
        // the next one.
        QFile::remove(programDir + "baza.db");
        c.prepare();
        dialogs.clear();
        system.exitCode.reset();
        EXPECT_FALSE(makeForm().FormCreate(std::nullopt));
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, kDamagedDatabaseMessage);
        EXPECT_EQ(system.exitCode, 0);
    }
}

TEST_F(StartupTest, MissingDefaultDatabaseWarnsAndEnds)
{
    // No database was written, so the default one is missing.
    EXPECT_FALSE(makeForm().FormCreate(std::nullopt));
    // The recovery download runs on; the program ends once it has failed.
    settle();
    ASSERT_GE(dialogs.count(), 1);
    // Several dialogs may appear; the warning about the missing database must be the first of
    // them.
    EXPECT_EQ(dialogs.shown().first().text, missingDefaultDatabaseMessage("http://strona.example"));
    EXPECT_EQ(dialogs.shown().first().icon, DialogIcon::Warning);
    EXPECT_EQ(system.exitCode, 0);
}

TEST_F(StartupTest, UnusableTemporaryDirectoryIsReported)
{
    // Somebody else's link planted under the directory's name must not be followed.
    QDir().mkpath(dir.filePath("elsewhere"));
    const QString name = tempRoot + QStringLiteral("/quizmaro-") + QString::number(::getuid());
    // The link sits exactly where the program's private temporary directory belongs, and points
    // into a folder the test controls.
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), name));
    writeDatabase(programDir + "baza.db", kSample);

    EXPECT_FALSE(makeForm().FormCreate(std::nullopt));
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, kNoTempDirMessage);
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Warning);
    EXPECT_EQ(system.exitCode, 0);
}

// Every test below starts from a successful start-up with the sample database, so form names a
// loaded main window.
class MainWindowTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        writeDatabase(programDir + "baza.db", kSample);
        ASSERT_TRUE(makeForm().FormCreate(std::nullopt));
    }
};

TEST_F(MainWindowTest, ControlsHaveTheirHintsTextsAndPlaces)
{
    const struct {
        ImageButton* button;
        const char* hint;
    } buttons[] = {
        {&control<ImageButton>(*form, "Image2"), "Test 20 losowo wybranych pytań. 30 minut czasu."},
        {&control<ImageButton>(*form, "Image3"), "Przegląd wszystkich pytań z możliwością sprawdzenia wiedzy."},
        {&control<ImageButton>(*form, "Image7"), "Aktualizacja bazy danych."},
        {&control<ImageButton>(*form, "Image6"), "Otwórz stronę pomocy technicznej."},
        {&control<ImageButton>(*form, "Image8"), "Raportowanie błędów"},
        {&control<ImageButton>(*form, "Image5"), "Zakończ pracę programu."},
        {&control<ImageButton>(*form, "Image9"), "Historia testów i postępy w nauce."},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->accessibleName(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->cursor().shape(), Qt::PointingHandCursor);
    }
    // The window is a fixed 600 by 400 without a frame, which is why it moves by dragging its
    // background.
    EXPECT_EQ(form->size(), QSize(600, 400));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(control<QLabel>(*form, "Label1").text(), QStringLiteral("Szczegóły ostatniego testu:"));
    EXPECT_EQ(control<QLabel>(*form, "Label5").text(), QStringLiteral("Aktualizacja w toku... Proszę czekać!"));
    // Timer2 drives the information line's rotation every 15 s and is already running once the
    // start-up returns.
    EXPECT_EQ(control<QTimer>(*form, "Timer2").interval(), 15000);
    EXPECT_TRUE(control<QTimer>(*form, "Timer2").isActive());

    // Every text the window shows fits its place, and no control hides another
    // (the waiting text is shown while the menu is hidden).
    expectTextsFit({
        {&control<QLabel>(*form, "Label1"), QStringLiteral("Szczegóły ostatniego testu:")},
        {&control<QLabel>(*form, "Label2"), QStringLiteral("Brak danych dotyczących czasu trwania testu.")},
        {&control<QLabel>(*form, "Label2"), QStringLiteral("Wykorzystany czas: 29m 59s.")},
        {&control<QLabel>(*form, "Label3"), QStringLiteral("Ilość błędów: 20 (Dozwolone: 3)")},
        {&control<QLabel>(*form, "Label4"), QStringLiteral("Pytań w bazie: 99999")},
        {&control<QLabel>(*form, "Label4"), QStringLiteral("NIE ZALICZONY")},
        {&control<QLabel>(*form, "Label5"), QStringLiteral("Aktualizacja w toku... Proszę czekać!")},
        {&control<QPushButton>(*form, "BPrzerwij"), QStringLiteral("Przerwij")},
        {&control<QLabel>(*form, "InfoBox"), kWelcomeText.section(QLatin1Char('\n'), 0, 0)},
    });
    // The help link sits in the information panel's bottom right corner, below its text.
    expectNoOverlaps(form, &control<DragBackground>(*form, "Image1"),
                     {{&control<QLabel>(*form, "InfoBox"), &control<LinkLabel>(*form, "AuthLabel1")}});
}

// The visible part of a button (its picture's drawn pixels), in window coordinates:
// the left and the right edge.
static std::pair<int, int> drawnSpan(QWidget* button)
{
    // The image starts fully transparent, so only pixels the button really paints get any alpha.
    QImage image(button->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    button->render(&image, {}, {}, QWidget::DrawChildren);
    // Starting at width and -1 means a button that paints nothing returns a span from x+width to
    // x-1.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) {
                // Only alpha above 64 counts as drawn, so faint anti-aliased edges do not widen
                // the span.
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Adding the button's x turns the span into the window's coordinates, so spans of different
    // buttons can be subtracted.
    return {button->x() + left, button->x() + right};
}

// The results button keeps from "NAUKA" the distance the round buttons keep from
// each other, instead of touching it.
TEST_F(MainWindowTest, ResultsButtonIsSpacedLikeTheOtherRoundButtons)
{
    // The window is shown so the buttons have their final geometry before rendering.
    form->show();
    const char* row[] = {"Image3", "Image9", "Image7", "Image6", "Image8"};  // NAUKA, then the round ones
    std::vector<int> gaps;
    // Each gap is the next button's drawn left edge minus the current button's drawn right edge,
    // so gaps[0] is NAUKA to the results button.
    for (std::size_t i = 0; i + 1 < std::size(row); ++i)
        gaps.push_back(drawnSpan(&qm::test::control<QWidget>(*form, row[i + 1])).first
                       - drawnSpan(&qm::test::control<QWidget>(*form, row[i])).second);
    // Only the gaps between round buttons set the range; with round gaps of 12, 14 and 13, NAUKA's
    // gap must lie between 11 and 15.
    const auto [fewest, most] = std::minmax_element(gaps.begin() + 1, gaps.end());
    EXPECT_GE(gaps[0], *fewest - 1) << "NAUKA to the results button";
    EXPECT_LE(gaps[0], *most + 1) << "NAUKA to the results button";
}

// Screen readers and the desktop's accessibility bus see the image buttons as
// buttons named by their hints, and can press them.
TEST_F(MainWindowTest, ImageButtonsAreAccessibleButtons)
{
    form->show();
    for (ImageButton* b : {&control<ImageButton>(*form, "Image2"), &control<ImageButton>(*form, "Image3"),
                           &control<ImageButton>(*form, "Image5"), &control<ImageButton>(*form, "Image6"),
                           &control<ImageButton>(*form, "Image7"), &control<ImageButton>(*form, "Image8"),
                           &control<ImageButton>(*form, "Image9")}) {
        // Each button is checked through Qt's accessibility interface, as a screen reader would
        // see it.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), b->toolTip());
        ASSERT_NE(iface->actionInterface(), nullptr);
        // The press action must be offered, so assistive tools can trigger the button.
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(&control<LinkLabel>(*form, "AuthLabel1"));
    ASSERT_NE(link, nullptr);
    // The press is an animated click: it arrives a moment later.
    QSignalSpy clicked(&control<LinkLabel>(*form, "AuthLabel1"), &QAbstractButton::clicked);
    // The press goes through the label's accessibility interface rather than a mouse event.
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits up to two seconds for the delayed click signal.
    ASSERT_TRUE(clicked.wait(2000));
    // The fake system records the help page address the link opened.
    EXPECT_EQ(system.openedUrls, QStringList({"http://strona.example/index.php/pomoc"}));
}

// Only the left button on the background moves the window.
TEST_F(MainWindowTest, BackgroundDragsWithTheLeftButtonOnly)
{
    form->show();
    const QPoint start = form->pos();
    // The whole press, move and release is done with the right button, which must neither start a
    // drag nor move the window.
    QTest::mousePress(&control<DragBackground>(*form, "Image1"), Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseMove(&control<DragBackground>(*form, "Image1"), QPoint(90, 80));
    QTest::mouseRelease(&control<DragBackground>(*form, "Image1"), Qt::RightButton, {}, QPoint(90, 80));
    EXPECT_FALSE(control<DragBackground>(*form, "Image1").isDragging());
    EXPECT_EQ(form->pos(), start);

    QTest::mousePress(&control<DragBackground>(*form, "Image1"), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(control<DragBackground>(*form, "Image1").isDragging());
    // The move is built by hand, with the left button held in its buttons and its global position
    // given, and is delivered directly to the background.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 80),
                     control<DragBackground>(*form, "Image1").mapToGlobal(QPointF(90, 80)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&control<DragBackground>(*form, "Image1"), &move);
    // From the press at (50, 50) to the move at (90, 80), the window moves by (40, 30).
    EXPECT_EQ(form->pos(), start + QPoint(40, 30));
    QTest::mouseRelease(&control<DragBackground>(*form, "Image1"), Qt::LeftButton, {}, QPoint(90, 80));
    EXPECT_FALSE(control<DragBackground>(*form, "Image1").isDragging());
}

TEST_F(MainWindowTest, HoverSwapsPictures)
{
    form->show();
    EXPECT_FALSE(control<ImageButton>(*form, "Image5").isHighlighted());
    // The local, scene and global positions are all (5, 5) inside the button; only the enter
    // itself matters for the highlight.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&control<ImageButton>(*form, "Image5"), &enter);
    EXPECT_TRUE(control<ImageButton>(*form, "Image5").isHighlighted());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&control<ImageButton>(*form, "Image5"), &leave);
    EXPECT_FALSE(control<ImageButton>(*form, "Image5").isHighlighted());
}

TEST_F(MainWindowTest, HelpLinkAndHelpImageOpenTheSameHelpPage)
{
    QTest::mouseClick(&control<LinkLabel>(*form, "AuthLabel1"), Qt::LeftButton);
    QTest::mouseClick(&control<ImageButton>(*form, "Image6"), Qt::LeftButton);
    // The link and the help button lead to the same page, and neither shows a dialog.
    EXPECT_EQ(system.openedUrls,
              QStringList({"http://strona.example/index.php/pomoc", "http://strona.example/index.php/pomoc"}));
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(MainWindowTest, WithoutABrowserTheHelpAddressIsShown)
{
    // With no browser the opening fails, and the address is shown in a warning so the user can
    // open it by hand.
    system.browserPresent = false;
    QTest::mouseClick(&control<ImageButton>(*form, "Image6"), Qt::LeftButton);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().icon, DialogIcon::Warning);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("Nie udało się otworzyć strony pomocy technicznej w przeglądarce "
                             "internetowej.\n\nOtwórz w przeglądarce adres:\n"
                             "http://strona.example/index.php/pomoc"));
}

// The highlighted picture belongs to the mouse; the keyboard's place is a frame,
// so a focused button does not stay highlighted once the mouse has left it.
TEST_F(MainWindowTest, FocusDoesNotHighlightAnImageButton)
{
    form->show();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    // Focus gained by Tab must leave the picture unhighlighted.
    QCoreApplication::sendEvent(&control<ImageButton>(*form, "Image5"), &focusIn);
    EXPECT_FALSE(control<ImageButton>(*form, "Image5").isHighlighted());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&control<ImageButton>(*form, "Image5"), &enter);
    EXPECT_TRUE(control<ImageButton>(*form, "Image5").isHighlighted());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&control<ImageButton>(*form, "Image5"), &leave);
    // Leaving with the mouse drops the highlight even though the button still has focus.
    EXPECT_FALSE(control<ImageButton>(*form, "Image5").isHighlighted());
}

TEST_F(MainWindowTest, ExitImageAndWindowCloseEndTheProcessWithZero)
{
    form->show();
    // The exit button and the window's close both end the process with code 0.
    QTest::mouseClick(&control<ImageButton>(*form, "Image5"), Qt::LeftButton);
    EXPECT_EQ(system.exitCode, 0);

    // Cleared between the two ways out, so the second check cannot pass on the first one's value.
    system.exitCode.reset();
    form->show();
    form->close();
    EXPECT_EQ(system.exitCode, 0);
}

// The keyboard focus shows as the mode windows' ring once a key has moved it, and
// not before: a window used by mouse looks as designed.
TEST_F(MainWindowTest, KeyboardFocusShowsItsRing)
{
    form->show();
    form->activateWindow();
    // Key events reach the window only once it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const auto ringPixels = [this] {
        // Pending paint events are handled first, so the grab shows the current focus state.
        QApplication::processEvents();
        return focusRingPixels(form->grab().toImage().convertToFormat(QImage::Format_RGB32));
    };
    // No ring appears after focus given only by showing the window; after one Tab, more than 100
    // pixels of ring must appear.
    EXPECT_EQ(ringPixels(), 0);
    // Tab goes to the focused widget, or to the window itself when nothing has focus yet.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Tab);
    EXPECT_GT(ringPixels(), 100);
}

// Tab walks the menu from left to right, the history button in its place.
TEST_F(MainWindowTest, TabWalksTheMenuInItsOrder)
{
    form->show();
    const QList<QWidget*> order {&control<ImageButton>(*form, "Image2"), &control<ImageButton>(*form, "Image3"),
                                 &control<ImageButton>(*form, "Image9"), &control<ImageButton>(*form, "Image7"),
                                 &control<ImageButton>(*form, "Image6"), &control<ImageButton>(*form, "Image8"),
                                 &control<ImageButton>(*form, "Image5")};
    for (qsizetype i = 1; i < order.size(); ++i) {
        // The focus chain can hold widgets that take no Tab focus; they are skipped to reach the
        // next stop Tab would make.
        QWidget* next = order[i - 1]->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i]) << order[i - 1]->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, KeyboardReachesTheImageButtons)
{
    form->show();
    control<ImageButton>(*form, "Image5").setFocus();
    // Space on the focused exit button ends the program just as a click does.
    QTest::keyClick(&control<ImageButton>(*form, "Image5"), Qt::Key_Space);
    EXPECT_EQ(system.exitCode, 0);
}

TEST(InstallationIdTest, StableHexAndRevealsNothing)
{
    const QString id = makeInstallationId();
    // Two calls must give the same id, made of 32 uppercase hexadecimal digits.
    EXPECT_EQ(id, makeInstallationId());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(id).hasMatch()) << id.toStdString();
    QFile machine("/etc/machine-id");
    // When the machine id can be read, its first 12 characters, uppercased, must not appear in the
    // id; otherwise this check is skipped.
    if (machine.open(QIODevice::ReadOnly)) {
        const QString raw = QString::fromLatin1(machine.readAll().trimmed()).toUpper();
        EXPECT_FALSE(id.contains(raw.left(12)));
    }
}

}  // namespace

namespace {

// Closing the test or learning window leaves no visible window for a moment (the
// main window is hidden); that must not end the message loop.
TEST(ApplicationTest, ClosingTheLastVisibleModeWindowDoesNotEndTheProgram)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // configureApplication turns off quitting on the last closed window and makes the platform's
    // standard button texts Polish, as the &Yes check shows.
    configureApplication(*app);
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Tak"));
    // The flag is put back to true for the tests that follow in the same process.
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace
