#include "tools/DatabaseTool.h"

#include "base/Ansi.h"
#include "base/NativePath.h"
#include "base/WorkingCopy.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <dirent.h>
#include <sys/stat.h>

namespace qm::tool {
namespace {

bool mentions(const QStringList& lines, const QString& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
}

// Runs the command line and keeps what it printed.
struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

ToolRun run(const QStringList& arguments)
{
    ToolRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = runDatabaseTool(arguments, out, err);
    out.flush();
    err.flush();
    return r;
}

// The names in a folder as the system has them (Qt would show other names).
std::set<QByteArray> namesIn(const QByteArray& folder)
{
    std::set<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(d)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        }
        ::closedir(d);
    }
    return names;
}

// Replaces (or, with a null value, removes) one key of one section of an INI text.
QString withKey(QString ini, const QString& section, const QString& key, const QString& value)
{
    const qsizetype header = ini.indexOf(QStringLiteral("[%1]\n").arg(section));
    EXPECT_GE(header, 0) << section.toStdString();
    const qsizetype next = ini.indexOf(QLatin1Char('['), header + 1);
    const qsizetype line = ini.indexOf(QLatin1Char('\n') + key + QLatin1Char('='), header);
    const QString replacement = value.isNull() ? QString() : key + QLatin1Char('=') + value + QLatin1Char('\n');
    if (line < 0 || (next >= 0 && line > next)) {
        const qsizetype bodyStart = ini.indexOf(QLatin1Char('\n'), header) + 1;
        return ini.insert(bodyStart, replacement);
    }
    const qsizetype end = ini.indexOf(QLatin1Char('\n'), line + 1) + 1;
    return ini.replace(line + 1, end - line - 1, replacement);
}

// A whole database (packing checks it) with Polish letters, typographic marks, a tab
// and a comment.
QString polishSource()
{
    QString ini = QStringLiteral("; komentarz\n") + test::sampleDatabaseIni(4);
    ini.replace(QStringLiteral("q=Pytanie numer 1: która odpowiedź jest właściwa?\na=Odpowiedź A do pytania 1\n"),
                QStringLiteral("q=Zażółć gęślą jaźń – „cytat” € ?\n\ta=z tabulatorem\t\n"));
    ini.replace(QStringLiteral("[2]\n"), QStringLiteral("uwagi=\n[2]\n"));
    return ini;
}
const QString kPolishSource = polishSource();

// Line numbers in sampleDatabaseIni: [config] is line 1 with nine keys after it,
// question 1 starts on line 11 and question 2 on line 18 (header, q, a, b, c, p, aa).
const QString kGood = test::sampleDatabaseIni(4);

void paintPicture(const QString& path, const char* format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, format));
}

// ---------------------------------------------------------------- source decoding

TEST(DatabaseToolSource, EncodingIsDetected)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool utf8;
        QString text;
    };
    const Case cases[] = {
        {"ASCII", "[config]\ndb_ver=1\n", false, "[config]\ndb_ver=1\n"},
        {"UTF-8 with Polish", kPolishSource.toUtf8(), true, kPolishSource},
        {"UTF-8 byte-order mark dropped", "\xEF\xBB\xBF[s]\nk=v\n", true, "[s]\nk=v\n"},
        {"Windows-1250 with Polish", encodeAnsi(kPolishSource), false, kPolishSource},
    };
    for (const Case& c : cases) {
        const DecodedSource d = decodeSource(c.bytes);
        EXPECT_TRUE(d.error.isEmpty()) << c.name;
        EXPECT_EQ(d.utf8, c.utf8) << c.name;
        EXPECT_EQ(d.text, c.text) << c.name;
    }
    EXPECT_FALSE(decodeSource("\xEF\xBB\xBFk=\xB9\n").error.isEmpty()) << "a byte-order mark promises UTF-8";
}

// ---------------------------------------------------------------- pack and unpack

