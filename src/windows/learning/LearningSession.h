#pragma once

#include "model/LearningRules.h"

#include <memory>
#include <vector>

class QWidget;

namespace qm {

class QuestionBank;
class ErrorReport;
class LearningPlan;
class TForm4;
struct AppContext;
struct StartupFacts;

// The learning mode: the learning window over the hidden main window from the
// main window's image, or over the results window at one question or for the
// review of one's own mistakes. Every answer check goes into the results history.
class LearningSession {
public:
    LearningSession(AppContext& context, const StartupFacts& facts, const QuestionBank& bank, ErrorReport& reports);
    ~LearningSession();

    // The learning window's question on show, its marks and its check.
    const LearningState& state() const { return m_state; }

    // Makes the learning window, which fills its question list from the loaded
    // question count: the start-up does it once, after the main window's start-up.
    // Makes the window, once: after the main window's first paint, so that the
    // start-up does not wait for it, or at its first use if that comes first.
    void createWindow();
    TForm4* window()
    {
        createWindow();
        return m_window.get();
    }

    // Runs the learning window from question 1 while `mainWindow` is hidden.
    void run(QWidget& mainWindow);
    // Every question, from `question` on, over `owner` (the results window, which
    // stays on show beneath it).
    void runAt(QWidget& owner, int question);
    // The review of one's own mistakes over `owner`: only `questions` (those of
    // them this database holds), from the first. Nothing opens when none is left.
    void runReview(QWidget& owner, const std::vector<int>& questions);
    // "Powtórki na dziś" while `mainWindow` is hidden: the learning window over
    // today's questions (LearningOutlook::todayQuestions), from the first of them;
    // a question answered right leaves the set at once. A message instead when
    // there is nothing to do today.
    void runToday(QWidget& mainWindow);

    // The learning plan: the outlook every window reads.
    LearningPlan& plan() { return *m_plan; }

private:
    void recordCheck(bool right);

    AppContext& m_context;
    const StartupFacts& m_facts;
    LearningState m_state;
    const QuestionBank& m_bank;  // the database, read once at the start-up
    ErrorReport& m_reports;
    std::unique_ptr<TForm4> m_window;
    std::unique_ptr<LearningPlan> m_plan;
};

}  // namespace qm
