/*
 * Builds a lone main window for a test: the constructor makes its folders inside the temporary
 * directory and points the context at the fakes, and makeMainWindow registers each new window in
 * that context as both form1 and state. startProgram is makeMainWindow followed by the window's
 * FormCreate.
 */
#include "support/MainWindowSandbox.h"

#include "support/LocalServer.h"

#include <QDir>

namespace qm::test {

MainWindowSandbox::MainWindowSandbox()
{
    setProgramDir(dir.filePath(QStringLiteral("program")) + QLatin1Char('/'));
    tempRoot = dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(tempRoot);
    context.settings.tempRoot = tempRoot;
    context.settings.serverUrl = QStringLiteral("http://127.0.0.1:%1").arg(LocalServer::closedPort());
    context.settings.websiteUrl = QStringLiteral("http://strona.example");
    context.dialogs = &dialogs;
    context.system = &system;
}

void MainWindowSandbox::setProgramDir(const QString& path)
{
    programDir = path;
    QDir().mkpath(programDir);
    context.settings.programDir = programDir;
}

TForm1& MainWindowSandbox::makeMainWindow()
{
    // Assigning here destroys any earlier window, so the two context pointers are set to the new
    // window right away.
    form = std::make_unique<TForm1>(context);
    context.form1 = form.get();
    context.state = form.get();
    return *form;
}

bool MainWindowSandbox::startProgram(const std::optional<QString>& argument)
{
    return makeMainWindow().FormCreate(argument);
}

} // namespace qm::test
