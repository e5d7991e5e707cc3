// The main window's test image.
#include "app/TForm1.h"

namespace qm {

void TForm1::TestButton1Click()
{
}

} // namespace qm
