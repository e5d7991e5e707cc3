// The information line's rotation.
#include "windows/main/TForm1.h"

#include "windows/online/AdRotation.h"

namespace qm {

void TForm1::Timer2Timer()
{
    // The rotation keeps a download in flight between ticks, so it lives in a
    // helper object owned by the window, made at the first tick.
    auto* rotator = findChild<AdRotator*>(QStringLiteral("AdRotator"), Qt::FindDirectChildrenOnly);
    if (!rotator)
        rotator = new AdRotator(*this, InfoBox, AdImage, this);
    rotator->tick();
}

} // namespace qm
