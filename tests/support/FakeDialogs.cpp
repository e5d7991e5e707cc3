/*
 * Records each request and runs the hook while the box counts as open; a question then takes the
 * next scripted answer, or Yes, but No if closeQuestions ran meanwhile.
 */
#include "support/FakeDialogs.h"

namespace qm::test {

DialogAnswer FakeDialogs::show(const DialogRequest& request)
{
    m_shown.append(request);
    const bool question = request.buttons == DialogButtons::YesNo;
    if (question) {
        ++m_openQuestions;
        m_openQuestionClosed = false;
    }
    if (m_whileOpen)
        m_whileOpen(request);
    if (!question)
        return DialogAnswer::Ok;
    --m_openQuestions;
    DialogAnswer answer = DialogAnswer::Yes;
    if (!m_script.empty()) {
        answer = m_script.front();
        m_script.pop_front();
    }
    // A scripted answer is used up even when closing turns it into No.
    return m_openQuestionClosed ? DialogAnswer::No : answer;
}

void FakeDialogs::closeQuestions(QWidget* parent)
{
    closedQuestionsOf.append(parent);
    if (m_openQuestions > 0)
        m_openQuestionClosed = true;
}

}  // namespace qm::test
