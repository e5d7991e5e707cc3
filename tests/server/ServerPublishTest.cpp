// Publishing a database on the running server and withdrawing one: what the maker's
// commands place, what they refuse and why, and what the server offers afterwards.
#include "ServerCore.h"

#include "Publishing.h"
#include "base/Ansi.h"
#include "base/SizeLimits.h"
#include "support/ReferenceServer.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace qm {
namespace {

using test::ReferenceServer;

const QByteArray kPng = QByteArray("\x89PNG\r\n\x1A\n", 8) + "png picture";
const QByteArray kJpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + "jpeg picture";

// The sample database with db_ver `version` whose questions 1, 2, ... name the
// pictures given, in that order.
QString databaseWithPictures(int version, const QStringList& pictures = {})
{
    QString ini = ReferenceServer::sampleIni(version);
    for (int n = 1; n <= pictures.size(); ++n) {
        const QString header = QStringLiteral("[%1]\n").arg(n);
        EXPECT_EQ(ini.count(header), 1);
        ini.replace(header, header + QStringLiteral("p=%1\n").arg(pictures.at(n - 1)));
    }
    return ini;
}

// Every file below the folder with its bytes, and every link with its target: what
// a refusal must leave as it was.
std::map<QString, QByteArray> snapshot(const QString& dir)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString name = QDir(dir).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            files[name] = "-> " + entry.symLinkTarget().toUtf8();
        else if (entry.isDir())
            files[name] = "dir";
        else
            files[name] = test::readFile(entry.filePath());
    }
    return files;
}

// A running server with published databases, and a maker's folder with a new one.
class Publish : public ::testing::Test {
protected:
    QString data() const { return ref.dataDir(); }
    QString published(const QString& name = QString()) const
    {
        return QDir(ref.dataDir()).filePath(QStringLiteral("published/") + name);
    }
    QString maker(const QString& name) const { return source.filePath(name); }
    // The update answer for a program with database version `dv`.
    std::string updateFor(int dv) const
    {
        return ref.handle("/script_update.php?s=x&sv=2046&dv=" + std::to_string(dv)).body;
    }
    std::string offer(const QString& name, int version, const QString& note) const
    {
        return (ref.publishedUrl(name) + QStringLiteral("|%1#").arg(version) + note).toStdString();
    }
    server::PublishOutcome publish(const QString& database, const QString& note = QString(),
                                   const QString& pictures = QString()) const
    {
        return server::publishDatabase(data(), {database, note, pictures});
    }

    ReferenceServer ref;
    QTemporaryDir source;
};

// The maker's whole publication: a new database naming a picture already published
// and a new one, a note written in a Windows editor, a signature beside the file.
// The server offers it at once, with everything it names.
TEST_F(Publish, PlacesTheDatabaseWithItsPicturesNoteAndSignature)
{
    ref.publish(12);
    test::writeFile(published("obrazy/stary.png"), kPng);
    test::writeDatabase(maker("baza_13.db"), databaseWithPictures(13, {"obrazy/stary.png", "obrazy/nowy znak.jpg"}));
    test::writeFile(maker("obrazki/obrazy/nowy znak.jpg"), kJpeg);
    test::writeFile(maker("obrazki/prywatne.txt"), "not a picture the database names");
    const QString note = QString::fromUtf8("Nowe pytania w grupie Ruch drogowy.\r\nPoprawione: źdźbło, żółć.");
    test::writeFile(maker("notatka.txt"), encodeAnsi(note));
    test::writeFile(maker("baza_13.db.sig"), QByteArray(64, '\x5A'));

    const server::PublishOutcome outcome = publish(maker("baza_13.db"), maker("notatka.txt"), maker("obrazki"));
    ASSERT_TRUE(outcome.done) << outcome.lines.join('\n').toStdString();
    const QString said = outcome.lines.join('\n');
    for (const char* text :
         {"Opublikowano „baza_13.db” (db_ver 13)", "Obrazki: skopiowane do published/: 1, już tam były: 1.",
          "Notatka: „baza_13.db.note” (zapisana w UTF-8, przeczytana jako Windows-1250).", "Podpis: „baza_13.db.sig”."})
        EXPECT_TRUE(said.contains(QString::fromUtf8(text))) << text << " in\n" << said.toStdString();

    EXPECT_EQ(test::readFile(published("baza_13.db")), test::readFile(maker("baza_13.db")));
    EXPECT_EQ(test::readFile(published("baza_13.db.note")), note.toUtf8());
    EXPECT_EQ(test::readFile(published("baza_13.db.sig")), QByteArray(64, '\x5A'));
    EXPECT_FALSE(QFileInfo::exists(published("prywatne.txt")));
    EXPECT_EQ(updateFor(12), offer("baza_13.db", 13, note));
    for (const char* served :
         {"/published/obrazy/nowy%20znak.jpg", "/published/obrazy/stary.png", "/published/baza_13.db.sig"}) {
        SCOPED_TRACE(served);
        EXPECT_EQ(ref.handle(served).status, 200);
    }
    // What is on the disk is the published file's bytes, not a copy in the making.
    EXPECT_EQ(QDir(published()).entryList({"*.db"}, QDir::Files, QDir::Name),
              QStringList({"baza_12.db", "baza_13.db"}));
}

