/*
 * Sends the start-up status request once and turns a successful answer into a notice for the
 * caller; apart from the context and facts, nothing is kept between calls.
 */
#include "windows/online/StatusReport.h"

#include "model/StartupFacts.h"
#include "network/NetworkService.h"
#include "windows/main/AppContext.h"

namespace qm {

StatusReport::StatusReport(AppContext& context, const StartupFacts& facts)
    : m_context(context)
    , m_facts(facts)
{
}

void StatusReport::send(QObject* receiver, std::function<void(Notice)> onNotice)
{
    NetworkService& network = *m_context.network;
    network.whenDone(network.fetchText(statusReportAddress(m_context.settings.serverUrl, m_facts)), receiver,
                     [onNotice = std::move(onNotice)](const std::optional<QString>& answer) {
                         // A failed request ends here without a call, as does an answer that
                         // announces nothing.
                         if (!answer)
                             return;
                         if (const std::optional<Notice> notice = noticeForAnswer(*answer))
                             onNotice(*notice);
                     });
}

}  // namespace qm
