#pragma once

class QApplication;

namespace qm {

class Dialogs;
class SingleInstance;

// Language, fonts and the life of the message loop: only closing the main window
// ends the program, never the closing of the last visible other window.
void configureApplication(QApplication& app);

// The start-up's single-instance check: true when this copy may run; otherwise the
// user is told that another copy runs (a box without an owner, before any window)
// and the start-up ends there.
bool acquireOrRefuseSecondCopy(SingleInstance& guard, Dialogs& dialogs);

// The process entry: single-instance guard, splash, the windows in their fixed
// order, then the message loop. Returns 0 in every case.
int runQuizmaro(int argc, char** argv);

}  // namespace qm
