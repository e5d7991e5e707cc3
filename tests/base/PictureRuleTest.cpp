#include "base/PictureRule.h"

#include "base/Settings.h"
#include "base/SizeLimits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Only the opening bytes of each format are kept, because the content check is given a head of the
// file and, separately, its size.
const QByteArray kPng("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
const QByteArray kJpeg("\xFF\xD8\xFF\xE0\0\x10JFIF", 10);
const QByteArray kGif87("GIF87a\x01\0\x01\0", 10);
const QByteArray kGif89("GIF89a\x01\0\x01\0", 10);
const QByteArray kBmp("BM\x36\0\0\0\0\0", 8);

TEST(PictureRule, NamesTheUpdateMayFetch)
{
    // The accepted names include dots that make no whole ".." component (such as "..a.png" or
    // "a..b/c.jpg"), blanks, non-ASCII letters, subfolders and extensions in any letter case.
    for (const char* name : {"a.png", "znaki/a1.PNG", "plac/manewry/łuk.jpeg", "x.jpg", "y.Gif", "z.bmp", "a b.png",
                             "..a.png", "a..b.png", "Zdjęcia/Skrzyżowanie 1.jpg", "a..b/c.jpg"}) {
        EXPECT_EQ(pictureNameProblem(QString::fromUtf8(name)), QString()) << name;
    }
}

TEST(PictureRule, UnsafeNamesAreRefusedWithTheirReason)
{
    struct Case {
        const char* name;
        const char* reason;
    };
    // Each reason is matched with contains, so only the fragment that sets it apart is listed. An
    // empty name and a trailing slash both fall under the empty-component reason. A known
    // extension followed by another one ("obrazek.png.txt") counts as having no picture extension.
    const Case cases[] = {
        {"/abs/path.png", "ma ścieżkę bezwzględną"},
        {"../x.png", "wychodzi poza folder bazy („..”)"},
        {"znaki/../../x.png", "wychodzi poza folder bazy"},
        {"znaki/..", "wychodzi poza folder bazy"},
        {"..\\x.png", "ma w nazwie „\\”"},
        {"znaki\\a1.png", "ma w nazwie „\\”"},
        {"C:x.png", "ma w nazwie „:”"},
        {"http://serwer/x.png", "ma w nazwie „:”"},
        {"znaki//a1.png", "pusty człon albo „.”"},
        {"./a1.png", "pusty człon albo „.”"},
        {"znaki/", "pusty człon albo „.”"},
        {"a\x01.png", "znak sterujący"},
        {"a\n.png", "znak sterujący"},
        {"schemat.tif", "nie ma rozszerzenia, po którym program rozpozna obrazek"},
        {"png", "nie ma rozszerzenia, po którym program rozpozna obrazek"},
        {"obrazek.png.txt", "nie ma rozszerzenia, po którym program rozpozna obrazek"},
        {"", "pusty człon albo „.”"},
        {"znak.png/", "pusty człon albo „.”"},
        {"baza.db", "nie ma rozszerzenia, po którym program rozpozna obrazek"},
    };
    for (const Case& c : cases) {
        const QString reason = pictureNameProblem(QString::fromUtf8(c.name));
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << c.name << ": " << reason.toStdString();
    }
}

TEST(PictureRule, ContentMustMatchTheExtensionAndFitTheLimit)
{
    struct Case {
        const char* what;
        const char* name;
        qint64 size;
        QByteArray head;
        const char* reason;  // empty: accepted
    };
    // The size is passed apart from the head, so a limit case needs no real file. The expected
    // messages give a limit of 2097152 bytes. One byte over is reported in bytes (2097153), while
    // 12268339 bytes is reported as "11,7 MB" (12268339 / 1048576 ≈ 11.7) against a limit shown as
    // "2 MB". The mismatch cases name the format the bytes show next to the extension as written.
    const Case cases[] = {
        {"PNG", "a.png", 1000, kPng, ""},
        {"JPEG as .jpg", "a.jpg", 1000, kJpeg, ""},
        {"JPEG as .JPEG", "a.JPEG", 1000, kJpeg, ""},
        {"GIF 87a", "a.gif", 1000, kGif87, ""},
        {"GIF 89a", "a.gif", 1000, kGif89, ""},
        {"BMP", "a.bmp", 1000, kBmp, ""},
        {"exactly the limit", "a.png", kMaxPictureBytes, kPng, ""},
        {"one byte over the limit", "a.png", kMaxPictureBytes + 1, kPng,
         "ma 2097153 bajty, a program pobiera obrazki do 2097152 bajtów"},
        {"11.7 MB", "a.png", 12268339, kPng, "ma 11,7 MB, a program pobiera obrazki do 2 MB"},
        {"JPEG saved as .png", "a.png", 1000, kJpeg,
         "jest w formacie JPEG, a ma rozszerzenie „.png”: zapisz go jako PNG albo zmień rozszerzenie na .jpg"},
        {"PNG saved as .JPG", "a.JPG", 1000, kPng, "jest w formacie PNG, a ma rozszerzenie „.JPG”"},
        {"GIF saved as .bmp", "a.bmp", 1000, kGif89, "jest w formacie GIF"},
        {"text saved as .png", "a.png", 20, "to nie jest obrazek", "nie zaczyna się jak plik PNG"},
        {"cut signature", "a.png", 4, kPng.left(4), "nie zaczyna się jak plik PNG"},
        {"empty file", "a.png", 0, QByteArray(), "jest pusty"},
    };
    for (const Case& c : cases) {
        const QString reason = pictureContentProblem(QString::fromUtf8(c.name), c.size, c.head);
        // An empty expected reason means the input must be accepted with an empty result;
        // otherwise the actual reason must begin with the expected text.
        if (*c.reason == '\0')
            EXPECT_EQ(reason, QString()) << c.what;
        else
            EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reason))) << c.what << ": " << reason.toStdString();
    }
}

