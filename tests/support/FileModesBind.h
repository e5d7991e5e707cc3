#pragma once

namespace qm::test {

// File modes bind the calling thread for this object's lifetime, also when the
// tests run as root (as CI does): the superuser's capabilities to override them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER) leave the thread's effective
// set and come back at the end. A write-protected file or folder then stops the
// program as it stops any user, so the tests of those faults need not skip.
//
// Capabilities belong to a thread: only work done on the thread that made the
// object is bound, which is where the program's file writes under test run.
class FileModesBind {
public:
    FileModesBind();
    ~FileModesBind();
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;

    // False when the tests run as root and the capabilities could not be dropped.
    bool isBound() const { return m_bound; }

private:
    bool m_dropped = false;
    bool m_bound = true;
};

}  // namespace qm::test
