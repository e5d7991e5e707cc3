#include "tools/editor/EditorWindow.h"

#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>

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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizmaro-edytor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("pl.quizmaro.Edytor")));
    qm::registerFonts();
    qm::QtDialogs dialogs;
    QtFilePrompts files;
    qm::editor::EditorController controller(dialogs, files);
    qm::editor::EditorWindow window(controller, files, dialogs);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1)
        controller.open(arguments.at(1));
    window.show();
    return QApplication::exec();
}
