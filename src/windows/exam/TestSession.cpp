#include "windows/exam/TestSession.h"

#include "base/QuestionDatabase.h"
#include "model/History.h"
#include "model/HistoryStore.h"
#include "model/StartupFacts.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/exam/TForm2.h"
#include "windows/main/AppContext.h"

#include <QDateTime>
#include <QWidget>

namespace qm {

TestSession::TestSession(AppContext& context, const StartupFacts& facts, const QuestionBank& bank, ErrorReport& reports)
    : m_context(context)
    , m_facts(facts)
    , m_bank(bank)
    , m_reports(reports)
{
}

TestSession::~TestSession() = default;

void TestSession::createWindow()
{
    if (m_window)
        return;
    m_window = std::make_unique<TForm2>(m_context, m_state, m_facts, m_bank, m_reports);
}

std::optional<TestSummary> TestSession::run(QWidget& mainWindow)
{
    createWindow();
    // A group that cannot supply its quota would make the draw impossible; the
    // test is refused before anything of the previous one is touched.
    if (const std::optional<int> group = firstGroupShortOfQuota(m_facts.GroupStarts)) {
        m_context.dialogs->warning(&mainWindow, shortGroupMessage(*group));
        return std::nullopt;
    }

    m_window->ClearResults();
    if (const std::optional<int> group = drawTest(m_state, m_facts.GroupStarts)) {
        m_context.dialogs->warning(&mainWindow, shortGroupMessage(*group));
        return std::nullopt;
    }
    m_state.TestAnswers.fill(0);
    m_state.Flagged.fill(false);
    m_state.ErrorCount = 0;
    m_state.AnswersLocked = false;

    // The state keeps no start time: it is taken as the window opens.
    const QDateTime started = m_context.system->now();
    mainWindow.hide();
    m_context.modal->run(*m_window, &mainWindow);
    // Let the test window's closing finish before the main window returns.
    m_context.system->processEvents();
    mainWindow.show();
    record(started, mainWindow);
    return testSummary(m_state);
}

void TestSession::record(const QDateTime& started, QWidget& mainWindow)
{
    if (!m_context.history)
        return;
    // Every test that ran is kept, a broken-off one too; only what the state holds
    // and the keys of the working copy go in, nothing of it ever leaves the computer.
    m_context.history->recordTest(testRecord(m_state, m_facts.DatabaseVersion, m_bank, started));
    m_context.warnIfHistoryFailed(&mainWindow);
}

}  // namespace qm