TEST(PictureRule, ContentTypeFollowsTheExtension)
{
    // The extension is matched in any letter case, and the folder part does not matter; an unknown
    // extension gives an empty type.
    EXPECT_EQ(pictureContentType("a/b.JPG"), "image/jpeg");
    EXPECT_EQ(pictureContentType("b.jpeg"), "image/jpeg");
    EXPECT_EQ(pictureContentType("b.png"), "image/png");
    EXPECT_EQ(pictureContentType("b.gif"), "image/gif");
    EXPECT_EQ(pictureContentType("b.bmp"), "image/bmp");
    EXPECT_EQ(pictureContentType("b.txt"), QString());
}

TEST(PictureFolders, InstalledLooksBesideTheDatabaseThenInTheShippedFolder)
{
    const QString program = QStringLiteral("/opt/quizmaro/");
    const QString shared = QStringLiteral("/usr/share/quizmaro/");
    const QString user = QStringLiteral("/home/jan/.local/share/quizmaro/");
    // The portable Settings leaves sharedDataDir unset, so only the database's own folder is
    // searched.
    Settings portable;
    portable.programDir = program;
    portable.userDataDir = user;
    Settings installed = portable;
    installed.programDir = QStringLiteral("/usr/bin/");
    installed.sharedDataDir = shared;

    // The installed Settings differs by its programDir and a shared folder. For a database in the
    // user folder, the search tries that folder first and the shipped one second.
    EXPECT_EQ(pictureFolders(program, portable), QStringList {program});
    EXPECT_EQ(pictureFolders(user, installed), (QStringList {user, shared}));
    // The shipped database in use: its folder once.
    EXPECT_EQ(pictureFolders(shared, installed), QStringList {shared});
}

// The first folder that has the picture as a file wins; a folder of that name does not count.
TEST(PictureFolders, FindPictureTakesTheFirstFolderThatHasIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString first = root.filePath(QStringLiteral("pierwszy/"));
    const QString second = root.filePath(QStringLiteral("drugi/"));
    // mkpath makes "znak.png" a folder inside the first location, so findPicture must pass over it
    // and go on to the second.
    ASSERT_TRUE(QDir().mkpath(first + QStringLiteral("znak.png")));  // a folder, not a picture
    ASSERT_TRUE(QDir().mkpath(second));
    QFile picture(second + QStringLiteral("znak.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();

    // The result is the folder string joined with the name as given. A missing picture, or an
    // empty list of folders, gives an empty string.
    EXPECT_EQ(findPicture({first, second}, QStringLiteral("znak.png")), second + QStringLiteral("znak.png"));
    EXPECT_EQ(findPicture({first, second}, QStringLiteral("brak.png")), QString());
    EXPECT_EQ(findPicture({}, QStringLiteral("znak.png")), QString());
}

}  // namespace
}  // namespace qm
