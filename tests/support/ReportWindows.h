#pragma once

#include "windows/online/ErrorReport.h"
#include "windows/online/TForm5.h"

namespace qm::test {

// The report window of `report`, made at the first call as the program makes it.
inline TForm5& windowOf(ErrorReport& report)
{
    report.createWindow();
    return *report.window();
}

}  // namespace qm::test
