// The plain rules behind the update, the recovery and the status report.
#include "model/OnlineRules.h"

#include "base/Ansi.h"
#include "base/DatabaseSignature.h"
#include "base/Settings.h"
#include "model/StartupFacts.h"
#include "network/Http.h"
#include "support/FileModesBind.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace qm {
namespace {

using test::FileModesBind;
using test::packedDatabase;
using test::readFile;
using test::sampleDatabaseIni;
using test::writeDatabase;
using test::writeFile;

QString replaced(QString text, const QString& from, const QString& to)
{
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

// ---------------------------------------------------------------- request addresses

StartupFacts factsWith(const QString& id, const QString& user, const QString& databasePath)
{
    StartupFacts facts;
    facts.InstallationId = id;
    facts.UserName = user;
    facts.SoftwareVersion = 2046;
    facts.DatabaseVersion = 7;
    facts.DatabasePath = databasePath;
    return facts;
}

TEST(RequestAddresses, KeysInOrderAndEveryValueProtected)
{
    const StartupFacts facts =
        factsWith("A1&b=2", QString::fromUtf8("Jan #1"), QString::fromUtf8("/opt/Mój 50%\\x/baza.db"));

    EXPECT_EQ(EncodeUrl(updateRequestAddress("http://serwer", facts)),
              "http://serwer/script_update.php?s=A1%26b%3D2&sv=2046&dv=7");
    EXPECT_EQ(EncodeUrl(statusReportAddress("http://serwer", facts)),
              "http://serwer/script_log.php?online&s=A1%26b%3D2&u=Jan%20%231&sv=2046&dv=7"
              "&d=/opt/M%C3%B3j%2050%25/x/");
    EXPECT_EQ(recoveryDownloadAddress("http://serwer"), "http://serwer/baza_demo.db");
}

TEST(RequestAddresses, EmptyUserNameAndVersionZeroStillSendEveryKey)
{
    StartupFacts facts = factsWith("ID", QString(), "/p/baza.db");
    facts.DatabaseVersion = 0;
    EXPECT_EQ(EncodeUrl(statusReportAddress("http://s", facts)),
              "http://s/script_log.php?online&s=ID&u=&sv=2046&dv=0&d=/p/");
}

// ---------------------------------------------------------------- the update answer

struct AnswerCase {
    const char* name;
    const char* answer;
    bool isMessage;
    const char* address;
    const char* note;
};

class UpdateAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(UpdateAnswerTest, SplitsAtTheFirstBarAndDropsTheLeadingField)
{
    const AnswerCase& c = GetParam();
    const UpdateAnswer a = parseUpdateAnswer(QString::fromUtf8(c.answer));
    EXPECT_EQ(a.isMessage, c.isMessage);
    if (!c.isMessage) {
        EXPECT_EQ(a.address, QString::fromUtf8(c.address));
        EXPECT_EQ(a.note, QString::fromUtf8(c.note));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Online, UpdateAnswerTest,
    ::testing::Values(
        AnswerCase {"message", "Posiadasz aktualną bazę danych.", true, "", ""}, AnswerCase {"empty", "", true, "", ""},
        AnswerCase {"hashWithoutBarIsAMessage", "12#Nowe", true, "", ""},
        AnswerCase {"noteWithoutHash", "http://h/b.db|Nowe pytania", false, "http://h/b.db", "Nowe pytania"},
        AnswerCase {"onlyFirstHashEndsTheField", "http://h/b.db|12#Nowe#pytania", false, "http://h/b.db",
                    "Nowe#pytania"},
        AnswerCase {"barFirst", "|12#Nowe", false, "", "Nowe"},
        AnswerCase {"secondBarBelongsToTheNote", "http://h/b.db|a|b", false, "http://h/b.db", "a|b"},
        AnswerCase {"emptyNote", "http://h/b.db|", false, "http://h/b.db", ""},
        AnswerCase {"onlyTheField", "http://h/b.db|12#", false, "http://h/b.db", ""},
        AnswerCase {"lineBreaksKept", "http://h/b.db|1#a\r\nb\r\n", false, "http://h/b.db", "a\r\nb\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- checking a download

struct DatabaseCase {
    const char* name;
    QByteArray bytes;
    bool usable;
};

class UsableDatabaseTest : public ::testing::TestWithParam<DatabaseCase> {};

TEST_P(UsableDatabaseTest, AcceptsOnlyWholeDatabasesTheStartUpAccepts)
{
    EXPECT_EQ(isUsableDatabase(GetParam().bytes), GetParam().usable);
}

const QString kSample = sampleDatabaseIni(5);

// The sample's scrambled bytes up to (not including) the first occurrence of `text`
// after `from`, as a download broken off there. Scrambling keeps every byte in its
// place, so the cut falls exactly there.
QByteArray cutBefore(const QString& text, const QString& from = QString())
{
    const qsizetype start = from.isEmpty() ? 0 : kSample.indexOf(from);
    const qsizetype at = kSample.indexOf(text, start);
    EXPECT_GE(start, 0);
    EXPECT_GE(at, 0) << text.toStdString();
    return packedDatabase(kSample).left(encodeAnsi(kSample.left(at)).size());
}

QString withAds(int count, int written)
{
    QString ini = replaced(kSample, "adscount=0\n", QStringLiteral("adscount=%1\n").arg(count));
    for (int n = 1; n <= written; ++n)
        ini += QStringLiteral("[ad%1]\ntext=Reklama %1\nofset=0\nurl=\n").arg(n);
    return ini;
}

INSTANTIATE_TEST_SUITE_P(
    Online, UsableDatabaseTest,
    ::testing::Values(
        DatabaseCase {"valid", packedDatabase(kSample), true}, DatabaseCase {"empty", QByteArray(), false},
        DatabaseCase {"htmlErrorPage", QByteArray("<html><body>Not found</body></html>"), false},
        DatabaseCase {"notScrambled", kSample.toUtf8(), false},
        DatabaseCase {"cutShort", packedDatabase(kSample).left(40), false},
        DatabaseCase {"lastQuestionsCutOff", packedDatabase(kSample).left(packedDatabase(kSample).size() * 2 / 3),
                      false},
        DatabaseCase {"lastQuestionMissing", packedDatabase(replaced(kSample, "[30]", "[300]")), false},
        DatabaseCase {"noVersion", packedDatabase(replaced(kSample, "db_ver=7\n", "")), false},
        DatabaseCase {"groupStartZero", packedDatabase(replaced(kSample, "znaki=26\n", "znaki=0\n")), false},
        // Cut short without a Content-Length: the connection simply closed.
        DatabaseCase {"cutRightAfterTheLastHeader", cutBefore("q=", "[30]\n"), false},
        DatabaseCase {"cutAfterTheLastQuestionText", cutBefore("a=", "[30]\n"), false},
        DatabaseCase {"cutBeforeTheLastAnswerKey", cutBefore("aa=", "[30]\n"), false},
        DatabaseCase {"cutInsideTheLastLine", packedDatabase(kSample).chopped(3), false},
        DatabaseCase {"cutAtTheLastLineEnd", packedDatabase(kSample).chopped(1), false},
        DatabaseCase {"middleQuestionMissing", packedDatabase(replaced(kSample, "[9]\n", "[9x]\n")), false},
        DatabaseCase {"questionTextMissing",
                      packedDatabase(replaced(kSample, "q=Pytanie numer 8:", "x=Pytanie numer 8:")), false},
        DatabaseCase {"answerMissing", packedDatabase(replaced(kSample, "c=Odpowiedź C do pytania 12\n", "")), false},
        DatabaseCase {"answerKeyMissing", packedDatabase(replaced(kSample, "aa=bc\n", "")), false},
        // Only the keys a marked set of answers gives are ever answered right.
        DatabaseCase {"answerKeyUnordered", packedDatabase(replaced(kSample, "aa=abc\n", "aa=cab\n")), false},
        DatabaseCase {"answerKeyUpperCase", packedDatabase(replaced(kSample, "aa=ab\n", "aa=AB\n")), false},
        DatabaseCase {"answerKeyEmpty", packedDatabase(replaced(kSample, "aa=c\n", "aa=\n")), false},
        DatabaseCase {"answerKeyOtherLetter", packedDatabase(replaced(kSample, "aa=c\n", "aa=d\n")), false},
        // Question 5 has aa=ac.
        DatabaseCase {"namedAnswerEmpty", packedDatabase(replaced(kSample, "a=Odpowiedź A do pytania 5\n", "a=\n")),
                      false},
        DatabaseCase {"namedAnswerOnlyQuotes",
                      packedDatabase(replaced(kSample, "c=Odpowiedź C do pytania 5\n", "c=\"\"\n")), false},
        DatabaseCase {"unnamedAnswerEmpty", packedDatabase(replaced(kSample, "b=Odpowiedź B do pytania 5\n", "b=\n")),
                      true},
        // The program's reader drops blanks and quotation marks and ignores letter case in key names.
        DatabaseCase {"answerKeyWithBlanksAndQuotes",
                      packedDatabase(replaced(replaced(kSample, "aa=ab\n", "aa = ab \n"), "aa=ac\n", "AA=\"ac\"\n")),
                      true},
        DatabaseCase {"advertisementsPresent", packedDatabase(withAds(2, 2)), true},
        DatabaseCase {"advertisementMissing", packedDatabase(withAds(2, 1)), false},
        DatabaseCase {"hugeQuestionCount",
                      packedDatabase(replaced(kSample, "l_pytania=30\n", "l_pytania=2000000000\n")), false},
        DatabaseCase {"hugeAdvertisementCount", packedDatabase(withAds(2000000000, 2)), false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- installing a download

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programDir = dir.filePath("program") + "/";
        QDir().mkpath(programDir);
        target = programDir + "baza.db";
        downloaded = dir.filePath("tmp/baza_new.db");
    }
    QStringList programFiles() const
    {
        return QDir(programDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString programDir;
    QString target;
    QString downloaded;
    const QByteArray oldBytes = packedDatabase(replaced(kSample, "db_ver=7", "db_ver=6"));
    const QByteArray newBytes = packedDatabase(kSample);
};

TEST_F(InstallTest, ReplacesTheOldDatabaseAndLeavesTheDownload)
{
    writeFile(target, oldBytes);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    writeFile(downloaded, newBytes);

    EXPECT_EQ(installDownloadedDatabase(downloaded, target), InstallResult::Installed);

    EXPECT_EQ(readFile(target), newBytes);
    EXPECT_EQ(readFile(downloaded), newBytes);
    EXPECT_EQ(programFiles(), QStringList {"baza.db"});
    // Other users of the machine may still read the database.
    EXPECT_TRUE(QFileInfo(target).permissions() & QFile::ReadOther);
}

TEST_F(InstallTest, CreatesAMissingDatabase)
{
    writeFile(downloaded, newBytes);
    EXPECT_EQ(installDownloadedDatabase(downloaded, target), InstallResult::Installed);
    EXPECT_EQ(readFile(target), newBytes);
}

TEST_F(InstallTest, UnusableOrMissingDownloadLeavesTheDatabaseWhole)
{
    writeFile(target, oldBytes);
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("<html>502</html>"), newBytes.left(60), cutBefore("q=", "[30]\n")}) {
        writeFile(downloaded, bad);
        EXPECT_EQ(installDownloadedDatabase(downloaded, target), InstallResult::Unusable) << bad.size();
        EXPECT_EQ(readFile(target), oldBytes);
        EXPECT_EQ(programFiles(), QStringList {"baza.db"});
    }
    EXPECT_EQ(installDownloadedDatabase(dir.filePath("tmp/brak.db"), target), InstallResult::Unusable);
    EXPECT_EQ(readFile(target), oldBytes);
}

TEST_F(InstallTest, UnwritableTargetFailsWithoutLeftovers)
{
    writeFile(downloaded, newBytes);
    // A directory in the database's place cannot be replaced by a file.
    QDir().mkpath(target);
    EXPECT_EQ(installDownloadedDatabase(downloaded, target), InstallResult::WriteFailed);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(programFiles(), QStringList {"baza.db"});
    // Nor can a file be written into a directory that does not exist.
    EXPECT_EQ(installDownloadedDatabase(downloaded, dir.filePath("brak/baza.db")), InstallResult::WriteFailed);
}

TEST_F(InstallTest, ReadOnlyProgramDirectoryFails)
{
    writeFile(target, oldBytes);
    writeFile(downloaded, newBytes);
    ASSERT_TRUE(QFile::setPermissions(programDir, QFile::ReadOwner | QFile::ExeOwner));
    InstallResult result = InstallResult::Installed;
    {
        const FileModesBind modes;
        ASSERT_TRUE(modes.isBound());
        result = installDownloadedDatabase(downloaded, target);
    }
    QFile::setPermissions(programDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(result, InstallResult::WriteFailed);
    EXPECT_EQ(readFile(target), oldBytes);
}

// The new database is written beside the old one and renamed over it, so that
// baza.db is at every moment either the old file or the new one, whole. A hard
// link keeps the old file's bytes only then: written in place, the link would
// show the new bytes too. Unlike the read-only folder above, this holds as root.
TEST_F(InstallTest, NewDatabaseIsRenamedOverTheOldOne)
{
    writeFile(target, oldBytes);
    writeFile(downloaded, newBytes);
    const QString link = dir.filePath("baza-dowiazanie.db");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);

    EXPECT_EQ(installDownloadedDatabase(downloaded, target), InstallResult::Installed);

    EXPECT_EQ(readFile(target), newBytes);
    EXPECT_EQ(readFile(link), oldBytes);
}

// Lowers this process's file size limit (RLIMIT_FSIZE, which binds root too) for
// its lifetime: a write past the limit then fails with EFBIG, as on a full disk,
// instead of ending the process with SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = static_cast<rlim_t>(bytes);
        m_set = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_old {};
    void (*m_signal)(int) = SIG_DFL;
    bool m_set = false;
};

// A write that fails half-way (a full disk, a quota) leaves the old database as it
// was and no half-written file beside it.
TEST_F(InstallTest, WriteFailingHalfWayLeavesTheDatabaseWhole)
{
    writeFile(target, oldBytes);
    writeFile(downloaded, newBytes);
    InstallResult result = InstallResult::Installed;
    {
        const FileSizeLimit limit(newBytes.size() / 2);
        ASSERT_TRUE(limit.isSet());
        result = installDownloadedDatabase(downloaded, target);
    }
    EXPECT_EQ(result, InstallResult::WriteFailed);
    EXPECT_EQ(readFile(target), oldBytes);
    EXPECT_EQ(programFiles(), QStringList {"baza.db"});
}

// The installed program writes the user's own copy; the shipped files stay as they were.
TEST_F(InstallTest, InstalledProgramWritesTheUsersCopyInAFolderOfItsOwn)
{
    Settings settings;
    settings.programDir = dir.filePath("usr/bin/");
    settings.sharedDataDir = dir.filePath("usr/share/quizmaro/");
    settings.userDataDir = dir.filePath("home/.local/share/quizmaro/");
    writeFile(settings.sharedDataDir + "baza.db", oldBytes);
    writeFile(downloaded, newBytes);

    EXPECT_EQ(installDatabaseDownload(settings, downloaded), InstallResult::Installed);

    EXPECT_EQ(readFile(settings.userDataDir + "baza.db"), newBytes);
    EXPECT_EQ(readFile(settings.sharedDataDir + "baza.db"), oldBytes);
    // A private folder: other users have no business with it.
    EXPECT_EQ(QFileInfo(settings.userDataDir).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Portable, the same download replaces baza.db beside the program.
    settings.sharedDataDir.clear();
    settings.programDir = programDir;
    writeFile(target, oldBytes);
    EXPECT_EQ(installDatabaseDownload(settings, downloaded), InstallResult::Installed);
    EXPECT_EQ(readFile(target), newBytes);
}

// ---------------------------------------------------------------- the maker's signature

// A program that ships the maker's key installs exactly the bytes that key signed;
// one without a key installs as programs always did.
TEST_F(InstallTest, WithTheMakersKeyOnlyItsSignatureOfTheseBytesInstalls)
{
    const SigningKeys maker = makeSigningKeys();
    const SigningKeys stranger = makeSigningKeys();
    const QByteArray signedByMaker = signDatabase(newBytes, maker.secretKeyFile).signatureFile;
    ASSERT_FALSE(signedByMaker.isEmpty());
    // A database of a perfect structure that the maker never signed, with the
    // signature of the real one beside it.
    const QByteArray forged = packedDatabase(replaced(kSample, "db_ver=7", "db_ver=8"));

    struct Case {
        const char* name;
        std::optional<QByteArray> key;
        QByteArray database;
        QByteArray signature;
        InstallResult expected;
    };
    const Case cases[] = {
        {"signed by the maker", maker.publicKeyFile, newBytes, signedByMaker, InstallResult::Installed},
        {"no signature", maker.publicKeyFile, newBytes, {}, InstallResult::Unusable},
        {"forged database", maker.publicKeyFile, forged, signedByMaker, InstallResult::Unusable},
        {"signed by another key", maker.publicKeyFile, newBytes,
         signDatabase(newBytes, stranger.secretKeyFile).signatureFile, InstallResult::Unusable},
        {"damaged signature", maker.publicKeyFile, newBytes, "quizmaro-podpis-ed25519 x\n!!\n",
         InstallResult::Unusable},
        {"unreadable shipped key", QByteArray(), newBytes, signedByMaker, InstallResult::Unusable},
        {"no key shipped, unsigned", std::nullopt, newBytes, {}, InstallResult::Installed},
        {"no key shipped, any signature", std::nullopt, forged, signedByMaker, InstallResult::Installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, oldBytes);
        writeFile(downloaded, c.database);
        EXPECT_EQ(installDownloadedDatabase(downloaded, target, MakerSignature {c.key, c.signature}), c.expected);
        EXPECT_EQ(readFile(target), c.expected == InstallResult::Installed ? c.database : oldBytes);
        EXPECT_EQ(programFiles(), QStringList {"baza.db"});
    }
}

TEST(MakerKey, ShippedInTheDataFolderOrBesideTheProgram)
{
    QTemporaryDir dir;
    Settings settings;
    settings.programDir = dir.filePath("program/");
    QDir().mkpath(settings.programDir);
    EXPECT_FALSE(shippedMakerKey(settings)) << "none shipped";

    const QByteArray key = makeSigningKeys().publicKeyFile;
    writeFile(settings.programDir + kMakerKeyFileName, key);
    EXPECT_EQ(shippedMakerKey(settings), key) << "portable: beside the program";

    // Installed, only the package's data folder counts.
    settings.sharedDataDir = dir.filePath("share/quizmaro/");
    QDir().mkpath(settings.sharedDataDir);
    EXPECT_FALSE(shippedMakerKey(settings));
    writeFile(settings.sharedDataDir + kMakerKeyFileName, key);
    EXPECT_EQ(shippedMakerKey(settings), key);
}

// A key that is there but cannot be read, or cannot be a key, must not turn the
// check off: it comes back empty, and an empty key refuses every download.
TEST(MakerKey, AKeyThatCannotBeReadRefusesInsteadOfVanishing)
{
    QTemporaryDir dir;
    Settings settings;
    settings.programDir = dir.path() + "/";
    const QString path = settings.programDir + kMakerKeyFileName;

    ASSERT_TRUE(QFile::link(dir.filePath("brak.pub"), path));
    EXPECT_EQ(shippedMakerKey(settings), QByteArray()) << "a link to nothing";
    QFile::remove(path);

    writeFile(path, QByteArray(100 * 1024, 'k'));
    EXPECT_EQ(shippedMakerKey(settings), QByteArray()) << "far too long for a key";
}

TEST(MakerKey, SignatureLiesBesideTheDatabasesAddress)
{
    EXPECT_EQ(signatureDownloadAddress("http://s/published/baza_8.db"), "http://s/published/baza_8.db.sig");
    EXPECT_EQ(signatureDownloadAddress("http://s/baza_8.db?x=1#y"), "http://s/baza_8.db.sig?x=1#y");
    EXPECT_EQ(signatureDownloadAddress(recoveryDownloadAddress("http://s")), "http://s/baza_demo.db.sig");
}

// ---------------------------------------------------------------- pictures of an update

TEST(UpdatePictures, AddressLiesBesideTheDatabaseWithEveryNameEncoded)
{
    const struct {
        const char* database;
        const char* picture;
        const char* address;
    } cases[] = {
        {"http://s:8046/published/baza_12.db", "obrazy/znak01.png", "http://s:8046/published/obrazy/znak01.png"},
        {"http://s/published/nowa%20baza.db", "Zdjęcia/Skrzyżowanie 1.jpg",
         "http://s/published/Zdj%C4%99cia/Skrzy%C5%BCowanie%201.jpg"},
        // Characters that would end the path or start a query stay inside the name.
        {"http://s/published/b.db", "a#b/c?d%e.png", "http://s/published/a%23b/c%3Fd%25e.png"},
        {"http://s/p/b.db?wersja=12/x", "z.png", "http://s/p/z.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureDownloadAddress(QString::fromUtf8(c.database), QString::fromUtf8(c.picture)),
                  QString::fromUtf8(c.address))
            << c.picture;
}

TEST(UpdatePictures, MissingPicturesAreTheSafeOnesFoundInNoFolder)
{
    QTemporaryDir dir;
    const QString mine = dir.filePath("moje/");
    const QString shipped = dir.filePath("shipped/");
    writeFile(mine + "obrazy/jest.png", "x");
    writeFile(shipped + "obrazy/dostarczony.png", "x");
    QString ini = kSample;
    ini.replace("[1]\n", "[1]\np=obrazy/jest.png\n")
        .replace("[2]\n", "[2]\np=obrazy/dostarczony.png\n")
        .replace("[3]\n", "[3]\np=obrazy/nowy.png\n")
        .replace("[4]\n", "[4]\np=obrazy/nowy.png\n")  // named twice, fetched once
        .replace("[5]\n", "[5]\np=../../etc/passwd.png\n")
        .replace("[6]\n", "[6]\np=inny.jpg\n");
    ini.replace("p=\naa=", "aa=");  // the sample's empty picture keys would come first
    const QString database = writeDatabase(dir.filePath("baza.db"), ini);

    EXPECT_EQ(missingPictures(database, {mine, shipped}), (QStringList {"obrazy/nowy.png", "inny.jpg"}));
    EXPECT_EQ(missingPictures(database, {mine}),
              (QStringList {"obrazy/dostarczony.png", "obrazy/nowy.png", "inny.jpg"}));
    EXPECT_EQ(missingPictures(dir.filePath("brak.db"), {mine}), QStringList());
}

TEST(UpdatePictures, InstallWritesTheWholePictureBelowTheFolderOnly)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("dane/");
    const QString download = dir.filePath("tmp/obrazek_new");
    QDir().mkpath(folder);

    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "nowy obrazek";
    writeFile(download, png);
    EXPECT_TRUE(installDownloadedPicture(download, folder, "obrazy/znaki/a.png"));
    EXPECT_EQ(readFile(folder + "obrazy/znaki/a.png"), png);

    // What the maker's tools refuse is refused here too: another format under the
    // name, or more than the picture limit.
    for (const QByteArray& refused :
         {QByteArray("\xFF\xD8\xFF\xE0jpeg", 8), QByteArray("nowy obrazek"), png + QByteArray(3 * 1024 * 1024, 'x')}) {
        writeFile(download, refused);
        EXPECT_FALSE(installDownloadedPicture(download, folder, "obrazy/znaki/a.png"))
            << refused.left(12).toHex().toStdString();
    }

    // Nothing arrived: the picture already there stays.
    writeFile(download, "");
    EXPECT_FALSE(installDownloadedPicture(download, folder, "obrazy/znaki/a.png"));
    EXPECT_FALSE(installDownloadedPicture(dir.filePath("tmp/brak"), folder, "obrazy/znaki/a.png"));
    EXPECT_EQ(readFile(folder + "obrazy/znaki/a.png"), png);
    EXPECT_EQ(QDir(folder + "obrazy/znaki").entryList(QDir::Files | QDir::Hidden), QStringList {"a.png"});

    // A link inside the folder that leads out is not followed.
    const QString outside = dir.filePath("gdzie indziej/");
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, folder + "wyjscie"));
    ASSERT_TRUE(QFile::link(outside + "cel.png", folder + "link.png"));
    writeFile(download, png);
    EXPECT_FALSE(installDownloadedPicture(download, folder, "wyjscie/b.png"));
    EXPECT_FALSE(installDownloadedPicture(download, folder, "wyjscie/nowy/b.png"));
    EXPECT_FALSE(installDownloadedPicture(download, folder, "link.png"));
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// ---------------------------------------------------------------- notices

TEST(Notices, OnlyTheExactKeywordsAnnounceSomething)
{
    EXPECT_EQ(noticeForAnswer("UPSV"), Notice::NewProgram);
    EXPECT_EQ(noticeForAnswer("UPDB"), Notice::NewDatabase);
    for (const char* other : {"", "upsv", "UPSV\n", "UPSV\r\n", " UPDB", "UPDB ", "UPSVUPDB", "OK"})
        EXPECT_EQ(noticeForAnswer(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(Notices, TextsAndTipPoints)
{
    EXPECT_EQ(noticeDescription(Notice::NewProgram, "http://strona.example"),
              QString::fromUtf8("Dostępna jest nowa wersja programu Quizmaro 2012. \nOdwiedź stronę "
                                "http://strona.example i pobierz aktualną wersję. \n"));
    EXPECT_EQ(noticeDescription(Notice::NewDatabase, "http://strona.example"),
              QString::fromUtf8("Dostępna jest na serwerze nowa wersja bazy danych. \n"
                                "Dokonaj aktualizacji bazy pytań i bądź na bieżąco! \n"));
    // Two monitors side by side count as one wide desktop.
    EXPECT_EQ(noticeTipPoint(Notice::NewProgram, {3840, 1080}), QPoint(3640, 1010));
    EXPECT_EQ(noticeTipPoint(Notice::NewDatabase, {3840, 1080}), QPoint(3680, 1010));
    EXPECT_EQ(noticeTipPoint(Notice::NewDatabase, {1024, 768}), QPoint(864, 698));
}

}  // namespace
}  // namespace qm
