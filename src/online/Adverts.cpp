// The information line's rotation.
#include "app/TForm1.h"

namespace qm {

void TForm1::Timer2Timer()
{
}

} // namespace qm
