/*
 * Computes the learning outlook from the history's scored answers, the study settings and today's
 * local date, and keeps it for every window to read. refresh reads the history first, then
 * rebuilds the outlook over the bank's question groups; saveSettings stores new settings and then
 * refreshes.
 */
#include "windows/learning/LearningPlan.h"

#include "base/QuestionBank.h"
#include "model/HistoryStore.h"
#include "widgets/System.h"
#include "windows/main/AppContext.h"

namespace qm {

LearningPlan::LearningPlan(AppContext& context, const QuestionBank& bank)
    : m_context(context)
    , m_bank(bank)
{
}

QDate LearningPlan::today() const
{
    // Converted to local time so that the date is the user's own day.
    return m_context.system->now().toLocalTime().date();
}

const LearningOutlook& LearningPlan::refresh(QWidget* warningParent)
{
    // A history turned off keeps nothing: the settings given in this run stay.
    if (m_context.history && !m_context.history->isDisabled())
        m_settings = m_context.history->studySettings();
    // Stays empty without a history, which gives the outlook of no answers.
    std::vector<ScoredAnswer> answers;
    if (m_context.history)
        answers = m_context.history->scoredAnswers();
    // Called after both history reads, so a failure in either can be reported.
    m_context.warnIfHistoryFailed(warningParent);
    m_outlook =
        learningOutlook(questionGroups(m_bank.groupStarts(), m_bank.questionCount()), answers, m_settings, today());
    return m_outlook;
}

void LearningPlan::saveSettings(const StudySettings& settings, QWidget* warningParent)
{
    // Kept here as well, so a disabled history, which refresh does not read from, still leaves
    // these settings in use.
    m_settings = settings;
    if (m_context.history)
        m_context.history->setStudySettings(settings);
    refresh(warningParent);
}

}  // namespace qm
