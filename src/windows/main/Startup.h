#pragma once

class QApplication;

namespace qm {

// Language, fonts and the life of the message loop: only closing the main window
// ends the program, never the closing of the last visible other window.
void configureApplication(QApplication& app);

// The process entry: single-instance guard, splash, the windows in their fixed
// order, then the message loop. Returns 0 in every case.
int runQuizmaro(int argc, char** argv);

}  // namespace qm