TEST(DatabaseToolPack, BothEncodingsAndLineEndsGiveTheSameDatabase)
{
    const PackResult fromUtf8 = packSource(kPolishSource.toUtf8());
    ASSERT_TRUE(fromUtf8.ok()) << fromUtf8.errors.join('\n').toStdString();
    EXPECT_EQ(fromUtf8.packed, scramble(encodeAnsi(kPolishSource)));

    QString crlf = kPolishSource;
    crlf.replace("\n", "\r\n");
    for (const QByteArray& other :
         {encodeAnsi(kPolishSource), crlf.toUtf8(), encodeAnsi(crlf), "\xEF\xBB\xBF" + kPolishSource.toUtf8()}) {
        const PackResult r = packSource(other);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.packed, fromUtf8.packed);
    }
}

TEST(DatabaseToolPack, UnpackGivesTheProgramsWorkingCopyOrTheSource)
{
    const QByteArray packed = packSource(kPolishSource.toUtf8()).packed;
    QString crlf = kPolishSource;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(unpackDatabase(packed, false), encodeAnsi(crlf));
    EXPECT_EQ(unpackDatabase(packed, true), kPolishSource.toUtf8());

    // Exactly what the program writes at start-up.
    QTemporaryDir dir;
    const QString db = test::writeFile(dir.filePath("baza.db"), packed);
    WriteWorkingCopy(db, dir.filePath("e_database.dbx"));
    EXPECT_EQ(test::readFile(dir.filePath("e_database.dbx")), unpackDatabase(packed, false));
}

TEST(DatabaseToolPack, RefusesWhatCouldNotBeReadBackAndNamesTheLine)
{
    struct Case {
        const char* name;
        QByteArray source;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"Ctrl-Z ends the reading",
         "[s]\nk=v\nq=a\x1A"
         "b\n",
         3, "0x1A"},
        {"lone CR", "[s]\nk=a\rb\n", 2, "CR"},
        {"CR at the end of the file", "[s]\nk=v\r", 2, "CR"},
        {"character outside Windows-1250", "[s]\nk=v\n\nq=漢\n", 4, "U+6F22"},
        {"emoji outside Windows-1250", "[s]\nq=\xF0\x9F\x98\x80\n", 2, "U+1F600"},
        {"NUL byte", QByteArray("[s]\nk=a\0b\n", 10), 2, "U+0000"},
        {"other control character", "[s]\nk=\x01\n", 2, "U+0001"},
        {"DEL", "[s]\nk=\x7F\n", 2, "U+007F"},
        {"undefined Windows-1250 byte", "[s]\nk=\x98\n", 2, "U+0098"},
    };
    for (const Case& c : cases) {
        const PackResult r = packSource(c.source);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.packed.isEmpty()) << c.name;
        ASSERT_EQ(r.errors.size(), 1) << c.name << ": " << r.errors.join(" | ").toStdString();
        EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("wiersz %1:").arg(c.line)))
            << c.name << ": " << r.errors[0].toStdString();
        EXPECT_TRUE(r.errors[0].contains(QString::fromUtf8(c.mentions))) << c.name << ": " << r.errors[0].toStdString();
    }
    // Every problem is listed, not only the first.
    EXPECT_EQ(packSource("a\x01\nb\x02\nc\n\x03").errors.size(), 3);
}

// Packing runs the whole check: what the program would read other than it was
// written is refused, each problem named with its line of the source.
TEST(DatabaseToolPack, RefusesWhatTheProgramWouldReadOtherwise)
{
    ASSERT_TRUE(packSource(kGood.toUtf8()).ok());
    struct Case {
        const char* name;
        QString ini;
        const char* error;
    };
    // Question 2 has aa=b.
    const Case cases[] = {
        {"value the program would cut", withKey(kGood, "2", "uwagi", QString(2048, QLatin1Char('u'))),
         "wiersz 19: pytanie 2: wartość klucza „uwagi” ma 2048 znaków, a program odczyta tylko pierwsze 2047"},
        {"answer key never matched", withKey(kGood, "2", "aa", "cab"),
         "wiersz 24: pytanie 2: aa=„cab” nie jest kluczem odpowiedzi"},
        {"named answer missing", withKey(kGood, "2", "b", QString()),
         "wiersz 18: pytanie 2: brak klucza b (odpowiedzi B)"},
        {"named answer empty", withKey(kGood, "2", "b", ""),
         "wiersz 21: pytanie 2: aa=b wskazuje odpowiedź B, która jest pusta"},
        {"unknown key", withKey(kGood, "2", "obrazek", "znak.png"), "wiersz 19: pytanie 2: nieznany klucz „obrazek”"},
        {"wrapped line", QString(kGood).replace("b=Odpowiedź B do pytania 2\n", "b=Odpowiedź B\ndo pytania 2\n"),
         "wiersz 22: pytanie 2: wiersz bez „=”"},
    };
    for (const Case& c : cases) {
        const PackResult r = packSource(c.ini.toUtf8());
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.packed.isEmpty()) << c.name;
        EXPECT_TRUE(mentions(r.errors, QString::fromUtf8(c.error)))
            << c.name << ": " << r.errors.join(" | ").toStdString();
    }
}

