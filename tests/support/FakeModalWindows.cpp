#include "support/FakeModalWindows.h"

#include "widgets/Look.h"

#include <QDialog>

namespace qm::test {

int FakeModalWindows::run(QDialog& window, QWidget* owner)
{
    opened.append(window.objectName());
    owners.append(owner);
    // In the look and the place the program gives it, so tests see what opens where.
    look::applyTo(window);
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
