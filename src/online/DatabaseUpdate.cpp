// The main window's update image.
#include "app/TForm1.h"

namespace qm {

void TForm1::Image7Click()
{
}

} // namespace qm