TEST(DatabaseToolPack, WarningsDoNotRefuse)
{
    const PackResult r = packSource((kGood + "[notatki]\nautor=Jan\n").toUtf8());
    EXPECT_TRUE(r.ok()) << r.errors.join(" | ").toStdString();
    EXPECT_FALSE(r.packed.isEmpty());
    EXPECT_TRUE(mentions(r.warnings, "[notatki]")) << r.warnings.join(" | ").toStdString();
}

TEST(DatabaseToolPack, ForcePacksWithTheErrorsListed)
{
    const QString bad = withKey(kGood, "2", "aa", "cab");
    const PackResult forced = packSource(bad.toUtf8(), {true, QString()});
    EXPECT_FALSE(forced.ok());
    EXPECT_TRUE(mentions(forced.errors, "aa=„cab”"));
    EXPECT_EQ(forced.packed, scramble(encodeAnsi(bad)));
    EXPECT_FALSE(forced.installable);
    EXPECT_TRUE(packSource(withKey(kGood, "2", "odp", "b").toUtf8(), {true, QString()}).installable);
    // A character that cannot be stored leaves nothing faithful to write.
    EXPECT_TRUE(packSource(withKey(kGood, "2", "q", "\x01").toUtf8(), {true, QString()}).packed.isEmpty());
}

TEST(DatabaseToolPack, PicturesAreLookedForOnlyWhereTold)
{
    QTemporaryDir dir;
    paintPicture(dir.filePath("obrazki/znak.png"), "PNG");
    const QByteArray source = withKey(kGood, "3", "p", "znak.png").toUtf8();
    EXPECT_TRUE(packSource(source).ok());
    const PackResult missing = packSource(source, {false, dir.path()});
    EXPECT_TRUE(mentions(missing.errors, "pytanie 3: obrazek „znak.png” nie istnieje"))
        << missing.errors.join(" | ").toStdString();
    EXPECT_TRUE(missing.packed.isEmpty());
    EXPECT_TRUE(packSource(source, {false, dir.filePath("obrazki")}).ok());
}

// ---------------------------------------------------------------- check

class DatabaseToolCheck : public ::testing::Test {
protected:
    // Scrambles the INI text (without packing's own check) and checks it with the
    // pictures looked for in the temporary directory.
    CheckReport check(const QString& ini) { return checkDatabase(scramble(encodeAnsi(ini)), dir.path()); }
    void writePicture(const QString& name, const char* format)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        ASSERT_TRUE(image.save(dir.filePath(name), format));
    }

    QTemporaryDir dir;
    const QString good = test::sampleDatabaseIni(5);
};

TEST_F(DatabaseToolCheck, GoodDatabaseWithPicturesPasses)
{
    writePicture("obrazki/znak.png", "PNG");
    writePicture("obrazki/plac.jpg", "JPEG");
    writePicture("obrazki/schemat.bmp", "BMP");
    QString ini = withKey(good, "2", "p", "obrazki/znak.png");
    ini = withKey(ini, "7", "p", "obrazki/plac.jpg");
    ini = withKey(ini, "30", "p", "obrazki/schemat.bmp");
    const CheckReport r = check(ini);
    EXPECT_TRUE(r.ok()) << r.problems.join('\n').toStdString();
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join('\n').toStdString();
    EXPECT_EQ(r.questionCount, 30);
    EXPECT_EQ(r.databaseVersion, 7);
}

