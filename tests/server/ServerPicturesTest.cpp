// Pictures the server sends: those a published database names (below published/,
// in subfolders) and the advertisement pictures (below reklamy/), under one check.
#include "ServerCore.h"

#include "base/SizeLimits.h"

#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include <sys/stat.h>

namespace qm {
namespace {

using test::ReferenceServer;

const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + "jpeg picture";
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n", 8) + "png picture";
const QByteArray kGif87 = "GIF87a gif picture";
const QByteArray kGif89 = "GIF89a gif picture";
const QByteArray kBmp = "BM bmp picture";

// A data directory with pictures in every place a request might reach for one.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir data(ref.dataDir());
        put("published/obrazy/znak01.png", kPng);
        put("published/obrazy/zdjęcie 2.JPG", kJpeg);
        put("published/skrzyżowanie.jpeg", kJpeg);
        put("published/strzałka.gif", kGif89);
        put("published/stara.gif", kGif87);
        put("published/mapa.bmp", kBmp);
        put("published/obrazy/opis.txt", "not a picture");
        put("published/udaje.png", kJpeg);  // JPEG bytes under a PNG name
        put("published/pusty.jpg", "");
        put("published/tekst.jpg", "<html>not a picture</html>");
        put("published/max.png", kPng + QByteArray(kMaxPictureBytes - kPng.size(), 'x'));
        put("published/za_duzy.png", kPng + QByteArray(kMaxPictureBytes - kPng.size() + 1, 'x'));
        QDir().mkpath(data.filePath("published/katalog.png"));
        put("tajne.png", kPng);  // beside published/, never to be served
        put("sekrety/plan.png", kPng);
        QFile::link(data.filePath("tajne.png"), data.filePath("published/na_zewnatrz.png"));
        QFile::link(data.filePath("sekrety"), data.filePath("published/sekrety"));
        QFile::link(data.filePath("published/obrazy/znak01.png"), data.filePath("published/skrot.png"));
        ::mkfifo(data.filePath("published/kolejka.png").toLocal8Bit().constData(), 0600);
        put("reklamy/ad1.jpg", kJpeg);
        put("reklamy/sezon/ad2.png", kPng);
        put("reklamy/ad3.txt", "not a picture");
    }

    void put(const QString& relativePath, const QByteArray& bytes)
    {
        test::writeFile(QDir(ref.dataDir()).filePath(relativePath), bytes);
    }

    ReferenceServer ref;
};

struct PictureCase {
    const char* target;
    QByteArray body;  // empty: refused (404)
    const char* contentType;
};

TEST_F(Pictures, ServesPictureFilesBelowTheirFolder)
{
    const PictureCase cases[] = {
        {"/published/obrazy/znak01.png", kPng, "image/png"},
        {"/published/obrazy/zdj%C4%99cie%202.JPG", kJpeg, "image/jpeg"},  // any case of the extension
        {"/published/obrazy%2Fznak01.png", kPng, "image/png"},  // the same name, escaped
        {"/published/obrazy/znak01.png?v=2", kPng, "image/png"},
        {"/published/skrzy%C5%BCowanie.jpeg", kJpeg, "image/jpeg"},
        {"/published/strza%C5%82ka.gif", kGif89, "image/gif"},
        {"/published/stara.gif", kGif87, "image/gif"},
        {"/published/mapa.bmp", kBmp, "image/bmp"},
        {"/published/max.png", kPng + QByteArray(kMaxPictureBytes - kPng.size(), 'x'), "image/png"},
        {"/published/skrot.png", kPng, "image/png"},  // a link that stays inside
        {"/reklamy/ad1.jpg", kJpeg, "image/jpeg"},
        {"/reklamy/sezon/ad2.png", kPng, "image/png"},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.target);
        const server::ServerReply reply = ref.handle(c.target);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Content-Type"), c.contentType);
        EXPECT_EQ(QByteArray::fromStdString(reply.content()), c.body);
    }
}

