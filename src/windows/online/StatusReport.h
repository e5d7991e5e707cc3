#pragma once

#include "model/OnlineRules.h"

#include <optional>

namespace qm {

struct AppContext;
struct MainState;

// The start-up status report: tells the maker's server that the program started
// (installation, user, versions, folder) and learns whether a newer program or
// database is waiting.
class StatusReport {
public:
    StatusReport(AppContext& context, const MainState& state);

    // Sends the report and waits for the answer while the splash keeps painting.
    // The notice to show, if the answer announces one; a failed report is silent.
    std::optional<Notice> send();

private:
    AppContext& m_context;
    const MainState& m_state;
};

}  // namespace qm
