#pragma once

#include "widgets/Dialogs.h"

#include <QList>

#include <deque>
#include <functional>

namespace qm::test {

// Records every message box and answers it from a script (Yes when the script is
// empty). An optional hook runs while a box is "open", to model what happens
// during a modal box (a timer tick, for example).
class FakeDialogs final : public Dialogs {
public:
    DialogAnswer show(const DialogRequest& request) override;
    // A question closed while open (from the hook) answers No.
    void closeQuestions(QWidget* parent) override;
    // The windows whose open questions were closed, in order.
    QList<QWidget*> closedQuestionsOf;

    void scriptAnswer(DialogAnswer answer) { m_script.push_back(answer); }
    void setWhileOpen(std::function<void(const DialogRequest&)> hook) { m_whileOpen = std::move(hook); }

    const QList<DialogRequest>& shown() const { return m_shown; }
    int count() const { return static_cast<int>(m_shown.size()); }
    const DialogRequest& last() const { return m_shown.back(); }
    void clear() { m_shown.clear(); }

private:
    QList<DialogRequest> m_shown;
    std::deque<DialogAnswer> m_script;
    std::function<void(const DialogRequest&)> m_whileOpen;
    int m_openQuestions = 0;
    bool m_openQuestionClosed = false;
};

}  // namespace qm::test
