#pragma once

#include "base/Settings.h"

namespace qm {

class Dialogs;
class ModalWindows;
class NetworkService;
class System;

// What every window and controller needs from outside the program: the settings
// and the seams to the message boxes, the modal windows, the system and the
// network. The start-up fills it with the real ones; tests with fakes, a
// temporary folder and a loopback server.
struct AppContext {
    Settings settings;
    Dialogs* dialogs = nullptr;
    ModalWindows* modal = nullptr;
    System* system = nullptr;
    NetworkService* network = nullptr;
};

} // namespace qm