TEST_F(Pictures, RefusesEverythingElse)
{
    const std::string absolute = QDir(ref.dataDir()).filePath("tajne.png").toStdString();
    const std::string targets[] = {
        // Leaving the folder, plainly or escaped, or by an absolute path.
        "/published/../tajne.png",
        "/published/%2e%2e/tajne.png",
        "/published/%2E%2E%2Ftajne.png",
        "/published/obrazy/..%2F..%2Ftajne.png",
        "/published/obrazy/../znak01.png",  // ".." is refused even where it would stay inside
        "/published/" + absolute,
        "/published/%2F" + absolute.substr(1),
        "/reklamy/../tajne.png",
        "/reklamy/%2e%2e/published/obrazy/znak01.png",
        // Names that are not plain.
        "/published//obrazy/znak01.png",
        "/published/obrazy//znak01.png",
        "/published/./obrazy/znak01.png",
        "/published/obrazy/./znak01.png",
        "/published/obrazy%5Cznak01.png",
        "/published/obrazy\\znak01.png",
        "/published/znak01.png%00",
        "/published/obrazy/znak01.png%00.db",
        "/published/obrazy/znak01%0A.png",
        "/published/%FF.png",
        // Links leading out, and what is not a regular file.
        "/published/na_zewnatrz.png",
        "/published/sekrety/plan.png",
        "/published/katalog.png",
        "/published/kolejka.png",
        "/published/brak.png",
        // Not a picture, by name or by content, or too large.
        "/published/obrazy/opis.txt",
        "/published/udaje.png",
        "/published/pusty.jpg",
        "/published/tekst.jpg",
        "/published/za_duzy.png",
        "/reklamy/ad3.txt",
        "/reklamy/",
        "/reklamy",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const server::ServerReply reply = ref.handle(target);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.content().find("png picture"), std::string::npos);
    }
}

// A refused picture answered 404 and the log said nothing more: the maker could not
// tell a missing picture from one with the wrong content. The log line says why.
TEST_F(Pictures, RefusalsCarryTheirReasonForTheLog)
{
    const struct {
        const char* target;
        const char* reason;
    } cases[] = {
        {"/published/../tajne.png", "wychodzi poza folder bazy („..”)"},
        {"/published//obrazy/znak01.png", "ma ścieżkę bezwzględną"},
        {"/published/obrazy%5Cznak01.png", "ma w nazwie „\\”"},
        {"/published/brak.png", "nie ma takiego pliku"},
        {"/published/katalog.png", "nie jest zwykłym plikiem"},
        {"/published/kolejka.png", "nie jest zwykłym plikiem"},
        {"/published/na_zewnatrz.png", "prowadzi poza folder"},
        {"/published/za_duzy.png", "ma 2097153 bajty, a program pobiera obrazki do 2097152 bajtów"},
        {"/published/udaje.png", "jest w formacie JPEG, a ma rozszerzenie „.png”"},
        {"/published/pusty.jpg", "jest pusty"},
        {"/reklamy/ad3.txt", "nie ma rozszerzenia, po którym program rozpozna obrazek"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const server::ServerReply reply = ref.handle(c.target);
        EXPECT_EQ(reply.status, 404);
        EXPECT_TRUE(reply.logNote.startsWith(QString::fromUtf8("obrazek odrzucony: ") + QString::fromUtf8(c.reason)))
            << reply.logNote.toStdString();
    }
    EXPECT_TRUE(ref.handle("/published/obrazy/znak01.png").logNote.isEmpty());
}

// The same answers come over the wire, where the HTTP library reads the request.
TEST_F(Pictures, OverTheWire)
{
    httplib::Client client("127.0.0.1", ref.port());
    const httplib::Result picture = client.Get("/published/obrazy/znak01.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(QByteArray::fromStdString(picture->body), kPng);
    for (const char* target : {"/published/%2e%2e/tajne.png", "/published//obrazy/znak01.png",
                               "/published/na_zewnatrz.png", "/published/kolejka.png"}) {
        SCOPED_TRACE(target);
        const httplib::Result refused = client.Get(target);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404);
    }
}

// The databases beside the pictures are still served by plain name only.
TEST_F(Pictures, DatabasesStayPlainNames)
{
    const QString name = ref.publish(9);
    EXPECT_EQ(ref.handle("/published/" + name.toStdString()).status, 200);
    put("published/obrazy/inna.db", "x");
    EXPECT_EQ(ref.handle("/published/obrazy/inna.db").status, 404);
}

}  // namespace
}  // namespace qm
