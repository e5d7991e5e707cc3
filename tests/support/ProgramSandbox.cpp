/*
 * Sets up a program for tests inside a temporary directory and starts either a lone main window or
 * the whole program. makeMainWindow builds the four online controllers on the sandbox's facts,
 * bank and network and gives them to a new window that the sandbox owns. startWholeProgram lets a
 * Program build its own windows instead, and form then points at the Program's main window. Both
 * starts call settle, which turns the event loop until the network service is idle.
 */
#include "support/ProgramSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

namespace qm::test {

ProgramSandbox::ProgramSandbox()
    : context(Settings {}, dialogs, modal, system, network, nullptr)
{
    setProgramDir(dir.filePath(QStringLiteral("program")) + QLatin1Char('/'));
    tempRoot = dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(tempRoot);
    context.settings.tempRoot = tempRoot;
    context.settings.serverUrl = QStringLiteral("http://127.0.0.1:%1").arg(LocalServer::closedPort());
    context.settings.websiteUrl = QStringLiteral("http://strona.example");
    context.settings.reportKey = QStringLiteral("Qz2012k");
    context.settings.userDataDir = dir.filePath(QStringLiteral("dane/quizmaro")) + QLatin1Char('/');
    // The history path comes from userDataDir, so the store is opened only after that setting is
    // made.
    reopenHistory();
}

ProgramSandbox::~ProgramSandbox() = default;

HistoryStore& ProgramSandbox::reopenHistory()
{
    // The context is cleared before the old store is destroyed, so it never points at a deleted
    // store.
    context.history = nullptr;
    history = std::make_unique<HistoryStore>(historyPath());
    context.history = history.get();
    return *history;
}

void ProgramSandbox::setProgramDir(const QString& path)
{
    programDir = path;
    QDir().mkpath(programDir);
    context.settings.programDir = programDir;
}

TForm1& ProgramSandbox::makeMainWindow()
{
    // Earlier windows and controllers are dropped before new ones are made, with the rotator ahead
    // of the window it shows on, so no old window keeps using a replaced controller.
    program.reset();
    m_rotator.reset();
    m_ownForm.reset();
    m_update = std::make_unique<DatabaseUpdate>(context, facts);
    m_recovery = std::make_unique<Recovery>(context, facts);
    m_statusReport = std::make_unique<StatusReport>(context, facts);
    m_rotator = std::make_unique<AdRotator>(facts, bank, network);
    TForm1::Controllers controllers;
    controllers.update = m_update.get();
    controllers.recovery = m_recovery.get();
    controllers.statusReport = m_statusReport.get();
    controllers.rotator = m_rotator.get();
    m_ownForm = std::make_unique<TForm1>(context, bank, facts, controllers);
    form = m_ownForm.get();
    return *form;
}

bool ProgramSandbox::startProgram(const std::optional<QString>& argument)
{
    const bool started = makeMainWindow().FormCreate(argument);
    settle();
    return started;
}

bool ProgramSandbox::startWholeProgram(const std::optional<QString>& argument)
{
    m_rotator.reset();
    m_ownForm.reset();
    program = std::make_unique<Program>(context);
    const bool started = program->start(argument);
    form = program->mainWindow();
    settle();
    return started;
}

void ProgramSandbox::settle()
{
    QElapsedTimer waited;
    waited.start();
    while (!network.idle()) {
        // If the service has not become idle within a minute, this is reported as a test failure
        // and the wait stops, so the test does not hang.
        if (waited.elapsed() > 60000) {
            ADD_FAILURE() << "the program's transfers did not end within a minute";
            return;
        }
        // qWait handles events while it waits, so transfers can finish and their ends are handled
        // during each 2 ms step.
        QTest::qWait(2);
    }
}

void ProgramSandbox::useLocalServer()
{
    server.start();
    context.settings.serverUrl = server.url();
}

}  // namespace qm::test
