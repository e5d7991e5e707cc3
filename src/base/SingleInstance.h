#pragma once

#include <QString>

namespace qm {

// Marks that one copy of the program runs for this user. The marker is an abstract
// local socket name: the kernel removes it with the process, also after a crash
// or kill -9, and it leaves no file behind that could go stale.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the marker; false when another copy holds it
    // (or the marker could not be made, which counts the same).
    bool acquire();

private:
    QString m_name;
    int m_fd = -1;
};

}  // namespace qm
