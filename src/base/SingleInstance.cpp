#include "base/SingleInstance.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qm {

SingleInstance::SingleInstance(const QString& name)
    : m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SingleInstance::acquire()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // One name per user: "QUIZMARO2012_" followed by the numeric user id.
    const QByteArray name = (m_name + QString::number(::getuid())).toUtf8();
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const size_t length = std::min(name.size(), static_cast<qsizetype>(sizeof(addr.sun_path) - 2));
    // A leading NUL byte puts the name into the abstract namespace.
    std::memcpy(addr.sun_path + 1, name.constData(), length);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), size) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

}  // namespace qm
