// Paths whose bytes are not UTF-8 (a folder named in Windows-1250, say) are carried
// through text and reached by Qt's file classes unchanged.
#include "base/NativePath.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

TEST(NativePath, BytesSurviveTheirTextExactly)
{
    const QByteArray cases[] = {
        "",
        "/home/ala/baza.db",
        "/home/ala/Ćwiczenia/zażółć.db",  // UTF-8
        "/home/ala/\xC6wiczenia/baza.db",  // the same folder in Windows-1250
        "baza\xB1.db",
        "\xFF\xFE",
        "\xC0\xAF",  // an overlong '/'
        "\xED\xA0\x80",  // a surrogate written as UTF-8
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xE2\x82",  // cut short
        "\xF0\x9F\x98\x80 \xE2\x82\xAC",  // four and three bytes, valid
    };
    for (const QByteArray& bytes : cases) {
        const QString text = decodePathBytes(bytes);
        EXPECT_EQ(encodePathText(text), bytes) << bytes.toHex().constData();
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {
            EXPECT_EQ(text, QString::fromUtf8(bytes)) << bytes.toHex().constData();
        }
    }
    EXPECT_EQ(decodePathBytes("a\xB1"
                              "b"),
              QStringLiteral("a") + QChar(char16_t(0xDCB1)) + QStringLiteral("b"));
}

class NativePathFiles : public ::testing::Test {
protected:
    QByteArray root() const { return m_dir.root(); }
    static void makeFile(const QByteArray& path, const QByteArray& contents)
    {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, contents.constData(), static_cast<size_t>(contents.size())), contents.size());
        ::close(fd);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    test::AnyNamesDir m_dir;
};

TEST_F(NativePathFiles, AFolderNotInUtf8KeepsItsFilesReachable)
{
    const QByteArray folder = root() + "\xC6wiczenia";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/obrazy").constData(), 0700), 0);
    makeFile(folder + "/baza.db", "BAZA");
    makeFile(folder + "/obrazy/1.png", "PNG");

    const QString path = openablePath(folder + "/baza.db");
    EXPECT_EQ(read(path), "BAZA");
    // Names relative to the database's folder: its pictures.
    EXPECT_EQ(read(QFileInfo(path).path() + QStringLiteral("/obrazy/1.png")), "PNG");
    // A new file in that folder, named in UTF-8.
    QFile created(openablePath(folder + "/nowa.db"));
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();
    struct stat st {};
    EXPECT_EQ(::stat((folder + "/nowa.db").constData(), &st), 0);
}

TEST_F(NativePathFiles, AFileNameNotInUtf8IsReachable)
{
    const QByteArray file = root() + "baza\xB1.db";
    makeFile(file, "BAZA");
    makeFile(root() + "obok.txt", "OBOK");
    EXPECT_EQ(read(openablePath(file)), "BAZA");
    EXPECT_EQ(read(openableFolderOf(file) + QStringLiteral("/obok.txt")), "OBOK");
    // Nothing there: the name as well as text can show it, which names no file.
    const QString missing = openablePath(root() + "brak\xB1.db");
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(missing.endsWith(QStringLiteral("brak\uFFFD.db")));
}

TEST_F(NativePathFiles, Utf8PathsStayAsTheyAre)
{
    const QByteArray file = root() + "Ćwiczenia baza.db";
    EXPECT_EQ(openablePath(file), QString::fromUtf8(file));
    EXPECT_EQ(openablePath("bazy/inna.db"), QStringLiteral("bazy/inna.db"));
}

}  // namespace
}  // namespace qm
