#include "windows/test/TestSession.h"

#include "base/QuestionDatabase.h"
#include "model/MainState.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"
#include "windows/test/TForm2.h"

#include <QWidget>

namespace qm {

TestSession::TestSession(AppContext& context, MainState& state, ErrorReport& reports)
    : m_context(context)
    , m_state(state)
    , m_reports(reports)
{
}

TestSession::~TestSession() = default;

void TestSession::createWindow()
{
    m_window = std::make_unique<TForm2>(m_context, m_state, m_reports);
}

std::optional<TestSummary> TestSession::run(QWidget& mainWindow)
{
    if (!m_window)
        return std::nullopt;
    // A group that cannot supply its quota would make the draw impossible; the
    // test is refused before anything of the previous one is touched.
    if (const std::optional<int> group = firstGroupShortOfQuota(m_state.GroupStarts)) {
        m_context.dialogs->warning(&mainWindow, shortGroupMessage(*group));
        return std::nullopt;
    }

    m_window->ClearResults();
    if (const std::optional<int> group = drawTest(m_state)) {
        m_context.dialogs->warning(&mainWindow, shortGroupMessage(*group));
        return std::nullopt;
    }
    m_state.TestAnswers.fill(0);
    m_state.LearningMode = false;
    m_state.ErrorCount = 0;
    m_state.AnswersLocked = false;

    mainWindow.hide();
    m_context.modal->run(*m_window, nullptr);
    // Let the test window's closing finish before the main window returns.
    m_context.system->processEvents();
    mainWindow.show();
    return testSummary(m_state);
}

} // namespace qm
