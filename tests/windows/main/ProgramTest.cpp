// The whole start-up: the splash, the windows in their order, the main window.
#include "windows/main/Program.h"
#include "windows/main/Startup.h"

#include "base/QuestionDatabase.h"
#include "base/SingleInstance.h"
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "widgets/ImageButton.h"
#include "widgets/ModalWindows.h"
#include "windows/exam/TForm2.h"
#include "windows/exam/TestSession.h"
#include "windows/learning/LearningSession.h"
#include "windows/learning/TForm4.h"
#include "windows/main/TSplash.h"
#include "windows/online/ErrorReport.h"
#include "windows/online/TForm5.h"

#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace qm::test {
namespace {

TSplash* splashOnScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<TSplash*>(w); splash && splash->isVisible())
            return splash;
    }
    return nullptr;
}

// A second copy of the program for the same user says so in a box of its own and
// shows no window: the start-up ends before its splash.
TEST(SecondCopyTest, IsRefusedWithItsMessageAndNoWindow)
{
    const QString name = QStringLiteral("QUIZMARO2012_TEST_%1_").arg(QCoreApplication::applicationPid());
    const auto visibleWindows = [] {
        int visible = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            visible += w->isVisible() ? 1 : 0;
        return visible;
    };
    const int visibleBefore = visibleWindows();
    {
        SingleInstance running(name);
        ASSERT_TRUE(running.acquire());

        FakeDialogs dialogs;
        SingleInstance second(name);
        EXPECT_FALSE(acquireOrRefuseSecondCopy(second, dialogs));

        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().title, QString::fromUtf8("Błąd"));
        EXPECT_EQ(dialogs.last().text,
                  QString::fromUtf8("Program Quizmaro 2012 jest już uruchomiony!\n"
                                    "Nie można uruchomić programu ponieważ inna kopia jest już uruchomiona."));
        EXPECT_EQ(dialogs.last().icon, DialogIcon::Error);
        EXPECT_EQ(dialogs.last().buttons, DialogButtons::Ok);
        EXPECT_EQ(dialogs.last().parent, nullptr);
        EXPECT_EQ(visibleWindows(), visibleBefore);
    }
    // The first copy gone, the next start runs without a word.
    FakeDialogs dialogs;
    SingleInstance next(name);
    EXPECT_TRUE(acquireOrRefuseSecondCopy(next, dialogs));
    EXPECT_EQ(dialogs.count(), 0);
}

TEST_F(ProgramTest, StartsEveryWindowBehindTheSplashAndShowsTheMainWindow)
{
    writeDatabase(programDir + QStringLiteral("baza.db"), sampleDatabaseIni(5));

    ASSERT_TRUE(startWholeProgram());

    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(splashOnScreen(), nullptr);
    // The splash's own waits: 20, 100, 120 and 700 ms.
    EXPECT_EQ(system.sleptMs, 940);
    EXPECT_FALSE(system.exited());
    EXPECT_EQ(dialogs.count(), 0);
    // The test, learning and report windows are made once the main window has been
    // painted, without waiting for their modes; hidden until their modes open
    // them. The learning list was filled from the count the main window loaded.
    const auto made = [](const char* className) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [&](const QWidget* w) { return w->inherits(className); });
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return made("qm::TForm2") && made("qm::TForm4") && made("qm::TForm5"); }));
    ASSERT_NE(program->test()->window(), nullptr);
    ASSERT_NE(program->reports()->window(), nullptr);
    const TForm4* learning = program->learning()->window();
    ASSERT_NE(learning, nullptr);
    EXPECT_FALSE(learning->isVisible());
    EXPECT_EQ(control<QComboBox>(*learning, "ComboBox2").count(), form->facts().QuestionCount);
    EXPECT_EQ(form->facts().QuestionCount, 30);
}

// Every window opens over the window that opens it, centred on it as far as the
// screen allows: the modes and the results over the main window (which hides
// meanwhile), the report window over the test window it was asked from.
TEST_F(ProgramTest, WindowsOpenCentredOverTheirOpener)
{
    writeDatabase(programDir + QStringLiteral("baza.db"), sampleDatabaseIni(5));
    ASSERT_TRUE(startWholeProgram());
    form->move(40, 30);
    const QRect screen = form->screen()->availableGeometry();
    QMap<QString, QPoint> places;
    QMap<QString, QPoint> expected;
    const auto note = [&](QDialog& window) {
        places[window.objectName()] = window.pos();
        QWidget* owner = modal.owners.last();
        expected[window.objectName()] =
            owner ? centredOver(owner->frameGeometry(), window.frameGeometry().size(), screen) : QPoint(-1, -1);
        return 0;
    };
    modal.on(QStringLiteral("Form4"), note);
    modal.on(QStringLiteral("Form6"), note);
    modal.on(QStringLiteral("Form5"), note);
    modal.on(QStringLiteral("Form2"), [&](QDialog& window) {
        note(window);
        window.move(window.pos() + QPoint(20, 10));
        control<ImageButton>(window, "Image3").click();  // report an error in this question
        EXPECT_EQ(modal.owners.last(), &window);
        return 0;
    });

    form->TestButton1Click();
    form->Image3Click();
    form->Image9Click();

    EXPECT_EQ(modal.opened,
              QStringList({QStringLiteral("Form2"), QStringLiteral("Form5"), QStringLiteral("Form4"),
                           QStringLiteral("Form6")}));
    EXPECT_EQ(modal.owners, QList<QWidget*>({form, program->test()->window(), form, form}));
    for (const QString& name : modal.opened)
        EXPECT_EQ(places.value(name), expected.value(name)) << name.toStdString();
}

// The splash is on screen, painted, before the start-up does any of its work: a
// damaged database's message already has the splash behind it.
TEST_F(ProgramTest, SplashIsOnScreenBeforeTheStartUpWork)
{
    writeFile(programDir + QStringLiteral("baza.db"), QByteArrayLiteral("zniszczona"));
    bool splashShown = false;
    int progress = 0;
    dialogs.setWhileOpen([&](const DialogRequest&) {
        const TSplash* splash = splashOnScreen();
        splashShown = splash && splash->windowHandle() && splash->windowHandle()->isExposed();
        progress = splash ? splash->ProgressBar1->value() : 0;
    });

    EXPECT_FALSE(startWholeProgram());

    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, kDamagedDatabaseMessage);
    EXPECT_TRUE(splashShown);
    EXPECT_EQ(progress, 30);
    EXPECT_EQ(system.exitCode, 0);
    // Nothing after the main window's start-up was made: no mode window exists.
    for (const QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<const TForm2*>(w), nullptr);
}

}  // namespace
}  // namespace qm::test
