#pragma once

#include "model/History.h"
#include "model/LearningOutlook.h"

#include <QDate>

class QWidget;

namespace qm {

class QuestionBank;
struct AppContext;

// The learning plan's workflow: the outlook (LearningOutlook) computed from the
// history's scored answers, the plan's settings and today's date by the program's
// clock, and the settings saved in the history. The main window, the learning
// window's reviews and the results window all read the one outlook it keeps; each
// asks for a fresh one after answers have been given.
class LearningPlan {
public:
    LearningPlan(AppContext& context, const QuestionBank& bank);

    // Computes the outlook anew from the history as it stands; a warning about the
    // history goes over `warningParent`. Without a history: the outlook of no answers.
    const LearningOutlook& refresh(QWidget* warningParent);
    // The outlook of the last refresh (of no answers before the first).
    const LearningOutlook& outlook() const { return m_outlook; }
    // The settings as the last refresh read them.
    const StudySettings& settings() const { return m_settings; }
    // Keeps new settings and computes the outlook with them.
    void saveSettings(const StudySettings& settings, QWidget* warningParent);

    // The user's date today, by the program's clock.
    QDate today() const;

private:
    AppContext& m_context;
    const QuestionBank& m_bank;
    StudySettings m_settings;
    LearningOutlook m_outlook;
};

}  // namespace qm
