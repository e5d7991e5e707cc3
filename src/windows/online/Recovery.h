#pragma once

#include <functional>

class QWidget;

namespace qm {

struct AppContext;
struct StartupFacts;

// The recovery of a missing default database at start-up: the user is told, the
// basic database is downloaded from the maker's server and installed as baza.db.
// The program ends afterwards in every case; the next start reads what arrived.
class Recovery {
public:
    Recovery(AppContext& context, const StartupFacts& facts);

    // Warns, then downloads and installs while the event loop turns; `ended` is
    // called once everything is said (the program must then end). `window` owns the
    // messages and the transfer's end.
    void run(QWidget* window, std::function<void()> ended);

private:
    AppContext& m_context;
    const StartupFacts& m_facts;
};

}  // namespace qm
