#include "windows/main/Startup.h"

#include "base/SingleInstance.h"
#include "model/HistoryStore.h"
#include "model/StartupRules.h"
#include "network/NetworkService.h"
#include "widgets/Artwork.h"
#include "widgets/Dialogs.h"
#include "widgets/Look.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"
#include "windows/main/Program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>
#include <optional>

namespace qm {

void configureApplication(QApplication& app)
{
    // Standard buttons ("Tak", "Nie", "OK") follow the program's language, not the
    // desktop's: the whole interface is Polish.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    // The main window is hidden while the test or learning window is open; when
    // that window closes there is for a moment no visible window at all, and Qt
    // would end the message loop there. Only closing the main window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(kAppTitle);
    // The icon of the title bars and the task bar; the desktop file's name lets the
    // desktop match the windows to the menu entry (and its icon) on Wayland.
    QApplication::setWindowIcon(artwork::appIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("pl.quizmaro.Quizmaro"));
    // The fonts are registered by the splash, on a worker thread, or at their first use.
}

bool acquireOrRefuseSecondCopy(SingleInstance& guard, Dialogs& dialogs)
{
    if (guard.acquire())
        return true;
    // The application title is not set yet: the box carries the standard caption.
    dialogs.show({nullptr, QStringLiteral("Błąd"),
                  QStringLiteral("Program Quizmaro 2012 jest już uruchomiony!\n"
                                 "Nie można uruchomić programu ponieważ inna kopia jest już uruchomiona."),
                  DialogIcon::Error, DialogButtons::Ok});
    return false;
}

int runQuizmaro(int argc, char** argv)
{
    // Before QApplication, which takes its own options out of argv.
    const std::optional<QByteArray> argument = databaseArgument(argc, argv);
    QApplication app(argc, argv);
    configureApplication(app);
    QtDialogs dialogs;

    SingleInstance guard(QStringLiteral("QUIZMARO2012_"));
    if (!acquireOrRefuseSecondCopy(guard, dialogs))
        return 0;

    RealSystem system;
    QtModalWindows modal;
    NetworkService network;
    const Settings settings = Settings::fromEnvironment(QCoreApplication::applicationDirPath());
    // Before the splash: the artwork of every window is painted in the chosen look.
    look::setHighContrast(readHighContrast(settings.userDataDir));
    // Nothing is read or created here: the file opens at its first use.
    HistoryStore history(settings.userDataDir + kHistoryFileName);
    AppContext context(settings, dialogs, modal, system, network, &history);

    try {
        Program program(context);
        if (!program.start(argument ? std::optional(databaseArgumentPath(*argument, context.settings.programDir))
                                    : std::nullopt))
            return 0;
        QApplication::exec();
        // Closing the main window ends the process before this point.
        history.close();
        system.exitProcess(0);
    } catch (const std::exception& e) {
        dialogs.error(nullptr, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        dialogs.error(nullptr, QString());
    }
    return 0;
}

}  // namespace qm
