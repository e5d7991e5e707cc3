#include "base/SingleInstance.h"

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {
namespace {

// A name no other test run or real program uses.
QString uniqueName()
{
    return QStringLiteral("QUIZMARO2012_TEST_%1_").arg(QUuid::createUuid().toString(QUuid::Id128));
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstIsGone)
{
    const QString name = uniqueName();
    auto first = std::make_unique<SingleInstance>(name);
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire()) << "asking again keeps the marker";

    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());

    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(SingleInstance, DifferentNamesDoNotMeet)
{
    SingleInstance a(uniqueName());
    SingleInstance b(uniqueName());
    EXPECT_TRUE(a.acquire());
    EXPECT_TRUE(b.acquire());
}

// Another process that asks for the marker: a child of the test, as `uid` when
// given (only root may), that says through a pipe whether it got the marker and
// then holds it until it is killed.
class OtherProcess {
public:
    explicit OtherProcess(const QString& name, uid_t uid = ::getuid())
    {
        int report[2];
        if (::pipe(report) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(report[0]);
            char acquired = 0;
            if (uid == ::getuid() || (::setgid(uid) == 0 && ::setuid(uid) == 0)) {
                // Held by the child, not freed: only the kernel ends the marker.
                auto* guard = new SingleInstance(name);
                acquired = guard->acquire() ? 1 : 0;
            }
            if (::write(report[1], &acquired, 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(report[1]);
        char acquired = 0;
        m_acquired = m_pid > 0 && ::read(report[0], &acquired, 1) == 1 && acquired == 1;
        ::close(report[0]);
    }
    ~OtherProcess() { kill(); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool acquired() const { return m_acquired; }
    // kill -9: the process gets no chance to give anything back itself.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_acquired = false;
};

TEST(SingleInstance, AKilledHolderReleasesTheMarker)
{
    const QString name = uniqueName();
    OtherProcess holder(name);
    ASSERT_TRUE(holder.acquired());
    SingleInstance second(name);
    EXPECT_FALSE(second.acquire());

    holder.kill();
    EXPECT_TRUE(second.acquire());
}

// One copy per user: another user's copy does not stop this user's, nor the other
// way round.
TEST(SingleInstance, EachUserHasAMarkerOfTheirOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can start a process as another user";
    const uid_t nobody = 65534;
    const QString name = uniqueName();
    SingleInstance mine(name);
    ASSERT_TRUE(mine.acquire());
    OtherProcess other(name, nobody);
    EXPECT_TRUE(other.acquired());
    // Two processes of the other user meet as two of one user do.
    OtherProcess otherAgain(name, nobody);
    EXPECT_FALSE(otherAgain.acquired());
}

}  // namespace
}  // namespace qm
