// The main window's learning image.
#include "app/TForm1.h"

namespace qm {

void TForm1::Image3Click()
{
}

} // namespace qm
