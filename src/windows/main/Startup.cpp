#include "windows/main/Startup.h"

#include "windows/main/AppContext.h"
#include "widgets/Fonts.h"
#include "windows/main/TForm1.h"
#include "windows/main/TSplash.h"
#include "windows/learning/TForm4.h"
#include "windows/online/TForm5.h"
#include "widgets/Dialogs.h"
#include "base/SingleInstance.h"
#include "widgets/System.h"
#include "windows/test/TForm2.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>
#include <memory>
#include <optional>

namespace qm {

namespace {

} // namespace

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
    registerFonts();
}

int runQuizmaro(int argc, char** argv)
{
    QApplication app(argc, argv);
    configureApplication(app);
    QtDialogs dialogs;

    SingleInstance guard(QStringLiteral("QUIZMARO2012_"));
    if (!guard.acquire()) {
        // The application title is not set yet: the box carries the standard caption.
        dialogs.show({nullptr, QStringLiteral("Błąd"),
                      QStringLiteral("Program Quizmaro 2012 jest już uruchomiony!\n"
                                     "Nie można uruchomić programu ponieważ inna kopia jest już uruchomiona."),
                      DialogIcon::Error, DialogButtons::Ok});
        return 0;
    }

    RealSystem system;
    AppContext context;
    context.settings = Settings::fromEnvironment(QCoreApplication::applicationDirPath());
    context.dialogs = &dialogs;
    context.system = &system;

    std::optional<QString> argument;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1)
        argument = args.at(1);

    try {
        auto splash = std::make_unique<TSplash>(system);
        splash->FormCreate();
        splash->show();
        splash->repaint();
        splash->setProgress(30);
        system.sleepMs(100);

        // The order matters: the learning window fills its question list from the
        // count that the main window's start-up loads.
        auto form1 = std::make_unique<TForm1>(context);
        context.form1 = form1.get();
        context.state = form1.get();
        if (!form1->FormCreate(argument))
            return 0;
        auto form2 = std::make_unique<TForm2>(context);
        context.form2 = form2.get();
        auto form4 = std::make_unique<TForm4>(context);
        context.form4 = form4.get();
        auto form5 = std::make_unique<TForm5>(context);
        context.form5 = form5.get();

        splash->setProgress(95);
        system.sleepMs(120);
        system.processEvents();
        splash->setProgress(100);
        system.sleepMs(700);
        splash->hide();
        splash->close();
        splash.reset();

        form1->show();
        QApplication::exec();
        // Closing the main window ends the process before this point.
        system.exitProcess(0);
    } catch (const std::exception& e) {
        dialogs.error(nullptr, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        dialogs.error(nullptr, QString());
    }
    return 0;
}

} // namespace qm