TEST_F(DatabaseToolCheck, ProblemsAreFoundAndNamed)
{
    test::writeFile(dir.filePath("zepsuty.png"), "to nie jest obrazek");
    struct Case {
        const char* name;
        QString ini;
        const char* mentions;
    };
    const Case cases[] = {
        {"db_ver 0", withKey(good, "config", "db_ver", "0"), "db_ver"},
        {"db_ver missing", withKey(good, "config", "db_ver", QString()), "db_ver"},
        {"group start missing", withKey(good, "config", "r_drogowy", QString()), "r_drogowy"},
        {"l_pytania not a number", withKey(good, "config", "l_pytania", "30x"), "l_pytania"},
        {"last group short", withKey(good, "config", "znaki", "29"), "Znaki drogowe"},
        {"middle group short", withKey(good, "config", "r_drogowy", "18"), "Pytania techniczne"},
        {"starts not ascending", withKey(good, "config", "e_praktyczny", "12"), "nie rosną"},
        {"upper-case answer key", withKey(good, "4", "aa", "AB"), "pytanie 4:"},
        {"unsorted answer key", withKey(good, "5", "aa", "ca"), "pytanie 5:"},
        {"answer key missing", withKey(good, "6", "aa", QString()), "pytanie 6:"},
        {"question text missing", withKey(good, "8", "q", QString()), "pytanie 8:"},
        {"question section missing", QString(good).replace("[9]\n", "[9x]\n"), "pytanie 9:"},
        {"picture missing", withKey(good, "3", "p", "obrazki/brak.png"), "obrazki/brak.png"},
        {"picture not decodable", withKey(good, "3", "p", "zepsuty.png"), "zepsuty.png"},
        {"advertisement missing", withKey(good, "config", "adscount", "2") + "[ad1]\ntext=x\n", "[ad2]"},
        {"answer key out of order", withKey(good, "5", "aa", "cab"), "aa=„cab”"},
        {"answer key empty", withKey(good, "5", "aa", ""), "pytanie 5: puste aa"},
        {"named answer empty", withKey(good, "5", "c", ""), "wskazuje odpowiedź C, która jest pusta"},
        {"named answer missing", withKey(good, "5", "c", QString()), "pytanie 5: brak klucza c"},
        {"value longer than the program reads", withKey(good, "5", "uwagi", QString(2100, 'u')), "pierwsze 2047"},
        {"unknown key", withKey(good, "5", "odpowiedz", "a"), "nieznany klucz „odpowiedz”"},
        {"line without =", QString(good).replace("c=Odpowiedź C do pytania 5\n", "c=Odpowiedź C\ndo pytania 5\n"),
         "pytanie 5: wiersz bez „=”"},
        {"duplicated section", good + "[5]\nq=x\n", "sekcja [5] powtórzona"},
        {"picture is a directory", withKey(good, "3", "p", "obrazki"), "nie jest zwykłym plikiem"},
        {"no final line end", good.chopped(1), "nie kończy się końcem wiersza"},
    };
    QDir().mkpath(dir.filePath("obrazki"));
    for (const Case& c : cases) {
        const CheckReport r = check(c.ini);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(mentions(r.problems, QString::fromUtf8(c.mentions)))
            << c.name << ": " << r.problems.join(" | ").toStdString();
    }
}

// Only what the update's own check refuses makes a database uninstallable; the
// rest is for the producer.
TEST_F(DatabaseToolCheck, TellsWhetherTheProgramWouldInstallIt)
{
    EXPECT_TRUE(check(good).installable);
    EXPECT_TRUE(check(withKey(good, "5", "odpowiedz", "a")).installable);
    EXPECT_TRUE(check(withKey(good, "3", "p", "brak.png")).installable);
    EXPECT_FALSE(check(withKey(good, "5", "aa", "cab")).installable);
    EXPECT_FALSE(check(good.chopped(1)).installable);
}

