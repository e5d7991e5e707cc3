#include "tools/DatabaseTool.h"

#include "base/WorkingCopy.h"
#include "base/Ansi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace qm::tool {
namespace {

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

const QString kPolishSource = QStringLiteral(
    "; komentarz\n[config]\ndb_ver=3\n[1]\nq=Zażółć gęślą jaźń – „cytat” € ?\n\ta=z tabulatorem\t\nuwagi=\n");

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
    for (const QByteArray& other : {encodeAnsi(kPolishSource), crlf.toUtf8(), encodeAnsi(crlf), "\xEF\xBB\xBF" + kPolishSource.toUtf8()}) {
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
        {"Ctrl-Z ends the reading", "[s]\nk=v\nq=a\x1A" "b\n", 3, "0x1A"},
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
        EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("wiersz %1:").arg(c.line))) << c.name << ": " << r.errors[0].toStdString();
        EXPECT_TRUE(r.errors[0].contains(QString::fromUtf8(c.mentions))) << c.name << ": " << r.errors[0].toStdString();
    }
    // Every problem is listed, not only the first.
    EXPECT_EQ(packSource("a\x01\nb\x02\nc\n\x03").errors.size(), 3);
}

// ---------------------------------------------------------------- check

class DatabaseToolCheck : public ::testing::Test {
protected:
    // Packs the INI text into baza.db in the temporary directory and checks it.
    CheckReport check(const QString& ini)
    {
        const PackResult packed = packSource(ini.toUtf8());
        EXPECT_TRUE(packed.ok()) << packed.errors.join('\n').toStdString();
        return checkDatabase(packed.packed, dir.path());
    }
    static bool mentions(const QStringList& lines, const QString& text)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
    }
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
    };
    for (const Case& c : cases) {
        const CheckReport r = check(c.ini);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(mentions(r.problems, QString::fromUtf8(c.mentions))) << c.name << ": " << r.problems.join(" | ").toStdString();
    }
}

TEST_F(DatabaseToolCheck, WarningsDoNotFail)
{
    QString ini = withKey(good, "10", "aa", "");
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
    for (const QStringList& args : {QStringList {"pack", missing, dir.filePath("b.db")}, QStringList {"unpack", missing, dir.filePath("b.ini")},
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
    EXPECT_TRUE(check.out.endsWith(QStringLiteral("OK: 24 pytań, wersja bazy 7\n"))) << check.out.toStdString();

    const ToolRun unpack = run({"unpack", "--utf8", db, dir.filePath("wynik.ini")});
    ASSERT_EQ(unpack.code, kExitOk);
    EXPECT_EQ(test::readFile(dir.filePath("wynik.ini")), test::readFile(source));
    ASSERT_EQ(run({"unpack", db, dir.filePath("kopia.dbx")}).code, kExitOk);
    WriteWorkingCopy(db, dir.filePath("program.dbx"));
    EXPECT_EQ(test::readFile(dir.filePath("kopia.dbx")), test::readFile(dir.filePath("program.dbx")));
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

    const QString good = test::writeFile(dir.filePath("dobry.ini"), "[config]\n");
    EXPECT_EQ(run({"pack", good, dir.filePath("brak/baza.db")}).code, kExitFailure);

    const ToolRun damaged = run({"check", db});
    EXPECT_EQ(damaged.code, kExitFailure);
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("błąd: "))) << damaged.out.toStdString();
}

} // namespace
} // namespace qm::tool
