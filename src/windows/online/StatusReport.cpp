#include "windows/online/StatusReport.h"

#include "model/MainState.h"
#include "network/NetworkService.h"
#include "windows/main/AppContext.h"

namespace qm {

StatusReport::StatusReport(AppContext& context, const MainState& state)
    : m_context(context)
    , m_state(state)
{
}

std::optional<Notice> StatusReport::send()
{
    const std::optional<QString> answer =
        waitFor(m_context.network->fetchText(statusReportAddress(m_context.settings.serverUrl, m_state)));
    if (!answer)
        return std::nullopt;
    return noticeForAnswer(*answer);
}

}  // namespace qm