TEST_F(DatabaseToolCheck, NamesTheLine)
{
    // [config] and its nine keys are lines 1-10; question 1 starts on line 11.
    const CheckReport r = check(withKey(good, "1", "odpowiedz", "a"));
    ASSERT_EQ(r.problems.size(), 1) << r.problems.join(" | ").toStdString();
    EXPECT_EQ(r.problems[0], QStringLiteral("wiersz 12: pytanie 1: nieznany klucz „odpowiedz” — program go nie czyta"));
}

TEST_F(DatabaseToolCheck, PictureErrorsAreInPolish)
{
    test::writeFile(dir.filePath("zepsuty.png"), "to nie jest obrazek");
    test::writeFile(dir.filePath("obrazek.xyz"), "to nie jest obrazek");
    const CheckReport r = check(withKey(withKey(good, "3", "p", "zepsuty.png"), "4", "p", "obrazek.xyz"));
    ASSERT_EQ(r.problems.size(), 2) << r.problems.join(" | ").toStdString();
    // The image reader's own texts are English ("Unsupported image format").
    for (const QString& p : r.problems) {
        EXPECT_TRUE(p.endsWith(QStringLiteral("nie da się odczytać: nieobsługiwany format obrazka"))
                    || p.endsWith(QStringLiteral("nie da się odczytać: uszkodzone dane obrazka")))
            << p.toStdString();
    }
}

TEST_F(DatabaseToolCheck, WarningsDoNotFail)
{
    QString ini = withKey(good, "10", "q", "");
    ini += "[ad1]\ntext=nie pokazana\n";
    const CheckReport r = check(ini);
    EXPECT_TRUE(r.ok()) << r.problems.join('\n').toStdString();
    EXPECT_TRUE(mentions(r.warnings, "pytanie 10:"));
    EXPECT_TRUE(mentions(r.warnings, "[ad1]"));
}

TEST_F(DatabaseToolCheck, EmptyAndHugeCountsAreReportedBriefly)
{
    const CheckReport empty = checkDatabase(QByteArray(), dir.path());
    EXPECT_FALSE(empty.ok());
    EXPECT_TRUE(mentions(empty.problems, "pusta"));

    // A count far beyond the file is one problem, not a million lines.
    const CheckReport huge = check(withKey(good, "config", "l_pytania", "1000000"));
    EXPECT_FALSE(huge.ok());
    EXPECT_LT(huge.problems.size(), 10);
    EXPECT_TRUE(mentions(huge.problems, "1000000"));
}

// ---------------------------------------------------------------- command line

TEST(DatabaseToolCommandLine, WrongArgumentsShowUsage)
{
    const QStringList wrong[] = {
        {},
        {"bake", "a", "b"},
        {"pack", "a.ini"},
        {"pack", "a.ini", "b.db", "c"},
        {"unpack", "a.db"},
        {"check"},
        {"check", "a.db", "b"},
        {"check", "--verbose", "a.db"},
        {"pack", "--utf8", "a.ini", "b.db"},
        {"unpack", "--force", "a.db", "b.ini"},
        {"unpack", "--pictures", "obrazki", "a.db", "b.ini"},
        {"check", "--force", "a.db"},
        {"check", "a.db", "--pictures"},
        {"check", "--pictures", "a", "--pictures", "b", "a.db"},
    };
    for (const QStringList& args : wrong) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, kExitUsage) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Użycie:"))) << args.join(' ').toStdString();
    }
    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.code, kExitOk);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Użycie:")));
}

TEST(DatabaseToolCommandLine, MissingFilesFailWithAMessage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("nie-ma");
    for (const QStringList& args :
         {QStringList {"pack", missing, dir.filePath("b.db")}, QStringList {"unpack", missing, dir.filePath("b.ini")},
          QStringList {"check", missing}, QStringList {"check", dir.path()}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, kExitFailure) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nie można odczytać"))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("b.db")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b.ini")));
}

