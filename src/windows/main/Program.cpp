#include "windows/main/Program.h"

#include "widgets/Look.h"
#include "widgets/StartupTrace.h"
#include "widgets/System.h"
#include "windows/exam/TestSession.h"
#include "windows/learning/LearningSession.h"
#include "windows/main/AppContext.h"
#include "windows/main/TForm1.h"
#include "windows/main/TSplash.h"
#include "windows/online/AdRotation.h"
#include "windows/online/DatabaseUpdate.h"
#include "windows/online/ErrorReport.h"
#include "windows/online/Recovery.h"
#include "windows/online/StatusReport.h"
#include "windows/results/ResultsSession.h"

#include <QString>

namespace qm {

Program::Program(AppContext& context)
    : m_context(context)
{
}

Program::~Program() = default;

bool Program::start(const std::optional<QString>& argument)
{
    System& system = *m_context.system;
    auto splash = std::make_unique<TSplash>(system);
    splash->FormCreate();
    look::applyTo(*splash);
    // On screen and painted before any of the start-up work begins.
    splash->showPainted();
    traceStartup("splash");
    splash->setProgress(30);
    system.sleepMs(100);

    // Every controller before the main window, whose handlers hand their actions to
    // them; their windows follow the start-up.
    m_reports = std::make_unique<ErrorReport>(m_context, m_facts);
    m_test = std::make_unique<TestSession>(m_context, m_facts, m_bank, *m_reports);
    m_learning = std::make_unique<LearningSession>(m_context, m_facts, m_bank, *m_reports);
    m_results = std::make_unique<ResultsSession>(m_context, m_facts, m_bank, *m_learning);
    m_update = std::make_unique<DatabaseUpdate>(m_context, m_facts);
    m_recovery = std::make_unique<Recovery>(m_context, m_facts);
    m_statusReport = std::make_unique<StatusReport>(m_context, m_facts);
    m_rotator = std::make_unique<AdRotator>(m_facts, m_bank, *m_context.network);
    m_form1 = std::make_unique<TForm1>(m_context, m_bank, m_facts,
                                       TForm1::Controllers {m_test.get(), m_learning.get(), m_reports.get(),
                                                            m_results.get(), m_update.get(), m_recovery.get(),
                                                            m_statusReport.get(), m_rotator.get()});
    if (!m_form1->FormCreate(argument)) {
        // The splash stays on show while a missing database is downloaded; the
        // download's end ends the program.
        if (m_form1->recovering()) {
            m_splash = std::move(splash);
            return true;
        }
        return false;
    }
    // The mode windows are made once the main window is on show, not behind the
    // splash: the user sees the program sooner, and a mode opened before then (by
    // a caller that cannot wait) makes its window at once.
    QObject::connect(m_form1.get(), &TForm1::firstPainted, m_form1.get(), [this] {
        m_test->createWindow();
        m_learning->createWindow();
        m_reports->createWindow();
    });

    splash->setProgress(95);
    system.sleepMs(120);
    system.processEvents();
    splash->setProgress(100);
    system.sleepMs(700);
    splash->hide();
    splash->close();
    splash.reset();

    look::applyTo(*m_form1);
    traceFirstPaint(m_form1.get(), "main");
    m_form1->show();
    // The history's first use, once the splash has gone: a warning about a damaged
    // history file then has the main window behind it, not the splash over it.
    m_form1->ShowLastRecordedTest();
    return true;
}

}  // namespace qm
