#pragma once

#include "base/Settings.h"

namespace qm {

class Dialogs;
class System;
struct MainState;
class TForm1;
class TForm2;
class TForm4;
class TForm5;

// What every window needs from outside itself: the settings, the message-box and
// system seams, the shared main-window state and the other windows. The program
// fills it in the start-up; tests fill it with fakes and a plain MainState.
struct AppContext {
    Settings settings;
    Dialogs* dialogs = nullptr;
    System* system = nullptr;
    MainState* state = nullptr;
    TForm1* form1 = nullptr;
    TForm2* form2 = nullptr;
    TForm4* form4 = nullptr;
    TForm5* form5 = nullptr;
};

} // namespace qm
