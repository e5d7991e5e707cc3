// The files the server hands out and reads: sent from the disk rather than memory,
// the version of a published database read only as far as its [config] section,
// the size the program accepts, and only databases, notes and pictures.
#include "ServerCore.h"

#include "base/Ansi.h"
#include "base/IniFile.h"
#include "base/QuestionDatabase.h"
#include "base/SizeLimits.h"
#include "base/WorkingCopy.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace qm {
namespace {

using test::ReferenceServer;

// ---------------------------------------------------------------- file replies

// A database download was read whole into memory for every client: four parallel
// downloads of a 300 MB database took 2.4 GB. A file reply names the file and the
// HTTP layer sends it from the disk.
TEST(FileReplies, AreSentFromTheDiskNotHeldInMemory)
{
    ReferenceServer ref;
    const QString name = ref.publish(9, "Notatka");
    ref.setDemoDatabase(3);
    const QDir data(ref.dataDir());
    test::writeFile(data.filePath("reklamy/ad1.png"), QByteArray("\x89PNG\r\n\x1A\n", 8) + "png picture");
    const struct {
        std::string target;
        QString file;
    } cases[] = {
        {"/published/" + name.toStdString(), "published/" + name},
        {"/published/" + name.toStdString() + ".note", "published/" + name + ".note"},
        {"/baza_demo.db", "baza_demo.db"},
        {"/reklamy/ad1.png", "reklamy/ad1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QByteArray bytes = test::readFile(data.filePath(c.file));
        for (const char* method : {"GET", "HEAD"}) {
            const server::ServerReply reply = ref.handle(c.target, method);
            EXPECT_EQ(reply.status, 200);
            EXPECT_TRUE(reply.body.empty());
            ASSERT_TRUE(reply.file);
            EXPECT_EQ(reply.fileOffset, 0);
            EXPECT_EQ(reply.fileLength, bytes.size());
            EXPECT_EQ(QByteArray::fromStdString(reply.content()), bytes);
        }
    }
    // Over the wire the same bytes arrive, and HEAD gets only the length.
    httplib::Client client("127.0.0.1", ref.port());
    const httplib::Result download = client.Get("/published/" + name.toStdString());
    ASSERT_TRUE(download);
    EXPECT_EQ(QByteArray::fromStdString(download->body), test::readFile(data.filePath("published/" + name)));
    const httplib::Result head = client.Head("/baza_demo.db");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Length"),
              std::to_string(test::readFile(data.filePath("baza_demo.db")).size()));
}

// ---------------------------------------------------------------- the version

// The scrambled bytes of a database text (LF line ends, Windows-1250).
QByteArray scrambled(const QString& text)
{
    return scramble(encodeAnsi(text));
}

// db_ver as the program reads it: the whole working copy made of the file.
int programVersion(const QByteArray& file)
{
    return readDatabaseVersion(IniFile(unscrambleToWorkingCopy(file), IniFile::FromMemory {}));
}

int serverVersion(const QByteArray& file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return server::readDatabaseFileVersion(buffer);
}

// The server reads db_ver from as much of the file as it needs; whatever the file
// holds, it must read what the program reads from its whole working copy. Texts
// longer than a block put lines, headers and keys across the blocks' boundaries.
TEST(PublishedVersion, IsReadAsTheProgramReadsIt)
{
    const QString longLine = QString(70000, 'x');
    const QString block = QString(65536 - 9, 'y');  // "[config]\n" and this fill the first block
    struct Case {
        const char* name;
        QByteArray file;
        int version;
    };
    const QByteArray plain = scrambled("[config]\ndb_ver=12\nl_pytania=1\n[1]\nq=x\n");
    QByteArray withCarriageReturns = plain;  // skipped, and they do not advance the alternation
    for (qsizetype at : {qsizetype(0), qsizetype(3), qsizetype(9), qsizetype(14)})
        withCarriageReturns.insert(at, '\r');
    QByteArray acrossBlocks = scrambled("[1]\nq=" + block + "\n[config]\ndb_ver=34\n[2]\n");
    for (qsizetype at = 65530; at < 65545; at += 2)  // carriage returns at a block boundary
        acrossBlocks.insert(at, '\r');
    const Case cases[] = {
        {"ConfigFirst", plain, 12},
        {"CarriageReturnsSkipped", withCarriageReturns, 12},
        {"ConfigAfterALongSection", scrambled("[1]\nq=" + longLine + "\n[config]\ndb_ver=13\n[2]\nq=y\n"), 13},
        {"KeyAcrossABlockBoundary", scrambled("[config]\n" + block.left(block.size() - 3) + "\ndb_ver=21\n[1]\n"), 21},
        {"HeaderAcrossABlockBoundary", scrambled("[1]\n" + block.left(block.size() + 2) + "\n[config]\ndb_ver=22\n"),
         22},
        {"CarriageReturnsAtABlockBoundary", acrossBlocks, 34},
        {"OnlyTheFirstConfigCounts", scrambled("[config]\nl_pytania=1\n[2]\n[CONFIG]\ndb_ver=5\n"), 0},
        {"KeyAfterTheSectionDoesNotCount", scrambled("[config]\nl_pytania=1\n[2]\ndb_ver=5\n"), 0},
        {"FirstKeyWins", scrambled("[config]\ndb_ver=6\ndb_ver=7\n[1]\n"), 6},
        {"HeaderWithBlanksAndCase", scrambled(" \t[ Config ] rest\n  db_ver = 0x1F \n[1]\n"), 31},
        {"QuotedValue", scrambled("[config]\ndb_ver=\"40\"\n"), 40},
        {"NotAHeader", scrambled("[config\ndb_ver=4\n"), 0},
        {"LastLineWithoutLineFeed", scrambled("[config]\ndb_ver=8"), 8},
        {"HeaderAsTheLastLine", scrambled("[1]\nq=x\n[config]"), 0},
        {"NoConfig", scrambled("[1]\nq=x\ndb_ver=3\n"), 0},
        {"CommentedKey", scrambled("[config]\n;db_ver=3\n"), 0},
        {"Empty", QByteArray(), 0},
        {"CtrlZEndsTheText", scrambled("[config]\n") + '\x1A' + scrambled("db_ver=9\n"), 0},
        {"CtrlZAfterTheKey", scrambled("[config]\ndb_ver=9\n") + '\x1A' + "anything", 9},
        {"CtrlZInALaterBlock", scrambled("[config]\ndb_ver=9\nq=" + longLine) + '\x1A', 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(programVersion(c.file), c.version);
        EXPECT_EQ(serverVersion(c.file), c.version);
    }
}

// Reading the version of a published 300 MB database read the whole file: the
// first status report after a change took 2.4 s.
TEST(PublishedVersion, ReadsOnlyUpToTheEndOfTheConfigSection)
{
    QString text = "[config]\ndb_ver=12\nl_pytania=2000\n";
    for (int n = 1; n <= 2000; ++n)
        text += QStringLiteral("[%1]\nq=%2\n").arg(n).arg(QString(1000, 'q'));
    QByteArray file = scrambled(text);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(server::readDatabaseFileVersion(buffer), 12);
    EXPECT_LE(buffer.pos(), 64 * 1024) << "of " << file.size() << " bytes";
}

// ---------------------------------------------------------------- the size

// The program refuses a database larger than kMaxDatabaseBytes: such a file is not
// read, not offered and not served. One of exactly that size is (a whole database,
// then 0x1A, which ends the text, and the rest of the file).
TEST(PublishedSize, LargerThanTheProgramTakesIsNeverOffered)
{
    ReferenceServer ref;
    ref.publish(9);
    const QDir data(ref.dataDir());
    for (const auto& [name, size] :
         {std::pair {"baza_20.db", kMaxDatabaseBytes + 1}, {"baza_15.db", kMaxDatabaseBytes}}) {
        QFile file(data.filePath(QString("published/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scrambled(ReferenceServer::sampleIni(QString(name).mid(5, 2).toInt())) + '\x1A');
        ASSERT_TRUE(file.resize(size));  // sparse: costs no disk
    }

    EXPECT_EQ(ref.handle("/script_update.php?s=x&sv=2046&dv=7").body,
              ref.publishedUrl("baza_15.db").toStdString() + "|15#Nowa baza pytań w wersji 15.");
    EXPECT_EQ(ref.handle("/published/baza_20.db").status, 404);
    EXPECT_EQ(ref.handle("/published/baza_15.db").status, 200);
    const QString listing = server::formatPublished(server::listPublishedDatabases(ref.dataDir()), "p", 2046);
    EXPECT_TRUE(
        listing.contains(QString::fromUtf8("  baza_20.db  pomijana: większa niż 64 MB, program jej nie przyjmie\n")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QString::fromUtf8("  baza_15.db  db_ver 15, bez podpisu  ← oferowana\n")))
        << listing.toStdString();

    ref.setDemoDatabaseBytes({});
    ASSERT_TRUE(QFile::resize(data.filePath("baza_demo.db"), kMaxDatabaseBytes + 1));
    EXPECT_EQ(ref.handle("/baza_demo.db").status, 404);
}

// ---------------------------------------------------------------- the install check

// `text` with its one occurrence of `from` replaced by `to`; a test whose edit finds
// nothing to change fails instead of testing the unchanged text.
QString edited(QString text, const QString& from, const QString& to)
{
    EXPECT_EQ(text.count(from), 1) << from.toStdString();
    return text.replace(from, to);
}

// A database packed with --force (question 3 without its answer key) was offered:
// every learner got "Aktualizacja zakończona niepowodzeniem…" at each try, and the
// new-database notice at every start. The server offers only what the program's
// own install check takes, and the listing says why it offers nothing else.
TEST(PublishedVerdict, ADatabaseTheProgramRefusesIsNeverOffered)
{
    ReferenceServer ref;
    ref.publish(9, "Dziewiąta");
    const QString published = QDir(ref.dataDir()).filePath("published/");
    test::writeDatabase(
        published + "baza_12.db",
        edited(ReferenceServer::sampleIni(12), "aa=c\nuwagi=Uwaga do pytania 3 ", "uwagi=Uwaga do pytania 3 "));

    EXPECT_EQ(ref.handle("/script_update.php?s=x&sv=2046&dv=7").body,
              ref.publishedUrl("baza_9.db").toStdString() + "|9#Dziewiąta");
    EXPECT_EQ(ref.handle("/script_update.php?s=x&sv=2046&dv=9").body, server::kUpToDateMessage.toStdString());
    EXPECT_EQ(ref.handle("/script_log.php?online&s=x&u=&sv=2046&dv=9&d=C:/").body, "");
    EXPECT_EQ(ref.handle("/script_log.php?online&s=x&u=&sv=2046&dv=7&d=C:/").body, "UPDB");
    const QString listing = server::formatPublished(server::listPublishedDatabases(ref.dataDir()), "p", 2046);
    EXPECT_TRUE(listing.contains(QString::fromUtf8("  baza_12.db  db_ver 12, bez podpisu, nie będzie oferowana: "
                                                   "program jej nie zainstaluje — pytanie 3: brak klucza aa")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QString::fromUtf8("  baza_9.db   db_ver 9, bez podpisu  ← oferowana")))
        << listing.toStdString();

    // Mended in place, it is offered at the next request.
    test::writeDatabase(published + "baza_12.db", ReferenceServer::sampleIni(12));
    EXPECT_EQ(ref.handle("/script_update.php?s=x&sv=2046&dv=9").body,
              ref.publishedUrl("baza_12.db").toStdString() + "|12#Nowa baza pytań w wersji 12.");
    // Damaged again, the same size and the same second, it is withdrawn from the offer.
    QByteArray same = test::readFile(published + "baza_12.db");
    same[same.size() - 1] = same[same.size() - 2];  // the last line end is gone
    test::writeFile(published + "baza_12.db", same);
    EXPECT_EQ(ref.handle("/script_update.php?s=x&sv=2046&dv=9").body, server::kUpToDateMessage.toStdString());
}

// Two files with the same db_ver, or a new file whose db_ver is not above the one
// offered, passed without a word, and which file the server picks was only in its
// code: learners who have a version never get another file of that version, and a
// file below the offered one is never offered.
TEST(PublishedVerdict, ListingWarnsAboutFilesThatWillNeverReachTheLearners)
{
    ReferenceServer ref;
    const QString published = QDir(ref.dataDir()).filePath("published/");
    ref.publish(9);
    ref.publish(12);
    test::writeDatabase(published + "baza_12_poprawka.db", ReferenceServer::sampleIni(12));
    // Written after the offered one: meant to replace it, yet below it.
    test::writeDatabase(published + "baza_11_nowa.db", ReferenceServer::sampleIni(11));
    const QDateTime later = QFileInfo(published + "baza_12_poprawka.db").lastModified().addSecs(60);
    {
        QFile file(published + "baza_11_nowa.db");
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(later, QFileDevice::FileModificationTime));
    }

    const QString listing = server::formatPublished(server::listPublishedDatabases(ref.dataDir()), "p", 2046);
    for (const char* line : {
             "  baza_12_poprawka.db  db_ver 12, bez podpisu  ← oferowana\n",
             "  baza_12.db           db_ver 12, bez podpisu\n",
             "Uwaga: to samo db_ver 12 mają baza_12.db i baza_12_poprawka.db. Z plików o równym db_ver serwer "
             "wybiera ten, którego nazwa jest dalej w kolejności (baza_12_poprawka.db), a program, który ma już bazę "
             "w wersji 12, nie pobierze żadnego z nich.\n",
             "Uwaga: baza_11_nowa.db jest nowsza niż oferowana baza_12_poprawka.db, ale jej db_ver 11 nie jest "
             "wyższe niż 12, więc nie będzie oferowana. Żeby ją opublikować, nadaj jej db_ver wyższe niż 12.\n",
         })
        EXPECT_TRUE(listing.contains(QString::fromUtf8(line))) << line << " in\n" << listing.toStdString();
    EXPECT_FALSE(listing.contains(QString::fromUtf8("baza_9.db jest nowsza"))) << "an older publication is no news";
}

// ---------------------------------------------------------------- what is served

// Any plain file put directly into published/ was served. Only the databases,
// their notes and pictures are.
TEST(PublishedFolder, ServesOnlyDatabasesNotesAndPictures)
{
    ReferenceServer ref;
    const QString name = ref.publish(9, "Notatka");
    const QDir data(ref.dataDir());
    for (const char* other : {"private.txt", "baza_9.db.bak", "baza_9.db~", ".htaccess", "notatki", "baza.note",
                              "baza_9.db.note.txt", "index.html"})
        test::writeFile(data.filePath(QString("published/") + other), "private");
    test::writeFile(data.filePath("published/STARA.DB"), "old");
    test::writeFile(data.filePath("published/znak.png"), QByteArray("\x89PNG\r\n\x1A\n", 8));

    for (const std::string& served : {"/published/" + name.toStdString(), "/published/" + name.toStdString() + ".note",
                                      std::string("/published/STARA.DB"), std::string("/published/znak.png")}) {
        SCOPED_TRACE(served);
        EXPECT_EQ(ref.handle(served).status, 200);
    }
    for (const char* refused :
         {"/published/private.txt", "/published/baza_9.db.bak", "/published/baza_9.db~", "/published/.htaccess",
          "/published/notatki", "/published/baza.note", "/published/baza_9.db.note.txt", "/published/index.html"}) {
        SCOPED_TRACE(refused);
        const server::ServerReply reply = ref.handle(refused);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.content().find("private"), std::string::npos);
    }
}

}  // namespace
}  // namespace qm
