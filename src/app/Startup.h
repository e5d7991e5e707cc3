#pragma once

namespace qm {

// The process entry: single-instance guard, splash, the windows in their fixed
// order, then the message loop. Returns 0 in every case.
int runQuizmaro(int argc, char** argv);

} // namespace qm
