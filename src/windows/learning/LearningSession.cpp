#include "windows/learning/LearningSession.h"

#include "model/MainState.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/learning/TForm4.h"
#include "windows/main/AppContext.h"

#include <QWidget>

namespace qm {

LearningSession::LearningSession(AppContext& context, MainState& state, ErrorReport& reports)
    : m_context(context)
    , m_state(state)
    , m_reports(reports)
{
}

LearningSession::~LearningSession() = default;

void LearningSession::createWindow()
{
    m_window = std::make_unique<TForm4>(m_context, m_state, m_reports);
}

void LearningSession::run(QWidget& mainWindow)
{
    m_state.LearningMode = true;
    m_state.ErrorCount = 0;
    m_state.AnswersLocked = false;
    if (!m_window)
        return;
    mainWindow.hide();
    m_context.modal->run(*m_window, nullptr);
    // Let the learning window's closing finish before the main window returns.
    m_context.system->processEvents();
    mainWindow.show();
}

} // namespace qm
