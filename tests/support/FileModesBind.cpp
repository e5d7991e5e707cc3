/*
 * While running with effective uid 0, the constructor removes three override capabilities from the
 * calling thread's effective set. The destructor puts back those still permitted, and only if the
 * removal succeeded.
 */
#include "support/FileModesBind.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::test {

namespace {

constexpr unsigned kOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// The C library has no wrapper for these (libcap does); the raw calls act on the
// calling thread only.
bool readCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

bool setOverrides(bool effective)
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (!readCapabilities(data))
        return false;
    for (const unsigned capability : kOverrides) {
        // Capabilities are split into 32-bit words: a capability numbered 33 lands in word 1 as
        // bit 1 << 1.
        const unsigned bit = 1u << (capability % 32);
        // Restoring only sets bits the permitted set holds, since capset refuses an effective bit
        // outside it.
        if (effective)
            data[capability / 32].effective |= bit & data[capability / 32].permitted;
        else
            data[capability / 32].effective &= ~bit;
    }
    return writeCapabilities(data);
}

}  // namespace

FileModesBind::FileModesBind()
{
    // Without root the file modes bind already, so isBound keeps its default of true.
    if (::geteuid() != 0)
        return;
    m_dropped = setOverrides(false);
    m_bound = m_dropped;
}

FileModesBind::~FileModesBind()
{
    if (m_dropped)
        setOverrides(true);
}

}  // namespace qm::test
