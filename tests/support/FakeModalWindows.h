#pragma once

#include "widgets/ModalWindows.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace qm::test {

// Opens modal windows without a nested event loop: the window is shown, the
// script registered for its object name drives it (as the user would), and a
// window the script left open is closed. Every opening is recorded.
//
//     modal.on("Form5", [&](QDialog& window) { ...; return QDialog::Accepted; });
class FakeModalWindows final : public ModalWindows {
public:
    using Script = std::function<int(QDialog&)>;

    int run(QDialog& window, QWidget* owner) override;

    // The script for windows with this object name; without one a window closes at once.
    void on(const QString& objectName, Script script) { m_scripts[objectName] = std::move(script); }

    // Object names of the windows opened, in order, and their owners.
    QStringList opened;
    QList<QWidget*> owners;

private:
    QMap<QString, Script> m_scripts;
};

}  // namespace qm::test