TEST(DatabaseToolCommandLine, PackUnpackCheckThroughFiles)
{
    QTemporaryDir dir;
    const QString source = test::writeFile(dir.filePath("baza.ini"), test::sampleDatabaseIni(4).toUtf8());
    const QString db = dir.filePath("baza.db");

    const ToolRun pack = run({"pack", source, db});
    ASSERT_EQ(pack.code, kExitOk) << pack.err.toStdString();
    const ToolRun check = run({"check", db});
    EXPECT_EQ(check.code, kExitOk) << check.out.toStdString();
    EXPECT_TRUE(check.out.endsWith(QStringLiteral("OK: 24 pytania, wersja bazy 7\n"))) << check.out.toStdString();
    EXPECT_TRUE(pack.out.contains(QStringLiteral("(UTF-8)"))) << pack.out.toStdString();

    const ToolRun unpack = run({"unpack", "--utf8", db, dir.filePath("wynik.ini")});
    ASSERT_EQ(unpack.code, kExitOk);
    EXPECT_EQ(test::readFile(dir.filePath("wynik.ini")), test::readFile(source));
    ASSERT_EQ(run({"unpack", db, dir.filePath("kopia.dbx")}).code, kExitOk);
    WriteWorkingCopy(db, dir.filePath("program.dbx"));
    EXPECT_EQ(test::readFile(dir.filePath("kopia.dbx")), test::readFile(dir.filePath("program.dbx")));
}

// Paths whose bytes are not UTF-8 (names in Windows-1250, as the command line hands
// them over) are the files they name: pack writes exactly that name, check and
// unpack read it, and the pictures beside such a database are found.
TEST(DatabaseToolCommandLine, PathsInAnyBytesNameTheirFiles)
{
    test::AnyNamesDir dir;
    const QByteArray root = dir.root();
    paintPicture(dir.filePath("zrodla/znaki/a1.png"), "PNG");
    const QByteArray sourceText = withKey(kGood, "3", "p", "znaki/a1.png").toUtf8();
    test::writeFile(dir.filePath("zrodla/baza.ini"), sourceText);
    const QByteArray folder = root + "\xC6wiczenia";
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("zrodla")).constData(), folder.constData()), 0);
    const QByteArray db = folder + "/baza\xB1.db";

    const ToolRun pack = run({"pack", decodePathBytes(folder + "/baza.ini"), decodePathBytes(db)});
    ASSERT_EQ(pack.code, kExitOk) << pack.err.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(db.constData(), &st), 0);
    EXPECT_EQ(
        st.st_mode & 0777, 0666u & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    // That one file beside the source, and nothing left over.
    EXPECT_EQ(namesIn(folder), (std::set<QByteArray> {"baza.ini", "baza\xB1.db", "znaki"}));

    const ToolRun check = run({"check", decodePathBytes(db)});
    EXPECT_EQ(check.code, kExitOk) << check.out.toStdString();

    const QByteArray unpacked = root + "wynik\xB1.ini";
    ASSERT_EQ(run({"unpack", "--utf8", decodePathBytes(db), decodePathBytes(unpacked)}).code, kExitOk);
    EXPECT_EQ(test::readFile(openablePath(unpacked)), sourceText);

    // Replacing such a file keeps its mode, as for any other name.
    ASSERT_EQ(::chmod(db.constData(), 0640), 0);
    ASSERT_EQ(run({"pack", decodePathBytes(folder + "/baza.ini"), decodePathBytes(db)}).code, kExitOk);
    ASSERT_EQ(::stat(db.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(DatabaseToolCommandLine, FailedRunsLeaveTheOutputAlone)
{
    QTemporaryDir dir;
    const QByteArray shipped = scramble("[config]\ndb_ver=1\n");
    const QString db = test::writeFile(dir.filePath("baza.db"), shipped);

    const QString bad = test::writeFile(dir.filePath("zly.ini"), "[config]\nq=a\rb\n");
    const ToolRun refused = run({"pack", bad, db});
    EXPECT_EQ(refused.code, kExitFailure);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("zly.ini: wiersz 2:"))) << refused.err.toStdString();
    EXPECT_EQ(test::readFile(db), shipped) << "a refused source must not replace the database";

    const QString good = test::writeFile(dir.filePath("dobry.ini"), kGood.toUtf8());
    const ToolRun noDir = run({"pack", good, dir.filePath("brak/baza.db")});
    EXPECT_EQ(noDir.code, kExitFailure);
    EXPECT_TRUE(noDir.err.contains(QStringLiteral("/brak” nie istnieje"))) << noDir.err.toStdString();

    const QString unusable = test::writeFile(dir.filePath("niepelny.ini"), withKey(kGood, "2", "aa", "cab").toUtf8());
    EXPECT_EQ(run({"pack", unusable, db}).code, kExitFailure);
    EXPECT_EQ(test::readFile(db), shipped) << "a source that fails the check must not replace the database";

    const ToolRun damaged = run({"check", db});
    EXPECT_EQ(damaged.code, kExitFailure);
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("błąd: "))) << damaged.out.toStdString();
}

