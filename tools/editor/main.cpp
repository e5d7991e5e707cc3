#include "tools/editor/EditorWindow.h"

#include "Version.h"

#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

class QtFilePrompts final : public qm::editor::FilePrompts {
public:
    QString openFile(const QString& title, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
    }
    QString saveFile(const QString& title, const QString& filter, const QString& suggested) override
    {
        return QFileDialog::getSaveFileName(nullptr, title, suggested, filter);
    }
};

}  // namespace

// quizmaro-edytor [BAZA]: opens the database (packed, or its INI source).
// quizmaro-edytor --screenshot PLIK.png BAZA [NUMER]: saves a picture of the window
// with the database open at a question (with QT_SCALE_FACTOR=2, as a high-density
// screen shows it), for the desktop metadata and a look at the layout.
int main(int argc, char** argv)
{
    // Before QApplication: without a display to open a window on, it would abort.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs("Użycie: quizmaro-edytor [BAZA]\n"
                   "       quizmaro-edytor --screenshot PLIK.png BAZA [NUMER]\n\n"
                   "Edytor bazy pytań programu Quizmaro 2012: otwiera spakowaną bazę (.db) albo jej\n"
                   "źródło INI (UTF-8 lub Windows-1250). Więcej: man quizmaro-edytor.\n",
                   stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("quizmaro-edytor (Quizmaro 2012), wersja " QUIZMARO_VERSION "\n", stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizmaro-edytor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pl.quizmaro.Edytor")));
    qm::registerFonts();
    qm::QtDialogs dialogs;
    QtFilePrompts files;
    qm::editor::EditorController controller(dialogs, files);
    qm::editor::EditorWindow window(controller, files, dialogs);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 4 && arguments.at(1) == QLatin1String("--screenshot")) {
        if (!controller.open(arguments.at(3)))
            return 1;
        controller.selectNumber(arguments.size() > 4 ? arguments.at(4).toInt() : 1);
        controller.checkNow();
        window.show();
        QApplication::processEvents();
        return window.grab().save(arguments.at(2)) ? 0 : 1;
    }
    if (arguments.size() > 1)
        controller.open(arguments.at(1));
    window.show();
    return QApplication::exec();
}
