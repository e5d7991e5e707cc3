// The start-up status report.
#include "app/TForm1.h"

namespace qm {

void TForm1::SendStatusReport()
{
}

} // namespace qm
