#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace qm::test {

// A window's control by its objectName, as a user-facing test reaches it: the
// windows keep their controls private, so tests look them up the way the
// accessibility tree and style sheets do. A missing or differently typed control
// throws, which GoogleTest reports as a failure of the test naming it.
template <typename T>
T& control(const QObject& window, const QString& objectName)
{
    T* found = window.findChild<T*>(objectName);
    if (found == nullptr) {
        throw std::runtime_error("no control named " + objectName.toStdString() + " of the asked type under "
                                 + window.objectName().toStdString());
    }
    return *found;
}

template <typename T>
T& control(const QObject& window, const char* objectName)
{
    return control<T>(window, QString::fromUtf8(objectName));
}

}  // namespace qm::test
