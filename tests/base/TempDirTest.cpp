#include "base/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

QString expectedDir(const QTemporaryDir& root)
{
    return root.path() + QStringLiteral("/quizmaro-") + QString::number(::getuid());
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

TEST(TempDir, CreatedPrivateAndReused)
{
    QTemporaryDir root;
    const QString dir = privateTempDir(root.path());
    EXPECT_EQ(dir, expectedDir(root) + '/');
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(modeOf(expectedDir(root)), 0700u);
    // The second start finds and uses the same directory.
    EXPECT_EQ(privateTempDir(root.path() + "//"), dir);
}

TEST(TempDir, LooseExistingDirectoryIsTightened)
{
    QTemporaryDir root;
    ASSERT_EQ(::mkdir(QFile::encodeName(expectedDir(root)).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(expectedDir(root)).constData(), 0777), 0);
    EXPECT_EQ(privateTempDir(root.path()), expectedDir(root) + '/');
    EXPECT_EQ(modeOf(expectedDir(root)), 0700u);
}

TEST(TempDir, PlantedSymlinkIsRefused)
{
    // A link another user could plant in a shared /tmp, even to a directory we own.
    QTemporaryDir root;
    QTemporaryDir target;
    // A mode that following the link would have tightened to 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(target.path()).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(target.path(), expectedDir(root)));
    EXPECT_EQ(privateTempDir(root.path()), QString());
    // The link was not followed: the target's mode is untouched.
    EXPECT_EQ(modeOf(target.path()), 0755u);
}

TEST(TempDir, DanglingSymlinkAndPlainFileAreRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(QFile::link(root.path() + "/nie-ma", expectedDir(root)));
    EXPECT_EQ(privateTempDir(root.path()), QString());
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/nie-ma")) << "a dangling link must not create its target";

    QTemporaryDir root2;
    QFile file(expectedDir(root2));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(privateTempDir(root2.path()), QString());
}

TEST(TempDir, MissingRootIsRefused)
{
    QTemporaryDir root;
    EXPECT_EQ(privateTempDir(root.path() + "/brak/glebiej"), QString());
}

}  // namespace
}  // namespace qm
