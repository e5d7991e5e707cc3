#pragma once

#include "base/Settings.h"

#include <utility>

class QWidget;

namespace qm {

class Dialogs;
class HistoryStore;
class ModalWindows;
class NetworkService;
class System;

// What every window and controller needs from outside the program: the settings,
// the seams to the message boxes, the modal windows, the system and the network,
// and the user's results history. The start-up makes it with the real ones; tests
// with fakes, a temporary folder and a loopback server.
struct AppContext {
    AppContext(Settings settings, Dialogs& dialogs, ModalWindows& modal, System& system, NetworkService& network,
               HistoryStore* history);

    Settings settings;
    Dialogs* dialogs = nullptr;
    ModalWindows* modal = nullptr;
    System* system = nullptr;
    NetworkService* network = nullptr;
    // Opens its file at the first use, so the start-up does not wait for it.
    HistoryStore* history = nullptr;

    // To be called after every use of the history: when that use turned the history
    // off (a damaged, locked or unwritable file), the one warning about it. The
    // program then goes on without the history, and no later call warns again.
    void warnIfHistoryFailed(QWidget* parent) const;
};

}  // namespace qm
