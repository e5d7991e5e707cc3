#include "base/IniFile.h"

#include "base/Ansi.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace qm {
namespace {

// A literal with NUL bytes inside, all of it.
template <size_t N>
QByteArray withNul(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

IniFile fromBytes(const QByteArray& bytes)
{
    return IniFile(bytes, IniFile::FromMemory {});
}

struct ReadCase {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;  // "<default>" when the default must come back
};

const QString kDefault = QStringLiteral("<default>");

class IniReadString : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadString, FromMemoryAndFromFile)
{
    const ReadCase& c = GetParam();
    const IniFile memory = fromBytes(c.file);
    EXPECT_EQ(memory.readString(c.section, c.key, kDefault), c.expected) << c.name;

    QTemporaryDir dir;
    const IniFile file(test::writeFile(dir.filePath("e_database.dbx"), c.file));
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.readString(c.section, c.key, kDefault), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ProfileRules, IniReadString,
    ::testing::Values(
        ReadCase {"plain", "[s]\nk=v\n", "s", "k", "v"},
        ReadCase {"section name any case", "[Config]\nk=v\n", "CONFIG", "k", "v"},
        ReadCase {"key name any case", "[s]\nDb_Ver=12\n", "s", "DB_VER", "12"},
        ReadCase {"value after the first equals sign", "[s]\nk=a=b=c\n", "s", "k", "a=b=c"},
        ReadCase {"blanks and tabs trimmed", "[s]\n  k \t=  \t v  v \t \n", "s", "k", "v  v"},
        ReadCase {"blanks in names", "[ moja sekcja ]\n moj klucz = x\n", "moja sekcja", "moj klucz", "x"},
        ReadCase {"double quotes removed", "[s]\nk=\"a b\"\n", "s", "k", "a b"},
        ReadCase {"single quotes removed", "[s]\nk='a b'\n", "s", "k", "a b"},
        ReadCase {"quotes after trimming", "[s]\nk=  \" a \"  \n", "s", "k", " a "},
        ReadCase {"only one pair removed", "[s]\nk=\"\"a\"\"\n", "s", "k", "\"a\""},
        ReadCase {"mismatched quotes kept", "[s]\nk=\"a'\n", "s", "k", "\"a'"},
        ReadCase {"opening quote only kept", "[s]\nk=\"a\n", "s", "k", "\"a"},
        ReadCase {"lone quote kept", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase {"quotes inside kept", "[s]\nk=a \"b\" c\n", "s", "k", "a \"b\" c"},
        ReadCase {"empty value is not missing", "[s]\nk=\n", "s", "k", ""},
        ReadCase {"blank value is empty", "[s]\nk=   \n", "s", "k", ""},
        ReadCase {"empty quoted value", "[s]\nk=\"\"\n", "s", "k", ""},
        ReadCase {"missing key", "[s]\nk=v\n", "s", "x", kDefault},
        ReadCase {"missing section", "[s]\nk=v\n", "t", "k", kDefault},
        ReadCase {"key of another section", "[s]\nk=v\n[t]\nj=w\n", "t", "k", kDefault},
        ReadCase {"empty file", "", "s", "k", kDefault},
        ReadCase {"key before any section", "k=v\n[s]\nj=w\n", "s", "k", kDefault},
        ReadCase {"duplicate key: first wins", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        ReadCase {"duplicate section: first wins", "[s]\nk=1\n[t]\nx=0\n[s]\nk=2\n", "s", "k", "1"},
        ReadCase {"duplicate section: second is not read", "[s]\nk=1\n[S]\nj=2\n", "s", "j", kDefault},
        ReadCase {"comment line skipped", "[s]\n;k=1\n  ; k=2\nk=3\n", "s", "k", "3"},
        ReadCase {"line without equals ignored", "[s]\njakiś tekst\nk=v\n", "s", "k", "v"},
        ReadCase {"CR LF line ends", "[s]\r\nk=v\r\nj=w\r\n", "s", "k", "v"},
        ReadCase {"CR LF value keeps no CR", "[s]\r\nk=v\r\n", "s", "k", "v"},
        ReadCase {"last line without line end", "[a]\nk=1\n[s]\nk=last", "s", "k", "last"},
        ReadCase {"header with blanks before", "  [s]  \nk=v\n", "s", "k", "v"},
        ReadCase {"Windows-1250 text", QByteArray("[s]\nk=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\n"), "s", "k",
                  QStringLiteral("Zażółć gęślą jaźń")},
        ReadCase {"Windows-1250 capitals", QByteArray("[s]\nk=\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\n"), "s", "k",
                  QStringLiteral("ĄĆĘŁŃÓŚŹŻ")},
        ReadCase {"Polish section name any case",
                  QByteArray("[\xA3\xF3"
                             "d\x9F]\nk=v\n"),
                  "łÓDŹ", "k", "v"},
        // The profile functions count vertical tab, form feed and 0x1A among the
        // blanks around a value, and a NUL byte ends the value.
        ReadCase {"vertical tab trimmed", "[s]\nk=v\v\n", "s", "k", "v"},
        ReadCase {"form feed trimmed", "[s]\nk=\fv\f\n", "s", "k", "v"},
        ReadCase {"0x1A trimmed", "[s]\nk=\x1Av \x1A\r\n", "s", "k", "v"},
        ReadCase {"mixed blanks trimmed", "[s]\nk= \t\v\f\x1A v w \x1A\f\v\t \n", "s", "k", "v w"},
        ReadCase {"blanks around names", "\v[\fs\x1A]\n\fk\v=v\n", "s", "k", "v"},
        ReadCase {"NUL ends the value", withNul("[s]\nk=abc\0def\n"), "s", "k", "abc"},
        ReadCase {"blanks before the NUL trimmed", withNul("[s]\nk= ab \0 cd\n"), "s", "k", "ab"},
        ReadCase {"quotes before the NUL removed", withNul("[s]\nk=\"ab\"\0x\"\n"), "s", "k", "ab"},
        ReadCase {"NUL first gives the empty text", withNul("[s]\nk=\0abc\nj=1\n"), "s", "k", ""},
        ReadCase {"line after a NUL read as usual", withNul("[s]\nk=\0abc\nj=1\n"), "s", "j", "1"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::to_string(info.index); });

TEST(IniFile, ValueCutAt2047Characters)
{
    const QByteArray exact(2047, 'x');
    const QByteArray longer = QByteArray(2047, 'y') + "TAIL";
    const IniFile ini = fromBytes("[s]\na=" + exact + "\nb=" + longer + "\n");
    EXPECT_EQ(ini.readString("s", "a", {}).size(), 2047);
    EXPECT_EQ(ini.readString("s", "b", {}), QString(QByteArray(2047, 'y')));
    // The cut counts characters of the file's code page, not UTF-16 units or bytes of UTF-8.
    const IniFile polish = fromBytes("[s]\nk=" + QByteArray(3000, '\xB9') + "\n");
    EXPECT_EQ(polish.readString("s", "k", {}), QString(2047, QChar(0x0105)));
}

TEST(IniFile, TenMegabyteLineIsCutWithoutTrouble)
{
    QTemporaryDir dir;
    const QByteArray huge = "[s]\nk=" + QByteArray(10 * 1024 * 1024, 'z') + "\nj=after\n";
    const IniFile file(test::writeFile(dir.filePath("big.ini"), huge));
    EXPECT_EQ(file.readString("s", "k", {}).size(), IniFile::kMaxValueLength);
    EXPECT_EQ(file.readString("s", "j", {}), "after");
    // A 10 MB section name or key name is no key at all.
    const IniFile names = fromBytes("[" + QByteArray(10 * 1024 * 1024, 'n') + "]\n" + QByteArray(10 * 1024 * 1024, 'k')
                                    + "=v\n[s]\nk=1\n");
    EXPECT_EQ(names.readString("s", "k", {}), "1");
    EXPECT_EQ(names.readInteger("s", "missing", -3), -3);
}

TEST(IniFile, BinaryGarbageNeverCrashes)
{
    QRandomGenerator rng(46);
    QByteArray garbage(256 * 1024, Qt::Uninitialized);
    for (char& c : garbage)
        c = static_cast<char>(rng.bounded(256));
    // A valid section after the garbage is still found.
    garbage += "\n[config]\ndb_ver=5\n";
    QTemporaryDir dir;
    const IniFile ini(test::writeFile(dir.filePath("garbage.dbx"), garbage));
    EXPECT_EQ(ini.readInteger("config", "db_ver", 0), 5);
    EXPECT_EQ(ini.readInteger("1", "q", 77), 77);
    ini.sectionNames();  // must not crash either
    EXPECT_FALSE(ini.sectionExists("nie ma"));
}

TEST(IniFile, MissingFileGivesDefaults)
{
    QTemporaryDir dir;
    const IniFile ini(dir.filePath("nie-ma.dbx"));
    EXPECT_FALSE(ini.isOpen());
    EXPECT_EQ(ini.readString("config", "x", "d"), "d");
    EXPECT_EQ(ini.readInteger("config", "l_pytania", 9), 9);
    EXPECT_FALSE(ini.sectionExists("config"));
    EXPECT_TRUE(ini.sectionNames().isEmpty());
}

TEST(IniFile, SectionsInAnyOrderAndAfterMisses)
{
    // Reads jump back and forth, with misses in between, over one object: the lazy
    // scan must find earlier sections again and later ones for the first time.
    const IniFile ini = fromBytes("[1]\nq=one\n[2]\nq=two\n[3]\nq=three\n[config]\nl_pytania=3\n");
    EXPECT_EQ(ini.readInteger("config", "l_pytania", 0), 3);
    EXPECT_EQ(ini.readString("1", "q", {}), "one");
    EXPECT_EQ(ini.readString("9", "q", "none"), "none");
    EXPECT_EQ(ini.readString("3", "q", {}), "three");
    EXPECT_EQ(ini.readString("2", "q", {}), "two");
    EXPECT_TRUE(ini.sectionExists("CONFIG"));
    EXPECT_FALSE(ini.sectionExists("4"));

    const IniFile fresh = fromBytes("[b]\nk=1\n[a]\nk=2\n[b]\nk=3\n");
    EXPECT_EQ(fresh.sectionNames(), (QStringList {"b", "a"}));
    EXPECT_EQ(fresh.readString("a", "k", {}), "2");
}

QByteArray numberedSections(int count, const char* prefix)
{
    QByteArray text = "[config]\nl_pytania=" + QByteArray::number(count) + "\n";
    for (int n = 1; n <= count; ++n)
        text += "[" + QByteArray::number(n) + "]\nq=" + prefix + QByteArray::number(n) + "\n";
    return text;
}

TEST(IniFile, LaterReadersOfTheSameFileAgreeWithTheFirst)
{
    // Readers of one file are independent: nothing one of them found may change
    // what another reads, whatever the order of the reads.
    QTemporaryDir dir;
    const QString path = test::writeFile(dir.filePath("e_database.dbx"), numberedSections(300, "p"));
    {
        const IniFile first(path);
        EXPECT_EQ(first.readString("150", "q", {}), "p150");
    }
    const IniFile second(path);
    EXPECT_EQ(second.readString("10", "q", {}), "p10");
    EXPECT_EQ(second.readString("150", "q", {}), "p150");
    EXPECT_EQ(second.readString("299", "q", {}), "p299");
    EXPECT_EQ(second.readString("301", "q", "brak"), "brak");
    const IniFile third(path);
    EXPECT_EQ(third.readString("300", "q", {}), "p300");
    EXPECT_EQ(third.readString("nie ma", "q", "brak"), "brak");
    EXPECT_EQ(third.sectionNames().size(), 301);
    EXPECT_EQ(third.readInteger("config", "l_pytania", 0), 300);
}

TEST(IniFile, IndexedFileServesLaterReadersAndLeavesDuplicatesAlone)
{
    // A reader that indexed the whole file and one that did not both take the first
    // of two sections with one name, and a missing section stays missing.
    QTemporaryDir dir;
    QByteArray text = numberedSections(200, "p");
    text += "[150]\nq=drugi\n";
    const QString path = test::writeFile(dir.filePath("e_database.dbx"), text);
    {
        const IniFile start(path);
        EXPECT_EQ(start.readInteger("config", "l_pytania", 0), 200);
        start.indexAll();
        EXPECT_EQ(start.readString("199", "q", {}), "p199");
    }
    const IniFile display(path);
    EXPECT_EQ(display.readString("150", "q", {}), "p150");
    EXPECT_EQ(display.readString("200", "q", {}), "p200");
    EXPECT_EQ(display.readString("201", "q", "brak"), "brak");
}

TEST(IniFile, RewrittenFileIsNotReadThroughOldPositions)
{
    // The same path rewritten at once with the same size: file times may not have
    // moved, so the positions found in the old content must be checked, not trusted.
    QTemporaryDir dir;
    const QString path = dir.filePath("e_database.dbx");
    const QByteArray before = "[1]\nq=aaaa\n[2]\nq=bbbb\n[3]\nq=cccc\n";
    const QByteArray after = "[3]\nq=CCCC\n[2]\nq=BB\n[1]\nq=AAAAAA\n";
    ASSERT_EQ(before.size(), after.size());
    test::writeFile(path, before);
    {
        const IniFile old(path);
        EXPECT_EQ(old.readString("3", "q", {}), "cccc");
        EXPECT_EQ(old.readString("2", "q", {}), "bbbb");
    }
    test::writeFile(path, after);
    const IniFile fresh(path);
    EXPECT_EQ(fresh.readString("3", "q", {}), "CCCC");
    EXPECT_EQ(fresh.readString("2", "q", {}), "BB");
    EXPECT_EQ(fresh.readString("1", "q", {}), "AAAAAA");

    // A section the old content lacked, after a reader had scanned it all.
    const QByteArray first = "[a]\nq=1\n[b]\nq=2\n";
    const QByteArray second = "[a]\nq=1\n[c]\nq=3\n";
    test::writeFile(path, first);
    {
        const IniFile old(path);
        EXPECT_EQ(old.readString("zzz", "q", "brak"), "brak");
    }
    test::writeFile(path, second);
    const IniFile now(path);
    EXPECT_EQ(now.readString("c", "q", "brak"), "3");
    EXPECT_EQ(now.readString("b", "q", "brak"), "brak");
    EXPECT_EQ(now.sectionNames(), (QStringList {"a", "c"}));
}

TEST(IniFile, FileChangedInPlaceIsNotReadThroughRememberedPositions)
{
    // A change made in place (through a writable mapping, or by a writer that keeps
    // the size) need not give the file another identity: a reader that opened it
    // before the change has the old identity and would take over the positions an
    // earlier reader remembered. Two headers of the same length swap their names.
    QTemporaryDir dir;
    const QString path =
        test::writeFile(dir.filePath("e_database.dbx"), "[12]\nq=dwanascie\n[21]\nq=dwadziescia jeden\n");
    {
        const IniFile first(path);
        first.indexAll();
    }
    const IniFile reader(path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(1));
        ASSERT_EQ(f.write("21"), 2);
        ASSERT_TRUE(f.seek(qsizetype(sizeof("[12]\nq=dwanascie\n[") - 1)));
        ASSERT_EQ(f.write("12"), 2);
    }
    EXPECT_EQ(reader.readString("12", "q", "brak"), "dwadziescia jeden");
    EXPECT_EQ(reader.readString("21", "q", "brak"), "dwanascie");
}

TEST(IniFile, NameOutsideTheCodePageMatchesNoSection)
{
    // Such a name cannot stand in the file; it must not meet the section whose name
    // lacks that character, nor one holding the byte 0x1A in its place.
    const IniFile ini = fromBytes("[a\x1A"
                                  "b]\nk=1\n[ab]\nk=2\n[s]\na\x1A"
                                  "b=3\nab=4\n");
    EXPECT_EQ(ini.readString(QStringLiteral("a中b"), "k", "brak"), "brak");
    EXPECT_EQ(ini.readString("s", QStringLiteral("a中b"), "brak"), "brak");
    EXPECT_EQ(ini.readString(QStringLiteral("ą中b"), "k", "brak"), "brak");
    EXPECT_EQ(ini.readString("ab", "k", "brak"), "2");
    EXPECT_EQ(ini.readString("s", "ab", "brak"), "4");
}

TEST(IniFile, CountsNumberedSectionsOnce)
{
    struct Case {
        const char* name;
        QByteArray file;
        qsizetype questions;  // prefix ""
        qsizetype ads;  // prefix "ad"
    };
    const Case cases[] = {
        {"none", "[config]\nl_pytania=3\n", 0, 0},
        {"plain", "[config]\n[1]\n[2]\n[3]\n[ad1]\n[ad2]\n", 3, 2},
        {"any case, blanks around", "[ 1 ]\n[AD1]\n[Ad2]\n", 1, 2},
        {"repeated and shuffled", "[3]\n[1]\n[3]\n[2]\n[1]\n[ad2]\n[ad2]\n", 3, 1},
        {"leading zero, sign, zero", "[01]\n[+2]\n[-3]\n[0]\n[ad01]\n[ad-1]\n[ad0]\n", 0, 0},
        {"not numbers", "[1a]\n[1 2]\n[ad]\n[ad1x]\n[x1]\n[12345678901234567890]\n", 0, 0},
        {"32-bit limit", "[2147483647]\n[2147483648]\n[ad2147483647]\n[ad9999999999]\n", 1, 1},
        {"header lines only", "[1]\nq=[2]\n  [3]\nx [4]\n", 2, 0},
    };
    for (const Case& c : cases) {
        const IniFile ini = fromBytes(c.file);
        EXPECT_EQ(ini.numberedSectionCount(""), c.questions) << c.name;
        EXPECT_EQ(ini.numberedSectionCount("ad"), c.ads) << c.name;
    }
    QTemporaryDir dir;
    EXPECT_EQ(IniFile(dir.filePath("nie-ma.dbx")).numberedSectionCount(""), 0);
}

TEST(IniFile, CountOfNumberedSectionsAgreesAcrossReaders)
{
    // The start-up counts on the reader that indexed the copy; another reader counts
    // the same, also when the file changed in place after it had found some of the
    // sections.
    QTemporaryDir dir;
    const QString path = test::writeFile(dir.filePath("e_database.dbx"), numberedSections(500, "p"));
    {
        const IniFile start(path);
        EXPECT_EQ(start.readInteger("config", "l_pytania", 0), 500);
        start.indexAll();
        EXPECT_EQ(start.numberedSectionCount(""), 500);
    }
    const IniFile later(path);
    EXPECT_EQ(later.readString("10", "q", {}), "p10");
    EXPECT_EQ(later.numberedSectionCount(""), 500);

    const IniFile changed(path);
    EXPECT_EQ(changed.readString("20", "q", {}), "p20");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qsizetype header = test::readFile(path).indexOf("[7]");
        ASSERT_TRUE(f.seek(header));
        ASSERT_EQ(f.write("[x]"), 3);
    }
    EXPECT_EQ(changed.numberedSectionCount(""), 499);
}

struct IntegerCase {
    const char* text;
    int expected;  // with the default -99
};

TEST(IniFile, ProfileIntegerForms)
{
    const IntegerCase cases[] = {
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"  12  ", 12},
        {"0", 0},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x", -99},  // "0x" alone is two characters: not hexadecimal, and not a number
        {"$", -99},
        {"0x0", 0},
        {"12abc", -99},
        {"abc", -99},
        {"", -99},
        {"1 2", -99},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", -99},
        {"-2147483649", -99},
        {"99999999999999", -99},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", INT_MAX},
        {"$100000000", -99},
        {"0x-1", -99},
        {"$+1", -99},
        {"1.5", -99},
        // After "$" or "0x" only hexadecimal digits: no second prefix, no blank.
        {"$0x10", -99},
        {"0x0x10", -99},
        {"0X0X10", -99},
        {"$$10", -99},
        {"$ 1", -99},
        {"0x 1F", -99},
        {"$1F ", 31},  // trailing blanks belong to the value's trimming, not to the number
        {"$1 F", -99},
        {"$G", -99},
        // Leading zeros do not count toward the eight digits of 32 bits.
        {"$000000001F", 31},
        {"0x00000001F", 31},
        {"$0000000000000000FFFFFFFF", -1},
        {"0x000000000", 0},
        {"$0000000100000000", -99},
        // A non-breaking space (0xA0 in Windows-1250) is no blank to the profile
        // functions: the value is no number.
        {"\xA0"
         "12\xA0",
         -99},
        {"\xA0"
         "12",
         -99},
        {"$1F\xA0", -99},
        // The ASCII blanks around a number stay allowed.
        {"\t12\r", 12},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(parseProfileInteger(QString::fromLatin1(c.text), -99), c.expected) << '"' << c.text << '"';
        // The same through a file, where the value is trimmed and unquoted first.
        const IniFile ini = fromBytes(QByteArray("[s]\nk=") + c.text + "\n");
        EXPECT_EQ(ini.readInteger("s", "k", -99), c.expected) << '"' << c.text << "\" from a file";
    }
    const IniFile missing = fromBytes("[s]\n");
    EXPECT_EQ(missing.readInteger("s", "k", 17), 17);
}

}  // namespace
}  // namespace qm