TEST_F(Publish, NoteInEitherEncodingIsStoredAsUtf8)
{
    const QString note = QString::fromUtf8("Zażółć gęślą jaźń.\nDruga linia # z krzyżykiem.");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Utf8", note.toUtf8()},
        {"Utf8WithByteOrderMark", "\xEF\xBB\xBF" + note.toUtf8()},
        {"Windows1250", encodeAnsi(note)},
    };
    int version = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("baza_%1.db").arg(++version);
        test::writeDatabase(maker(name), databaseWithPictures(version));
        test::writeFile(maker(name + ".txt"), c.bytes);
        ASSERT_TRUE(publish(maker(name), maker(name + ".txt")).done);
        EXPECT_EQ(test::readFile(published(name + ".note")), note.toUtf8());
        EXPECT_EQ(updateFor(7), offer(name, version, note));
    }
}

struct RefusalCase {
    const char* name;
    // Prepares the maker's folder (and the server's) and returns the publication.
    std::function<server::PublishRequest(const QString& makerDir, const QString& publishedDir)> prepare;
    const char* reason;  // in the refusal
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PublishRefusal : public ::testing::TestWithParam<RefusalCase> {};

QString newDatabase(const QString& makerDir, int version, const QStringList& pictures = {},
                    const QString& name = QString())
{
    return test::writeDatabase(
        QDir(makerDir).filePath(name.isEmpty() ? QStringLiteral("baza_%1.db").arg(version) : name),
        databaseWithPictures(version, pictures));
}

// The publication of a database alone, with db_ver `version`, under `name`.
std::function<server::PublishRequest(const QString&, const QString&)> justDatabase(int version,
                                                                                   const QString& name = QString())
{
    return [=](const QString& dir, const QString&) {
        return server::PublishRequest {newDatabase(dir, version, {}, name), {}, {}};
    };
}

// The publication of a database whose question 1 names `picture`; with
// `inPicturesFolder` (not null) that picture is in the pictures folder given.
std::function<server::PublishRequest(const QString&, const QString&)>
oneNewPicture(const QString& picture, const QByteArray& inPicturesFolder = QByteArray())
{
    return [=](const QString& dir, const QString&) {
        QString pictures;
        if (!inPicturesFolder.isNull()) {
            pictures = dir + "/obrazki";
            test::writeFile(pictures + "/" + picture, inPicturesFolder);
        }
        return server::PublishRequest {newDatabase(dir, 13, {picture}), {}, pictures};
    };
}

// Each refusal says why, and nothing in the data directory changes: the server
// keeps offering what it offered.
TEST_P(PublishRefusal, SaysWhyAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    ReferenceServer ref;
    ref.publish(12, "Dwunasta");
    test::writeFile(QDir(ref.dataDir()).filePath("published/obrazy/znak.png"), kPng);
    QTemporaryDir makerDir;
    const server::PublishRequest request = c.prepare(makerDir.path(), QDir(ref.dataDir()).filePath("published"));
    const std::map<QString, QByteArray> before = snapshot(ref.dataDir());

    const server::PublishOutcome outcome = server::publishDatabase(ref.dataDir(), request);
    EXPECT_FALSE(outcome.done);
    const QString said = outcome.lines.join('\n');
    EXPECT_TRUE(said.startsWith(QString::fromUtf8("Nie opublikowano „"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.reason))) << said.toStdString();
    EXPECT_EQ(snapshot(ref.dataDir()), before);
    EXPECT_EQ(ref.handle("/script_update.php?s=x&sv=2046&dv=7").body,
              (ref.publishedUrl("baza_12.db") + "|12#Dwunasta").toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PublishRefusal,
    ::testing::Values(
        // Packed with --force: the program would refuse it at every learner's update.
        RefusalCase {"TheProgramWouldRefuseIt",
                     [](const QString& dir, const QString&) {
                         QString ini = databaseWithPictures(13);
                         EXPECT_EQ(ini.count("aa=c\nuwagi=Uwaga do pytania 3 "), 1);
                         ini.replace("aa=c\nuwagi=Uwaga do pytania 3 ", "uwagi=Uwaga do pytania 3 ");
                         return server::PublishRequest {test::writeDatabase(dir + "/baza_13.db", ini), {}, {}};
                     },
                     "program nie zainstaluje tej bazy: pytanie 3: brak klucza aa"},
        RefusalCase {"CutShort",
                     [](const QString& dir, const QString&) {
                         const QString path = newDatabase(dir, 13);
                         QFile::resize(path, QFileInfo(path).size() - 40);
                         return server::PublishRequest {path, {}, {}};
                     },
                     "program nie zainstaluje tej bazy:"},
        RefusalCase {"SameVersionAsOffered", justDatabase(12, "baza_12_nowa.db"),
                     "db_ver 12 nie jest wyższe niż db_ver 12 oferowanej bazy „baza_12.db”: programy, które ją "
                     "mają, nie dostałyby nowej; nadaj nowej bazie db_ver co najmniej 13"},
        RefusalCase {"LowerVersionThanOffered", justDatabase(11), "db_ver 11 nie jest wyższe niż db_ver 12"},
        RefusalCase {"VersionOfAWithdrawnOne",
                     [](const QString& dir, const QString& publishedDir) {
                         test::writeDatabase(publishedDir + "/../withdrawn/baza_14.db", databaseWithPictures(14));
                         return server::PublishRequest {newDatabase(dir, 14, {}, "baza_14_poprawiona.db"), {}, {}};
                     },
                     "db_ver 14 miała wycofana baza „baza_14.db” (withdrawn/)"},
        RefusalCase {"NameAlreadyPublished", justDatabase(13, "baza_12.db"), "w published/ jest już „baza_12.db”"},
        RefusalCase {"NoteOfTheNameAlreadyThere",
                     [](const QString& dir, const QString& publishedDir) {
                         test::writeFile(publishedDir + "/baza_13.db.note", "stara notatka");
                         return server::PublishRequest {newDatabase(dir, 13), {}, {}};
                     },
                     "w published/ jest już „baza_13.db.note”"},
        RefusalCase {"NotADatabaseName", justDatabase(13, "baza_13.ini"), "nazwa pliku bazy musi kończyć się na .db"},
        RefusalCase {"MissingFile",
                     [](const QString& dir, const QString&) {
                         return server::PublishRequest {dir + "/nie_ma.db", {}, {}};
                     },
                     "nie można wczytać bazy"},
        RefusalCase {
            "PictureMissingAndNoPicturesFolder",
            [](const QString& dir, const QString&) {
                return server::PublishRequest {newDatabase(dir, 13, {"obrazy/znak.png", "obrazy/nowy.png"}), {}, {}};
            },
            "pytanie 2: obrazek „obrazy/nowy.png”: nie ma go w published/; podaj folder z obrazkami: "
            "--pictures KATALOG"},
        RefusalCase {
            "PictureInNeitherPlace",
            [](const QString& dir, const QString&) {
                QDir(dir).mkpath("obrazki");
                return server::PublishRequest {newDatabase(dir, 13, {"obrazy/nowy.png"}), {}, dir + "/obrazki"};
            },
            "pytanie 1: obrazek „obrazy/nowy.png”: nie ma go ani w published/, ani w"},
        RefusalCase {"PictureNameLeavesTheFolder", oneNewPicture("../x.png", kPng),
                     "pytanie 1: obrazek „../x.png”: wychodzi poza folder bazy („..”)"},
        RefusalCase {"PictureNameIsAbsolute", oneNewPicture("/tmp/x.png"), "ma ścieżkę bezwzględną"},
        RefusalCase {"PictureNameWithAColon", oneNewPicture("C:obraz.png", kPng),
                     "obrazek „C:obraz.png”: ma w nazwie „:”"},
        RefusalCase {"PictureNameNotAPicture", oneNewPicture("opis.txt", "text"),
                     "obrazek „opis.txt”: nie ma rozszerzenia, po którym program rozpozna obrazek"},
        RefusalCase {"PictureContentOfAnotherFormat", oneNewPicture("zdjecie.png", kJpeg),
                     "obrazek „zdjecie.png”: w „"},
        RefusalCase {"PictureTooLarge", oneNewPicture("duzy.png", kPng + QByteArray(kMaxPictureBytes, 'x')),
                     "a program pobiera obrazki do 2097152 bajtów"},
        RefusalCase {"PublishedPictureOfWrongContent",
                     [](const QString& dir, const QString& publishedDir) {
                         test::writeFile(publishedDir + "/udaje.png", kJpeg);
                         return oneNewPicture("udaje.png")(dir, publishedDir);
                     },
                     "obrazek „udaje.png”: w published/: jest w formacie JPEG, a ma rozszerzenie „.png”"},
        // Programs that fetched the old picture would never fetch the new one.
        RefusalCase {"OtherPictureOfTheSameNamePublished", oneNewPicture("obrazy/znak.png", kPng + "inny"),
                     "w published/ jest już inny obrazek o tej nazwie"},
        RefusalCase {"NoteTooLong",
                     [](const QString& dir, const QString&) {
                         return server::PublishRequest {
                             newDatabase(dir, 13),
                             test::writeFile(dir + "/notatka.txt", QByteArray(kMaxTextReplyBytes, 'n')),
                             {}};
                     },
                     "notatka „"},
        // Every problem is named at once, not one per try.
        RefusalCase {"EveryPictureProblemAtOnce",
                     [](const QString& dir, const QString&) {
                         return server::PublishRequest {newDatabase(dir, 13, {"a.png", "../b.png", "c.png"}), {}, {}};
                     },
                     "pytanie 1: obrazek „a.png”: nie ma go w published/; podaj folder z obrazkami: --pictures "
                     "KATALOG\n  pytanie 2: obrazek „../b.png”: wychodzi poza folder bazy („..”)"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A picture that cannot be placed (its folder in published/ leads out of it) comes
// to light only while writing: what was placed by then is taken back, and the
// database, which comes last, never appears.
TEST_F(Publish, AFailedWriteTakesBackWhatWasPlaced)
{
    ref.publish(12);
    QTemporaryDir outside;
    QFile::link(outside.path(), published("zewnatrz"));
    test::writeDatabase(maker("baza_13.db"), databaseWithPictures(13, {"a.png", "nowe/c.png", "zewnatrz/nowy/b.png"}));
    test::writeFile(maker("obrazki/a.png"), kPng);
    test::writeFile(maker("obrazki/nowe/c.png"), kPng);
    test::writeFile(maker("obrazki/zewnatrz/nowy/b.png"), kPng);
    test::writeFile(maker("notatka.txt"), "Notatka");
    const std::map<QString, QByteArray> before = snapshot(data());

    const server::PublishOutcome outcome = publish(maker("baza_13.db"), maker("notatka.txt"), maker("obrazki"));
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(outcome.lines.join('\n').contains(QString::fromUtf8("folder „zewnatrz/nowy” prowadzi poza published/")))
        << outcome.lines.join('\n').toStdString();
    EXPECT_EQ(snapshot(data()), before);
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_EQ(updateFor(7), offer("baza_12.db", 12, QString::fromUtf8("Nowa baza pytań w wersji 12.")));
}

// A bad publication stops at once; learners who installed it are moved on only by a
// fix with a higher db_ver, which publish then demands.
TEST_F(Publish, WithdrawStopsTheOfferAtOnce)
{
    ref.publish(12, "Dobra");
    test::writeDatabase(maker("baza_13.db"), databaseWithPictures(13));
    test::writeFile(maker("baza_13.db.sig"), "podpis");
    test::writeFile(maker("notatka.txt"), "Zła");
    ASSERT_TRUE(publish(maker("baza_13.db"), maker("notatka.txt")).done);
    ASSERT_EQ(updateFor(12), offer("baza_13.db", 13, QString::fromUtf8("Zła")));

    const server::PublishOutcome withdrawn = server::withdrawDatabase(data(), 13);
    ASSERT_TRUE(withdrawn.done) << withdrawn.lines.join('\n').toStdString();
    EXPECT_EQ(updateFor(12), server::kUpToDateMessage.toStdString());
    EXPECT_EQ(updateFor(7), offer("baza_12.db", 12, "Dobra"));
    EXPECT_EQ(ref.handle("/script_log.php?online&s=x&u=&sv=2046&dv=12&d=C:/").body, "");
    EXPECT_EQ(ref.handle("/published/baza_13.db").status, 404);
    const QString said = withdrawn.lines.join('\n');
    for (const char* text : {"Wycofano „baza_13.db”, „baza_13.db.note”, „baza_13.db.sig” (db_ver 13)",
                             "Teraz oferowana jest „baza_12.db” (db_ver 12).",
                             "dopóki nie opublikujesz poprawionej bazy z db_ver wyższym niż 13"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(text))) << text << " in\n" << said.toStdString();
    const QDir withdrawnDir(QDir(data()).filePath("withdrawn"));
    EXPECT_EQ(withdrawnDir.entryList(QDir::Files, QDir::Name),
              QStringList({"baza_13.db", "baza_13.db.note", "baza_13.db.sig"}));
    EXPECT_EQ(test::readFile(withdrawnDir.filePath("baza_13.db")), test::readFile(maker("baza_13.db")));
    EXPECT_EQ(ref.handle("/withdrawn/baza_13.db").status, 404);

    ASSERT_TRUE(QFile::remove(maker("baza_13.db.sig")));
    const server::PublishOutcome again = publish(maker("baza_13.db"));
    EXPECT_FALSE(again.done) << "learners who installed 13 would keep it";
    EXPECT_TRUE(again.lines.join('\n').contains(QString::fromUtf8("nadaj nowej bazie db_ver co najmniej 14")));
    test::writeDatabase(maker("baza_14.db"), databaseWithPictures(14));
    ASSERT_TRUE(publish(maker("baza_14.db")).done);
    EXPECT_EQ(updateFor(13), offer("baza_14.db", 14, QString::fromUtf8("Nowa baza pytań w wersji 14.")));

    // Every file of the version goes; a name already taken in withdrawn/ gets a number.
    ASSERT_TRUE(QFile::copy(maker("baza_14.db"), published("baza_13.db")));
    ASSERT_TRUE(server::withdrawDatabase(data(), 14).done);
    EXPECT_EQ(withdrawnDir.entryList(QDir::Files, QDir::Name),
              QStringList({"baza_13-2.db", "baza_13.db", "baza_13.db.note", "baza_13.db.sig", "baza_14.db"}));
    EXPECT_EQ(updateFor(7), offer("baza_12.db", 12, "Dobra"));

    const server::PublishOutcome nothing = server::withdrawDatabase(data(), 13);
    EXPECT_FALSE(nothing.done);
    EXPECT_TRUE(nothing.lines.join('\n').contains(QString::fromUtf8("nie ma db_ver 13")));
}

// Whether a signature lies beside the database, in the listing and in the log of
// the update answer and of the download.
TEST_F(Publish, TheLogSaysWhetherASignatureIsPresent)
{
    ref.publish(12);
    server::ServerReply answer = ref.handle("/script_update.php?s=x&sv=2046&dv=7");
    EXPECT_EQ(answer.logNote, QString::fromUtf8("oferowana baza_12.db, db_ver 12, bez podpisu (brak baza_12.db.sig)"));
    EXPECT_EQ(ref.handle("/published/baza_12.db").logNote, QString::fromUtf8("bez podpisu (brak baza_12.db.sig)"));
    EXPECT_EQ(ref.handle("/published/baza_12.db.sig").status, 404);

    test::writeFile(published("baza_12.db.sig"), "podpis");
    answer = ref.handle("/script_update.php?s=x&sv=2046&dv=7");
    EXPECT_EQ(answer.logNote, QString::fromUtf8("oferowana baza_12.db, db_ver 12, z podpisem baza_12.db.sig"));
    EXPECT_EQ(ref.handle("/published/baza_12.db").logNote, QString::fromUtf8("z podpisem baza_12.db.sig"));
    const server::ServerReply signature = ref.handle("/published/baza_12.db.sig");
    EXPECT_EQ(signature.status, 200);
    EXPECT_EQ(signature.content(), "podpis");
    EXPECT_TRUE(server::formatPublished(server::listPublishedDatabases(data()), "p", 2046)
                    .contains(QString::fromUtf8("  baza_12.db  db_ver 12, z podpisem  ← oferowana\n")));
}

}  // namespace
}  // namespace qm
