#include "base/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace qm {
namespace {

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QByteArray>& value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

TEST(Settings, UserDataDirFollowsXdgDataHomeOnlyWhenAbsolute)
{
    const ScopedEnv home("HOME", QByteArray("/home/ala"));
    const struct {
        std::optional<QByteArray> xdg;
        const char* expected;
    } cases[] = {
        {QByteArray("/data/ala"), "/data/ala/quizmaro/"},
        {QByteArray("/data/ala/"), "/data/ala/quizmaro/"},
        // A relative value is invalid under the XDG rules and is ignored.
        {QByteArray("data"), "/home/ala/.local/share/quizmaro/"},
        {QByteArray(""), "/home/ala/.local/share/quizmaro/"},
        {std::nullopt, "/home/ala/.local/share/quizmaro/"},
    };
    for (const auto& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(userDataDirFromEnvironment(), expected) << c.expected;
        EXPECT_EQ(Settings::fromEnvironment(QStringLiteral("/opt/quizmaro")).userDataDir, expected);
    }
}

TEST(Settings, MakeUserDataDirCreatesPrivateFoldersAndKeepsExistingOnes)
{
    QTemporaryDir root;
    // The parent exists already with an ordinary mode; only the new levels are private.
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString dir = root.path() + QStringLiteral("/.local/share/quizmaro/");
    ASSERT_TRUE(makeUserDataDir(dir));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(modeOf(root.path() + QStringLiteral("/.local")), 0700u);
    EXPECT_EQ(modeOf(root.path() + QStringLiteral("/.local/share/quizmaro")), 0700u);
    EXPECT_EQ(modeOf(root.path()), 0755u);

    // A second call finds the folder; a mode the user chose stays.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0750), 0);
    EXPECT_TRUE(makeUserDataDir(dir));
    EXPECT_EQ(modeOf(dir), 0750u);
}

TEST(Settings, MakeUserDataDirFailsWhenAFileIsInTheWay)
{
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("share")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(makeUserDataDir(root.filePath(QStringLiteral("share"))));
    EXPECT_FALSE(makeUserDataDir(root.filePath(QStringLiteral("share/quizmaro"))));
    EXPECT_FALSE(makeUserDataDir(QString()));
}

// Installed under any prefix, the program finds its shipped data from its own
// folder; the build folder and a portable folder have none and stay portable.
TEST(Settings, SharedDataDirOnlyBesideAnInstalledProgram)
{
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    EXPECT_EQ(sharedDataDirFor(bin), QString());
    EXPECT_FALSE(Settings::fromEnvironment(bin).isInstalled());

    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("usr/share/quizmaro"))));
    const QString shared = QFileInfo(root.filePath(QStringLiteral("usr/share/quizmaro"))).canonicalFilePath() + '/';
    EXPECT_EQ(sharedDataDirFor(bin), shared);
    EXPECT_EQ(sharedDataDirFor(bin + '/'), shared);
    EXPECT_EQ(Settings::fromEnvironment(bin).sharedDataDir, shared);
    EXPECT_TRUE(Settings::fromEnvironment(bin).isInstalled());
}

}  // namespace
}  // namespace qm
