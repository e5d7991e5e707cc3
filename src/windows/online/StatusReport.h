#pragma once

#include "model/OnlineRules.h"

#include <functional>
#include <optional>

class QObject;

namespace qm {

struct AppContext;
struct StartupFacts;

// The start-up status report: tells the maker's server that the program started
// (installation, user, versions, folder) and learns whether a newer program or
// database is waiting.
class StatusReport {
public:
    StatusReport(AppContext& context, const StartupFacts& facts);

    // Sends the report; the start-up goes on meanwhile. When the answer announces
    // something, `onNotice` is called with it on `receiver`'s thread (never after
    // `receiver` is gone); a failed report is silent.
    void send(QObject* receiver, std::function<void(Notice)> onNotice);

private:
    AppContext& m_context;
    const StartupFacts& m_facts;
};

}  // namespace qm
