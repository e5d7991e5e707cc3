#include "support/FakeDialogs.h"

namespace qm::test {

DialogAnswer FakeDialogs::show(const DialogRequest& request)
{
    m_shown.append(request);
    if (m_whileOpen)
        m_whileOpen(request);
    if (request.buttons == DialogButtons::Ok)
        return DialogAnswer::Ok;
    if (m_script.empty())
        return DialogAnswer::Yes;
    const DialogAnswer answer = m_script.front();
    m_script.pop_front();
    return answer;
}

} // namespace qm::test