TEST(DatabaseToolCommandLine, PackRefusesOnAnErrorAndForcePacksAnyway)
{
    QTemporaryDir dir;
    // Two errors: an answer key that can never match and an unknown key.
    const QString bad = withKey(withKey(kGood, "2", "aa", "cab"), "5", "odp", "a");
    const QString source = test::writeFile(dir.filePath("zla.ini"), bad.toUtf8());
    const QString db = dir.filePath("baza.db");

    const ToolRun refused = run({"pack", source, db});
    EXPECT_EQ(refused.code, kExitFailure);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("zla.ini: wiersz 24: pytanie 2: aa=„cab”")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.endsWith(QStringLiteral("Nie spakowano: 2 błędy.\n"))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(db));

    const ToolRun forced = run({"pack", "--force", source, db});
    EXPECT_EQ(forced.code, kExitOk) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains(QStringLiteral("pytanie 5: nieznany klucz „odp”"))) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.endsWith(QStringLiteral("Spakowano mimo błędów (--force): 2 błędy.\n"
                                                   "Program nie zainstaluje tej bazy przy aktualizacji.\n")))
        << forced.out.toStdString();
    EXPECT_EQ(test::readFile(db), scramble(encodeAnsi(bad)));
    const ToolRun check = run({"check", db});
    EXPECT_EQ(check.code, kExitFailure);
    EXPECT_TRUE(check.out.endsWith(QStringLiteral("Znaleziono 2 błędy i 0 ostrzeżeń: „%1”.\n"
                                                  "Program nie zainstaluje tej bazy przy aktualizacji.\n")
                                       .arg(db)))
        << check.out.toStdString();
}

// The tool's counts read as Polish does: 1 błąd, 2-4 błędy, 5 błędów, 22 błędy.
TEST(DatabaseToolCommandLine, CountsUsePolishPluralForms)
{
    QTemporaryDir dir;
    const auto withUnknownKeys = [](int count) {
        QString ini = kGood;
        for (int n = 1; n <= count; ++n)
            ini = withKey(ini, QString::number(n), "odp", "a");
        return ini;
    };
    struct Case {
        QString ini;
        const char* packed;  // the end of pack's message
        const char* checked;  // the end of check's summary
    };
    const Case cases[] = {
        {withUnknownKeys(1), "Nie spakowano: 1 błąd.\n", "Znaleziono 1 błąd i 0 ostrzeżeń"},
        {withUnknownKeys(3), "Nie spakowano: 3 błędy.\n", "Znaleziono 3 błędy i 0 ostrzeżeń"},
        {withUnknownKeys(5) + "[x]\n", "Nie spakowano: 5 błędów.\n", "Znaleziono 5 błędów i 1 ostrzeżenie"},
        {withUnknownKeys(12) + "[x]\n[y]\n", "Nie spakowano: 12 błędów.\n", "Znaleziono 12 błędów i 2 ostrzeżenia"},
        {withUnknownKeys(22), "Nie spakowano: 22 błędy.\n", "Znaleziono 22 błędy i 0 ostrzeżeń"},
    };
    for (const Case& c : cases) {
        const QString source = test::writeFile(dir.filePath("baza.ini"), c.ini.toUtf8());
        const ToolRun pack = run({"pack", source, dir.filePath("baza.db")});
        EXPECT_TRUE(pack.err.endsWith(QString::fromUtf8(c.packed))) << pack.err.toStdString();
        const QString db = test::writeFile(dir.filePath("wymuszona.db"), scramble(encodeAnsi(c.ini)));
        const ToolRun check = run({"check", db});
        EXPECT_TRUE(check.out.contains(QString::fromUtf8(c.checked))) << check.out.toStdString();
    }
    const QString db30 =
        test::writeFile(dir.filePath("30.db"), scramble(encodeAnsi(test::sampleDatabaseIni(5) + "[x]\n")));
    const ToolRun ok = run({"check", db30});
    EXPECT_TRUE(ok.out.endsWith(QStringLiteral("OK: 30 pytań, wersja bazy 7, 1 ostrzeżenie\n")))
        << ok.out.toStdString();
}

