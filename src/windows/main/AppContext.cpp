#include "windows/main/AppContext.h"

#include "model/HistoryStore.h"
#include "widgets/Dialogs.h"

namespace qm {

AppContext::AppContext(Settings settings, Dialogs& dialogs, ModalWindows& modal, System& system,
                       NetworkService& network, HistoryStore* history)
    : settings(std::move(settings))
    , dialogs(&dialogs)
    , modal(&modal)
    , system(&system)
    , network(&network)
    , history(history)
{
}

void AppContext::warnIfHistoryFailed(QWidget* parent) const
{
    if (!history)
        return;
    // The store hands its failure out once: one warning per run, whoever asks first.
    if (const std::optional<HistoryFailure> failure = history->takeFailure())
        dialogs->warning(parent, historyWarningText(*failure));
}

}  // namespace qm
