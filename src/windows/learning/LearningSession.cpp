/*
 * Opens the learning window (TForm4) in its modes and puts each judged answer into the history.
 * Each run first makes the window once, gives it a review set (none for plain learning) and a
 * start question, then runs it modally over the main or results window. The window writes to
 * m_state, which the session shares with it, so recordCheck reads the question on show from there.
 * runToday takes its questions from a refreshed outlook and refreshes it again after the window
 * closes.
 */
#include "windows/learning/LearningSession.h"

#include "model/History.h"
#include "model/HistoryStore.h"
#include "model/LearningRules.h"
#include "model/StartupFacts.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalWindows.h"
#include "widgets/System.h"
#include "windows/learning/LearningPlan.h"
#include "windows/learning/TForm4.h"
#include "windows/main/AppContext.h"

#include <QDateTime>
#include <QWidget>

#include <algorithm>

namespace qm {

LearningSession::LearningSession(AppContext& context, const StartupFacts& facts, const QuestionBank& bank,
                                 ErrorReport& reports)
    : m_context(context)
    , m_facts(facts)
    , m_bank(bank)
    , m_reports(reports)
    , m_plan(std::make_unique<LearningPlan>(context, bank))
{
}

LearningSession::~LearningSession() = default;

void LearningSession::createWindow()
{
    // Later calls reuse the same window, so its search and state persist between openings.
    if (m_window)
        return;
    m_window = std::make_unique<TForm4>(m_context, m_state, m_facts, m_bank, m_reports);
    // The window is the connection's context, so the connection ends with the window; every judged
    // answer reaches recordCheck.
    QObject::connect(m_window.get(), &TForm4::answerJudged, m_window.get(), [this](bool right) { recordCheck(right); });
}

void LearningSession::run(QWidget& mainWindow)
{
    createWindow();
    // Clears any review or search left from an earlier opening and restores the full lists.
    m_window->setReview(std::nullopt);
    m_window->startAt(1);
    mainWindow.hide();
    m_context.modal->run(*m_window, &mainWindow);
    // Let the learning window's closing finish before the main window returns.
    m_context.system->processEvents();
    mainWindow.show();
}

void LearningSession::runAt(QWidget& owner, int question)
{
    createWindow();
    m_window->setReview(std::nullopt);
    m_window->startAt(nearestLearningQuestion(question, m_facts.QuestionCount));
    m_context.modal->run(*m_window, &owner);
}

void LearningSession::runReview(QWidget& owner, const std::vector<int>& questions)
{
    // Drops questions this database does not hold; when none is left, the window is not even made.
    std::vector<int> set = reviewSet(questions, m_facts.QuestionCount);
    if (set.empty())
        return;
    createWindow();
    m_window->startAt(set.front());
    m_window->setReview(std::move(set));
    m_context.modal->run(*m_window, &owner);
}

void LearningSession::runToday(QWidget& mainWindow)
{
    const std::vector<int> today = m_plan->refresh(&mainWindow).todayQuestions;
    std::vector<int> set = reviewSet(today, m_facts.QuestionCount);
    createWindow();
    if (set.empty()) {
        m_context.dialogs->information(&mainWindow, kNothingForTodayMessage);
        return;
    }
    // In today's order: the question most nearly forgotten first, or the plan's best.
    std::vector<int> order = reviewOrder(today, set);
    m_window->startAt(order.front());
    m_window->setReview(std::move(set));
    // Must follow setReview, which clears the review order and would otherwise discard it.
    m_window->showAsTodaysReviews(std::move(order));
    mainWindow.hide();
    m_context.modal->run(*m_window, &mainWindow);
    m_context.system->processEvents();
    mainWindow.show();
    // Computed again so that the outlook counts the answers just given.
    m_plan->refresh(&mainWindow);
}

void LearningSession::recordCheck(bool right)
{
    if (!m_context.history)
        return;
    m_context.history->recordCheck(
        checkRecord(m_state.CurrentQuestion, m_facts.DatabaseVersion, m_bank, right, m_context.system->now()));
    // The learning window is on screen, so the warning goes over it.
    m_context.warnIfHistoryFailed(m_window.get());
}

}  // namespace qm