TEST(DatabaseToolCommandLine, PicturesAreLookedForWhereTold)
{
    QTemporaryDir dir;
    paintPicture(dir.filePath("obrazki/znaki/a1.png"), "PNG");
    const QString source =
        test::writeFile(dir.filePath("zrodla/baza.ini"), withKey(kGood, "3", "p", "znaki/a1.png").toUtf8());
    const QString db = dir.filePath("wynik/baza.db");
    QDir().mkpath(dir.filePath("wynik"));

    // Without --pictures, pack leaves pictures alone and check looks beside the database.
    ASSERT_EQ(run({"pack", source, db}).code, kExitOk);
    const ToolRun beside = run({"check", db});
    EXPECT_EQ(beside.code, kExitFailure);
    EXPECT_TRUE(beside.out.contains(QStringLiteral("obrazek „znaki/a1.png” nie istnieje"))) << beside.out.toStdString();

    const ToolRun there = run({"check", "--pictures", dir.filePath("obrazki"), db});
    EXPECT_EQ(there.code, kExitOk) << there.out.toStdString();
    EXPECT_EQ(run({"pack", "--pictures", dir.filePath("obrazki"), source, db}).code, kExitOk);
    EXPECT_EQ(run({"pack", "--pictures", dir.filePath("wynik"), source, db}).code, kExitFailure);

    for (const QString& notADir : {dir.filePath("brak"), source}) {
        const ToolRun r = run({"check", "--pictures", notADir, db});
        EXPECT_EQ(r.code, kExitFailure);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Katalog obrazków „%1”: ").arg(notADir))) << r.err.toStdString();
    }
}

// A pipe, a device or a directory is neither read nor replaced: reading a pipe
// would wait for a writer, and replacing a device node breaks the system.
TEST(DatabaseToolCommandLine, OnlyRegularFilesAreReadOrReplaced)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("potok");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto isFifo = [&] {
        struct stat st {};
        return ::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    const QString source = test::writeFile(dir.filePath("baza.ini"), kGood.toUtf8());
    const QString db = dir.filePath("baza.db");
    ASSERT_EQ(run({"pack", source, db}).code, kExitOk);
    const QString notRegular = QStringLiteral("to nie jest zwykły plik, lecz urządzenie, potok lub gniazdo");

    for (const QStringList& args : {QStringList {"unpack", db, fifo}, QStringList {"pack", source, fifo}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, kExitFailure) << args.join(' ').toStdString();
        EXPECT_EQ(
            r.err,
            QStringLiteral("Nie można zapisać pliku „%1”: %2 — narzędzie go nie zastąpi.\n").arg(fifo, notRegular));
        EXPECT_TRUE(isFifo()) << args.join(' ').toStdString();
    }
    const ToolRun toDir = run({"unpack", db, dir.path()});
    EXPECT_EQ(toDir.code, kExitFailure);
    EXPECT_TRUE(toDir.err.endsWith(QStringLiteral("to jest katalog, nie plik.\n"))) << toDir.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());

    for (const QString& input : {fifo, QStringLiteral("/dev/null")}) {
        for (const QStringList& args :
             {QStringList {"check", input}, QStringList {"unpack", input, dir.filePath("x.ini")},
              QStringList {"pack", input, dir.filePath("x.db")}}) {
            const ToolRun r = run(args);
            EXPECT_EQ(r.code, kExitFailure) << args.join(' ').toStdString();
            EXPECT_EQ(r.err, QStringLiteral("Nie można odczytać pliku „%1”: %2.\n").arg(input, notRegular));
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("x.ini")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.db")));
}

}  // namespace
}  // namespace qm::tool
