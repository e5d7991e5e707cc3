#include "support/FakeModalWindows.h"

#include <QDialog>

namespace qm::test {

int FakeModalWindows::run(QDialog& window, QWidget* owner)
{
    opened.append(window.objectName());
    owners.append(owner);
    // Placed as the program places it, so tests see where it opens.
    placeOver(window, owner);
    window.show();
    int result = QDialog::Rejected;
    if (const auto script = m_scripts.constFind(window.objectName()); script != m_scripts.constEnd() && *script)
        result = (*script)(window);
    if (window.isVisible())
        window.done(QDialog::Rejected);
    return result;
}

}  // namespace qm::test
