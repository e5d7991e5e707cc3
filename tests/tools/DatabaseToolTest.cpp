/*
 * Exercises the database tool from its library calls up to its command line. It covers
 * decodeSource's encoding detection, packSource and unpackDatabase, and checkDatabase's problems
 * and warnings. It also covers runDatabaseTool's commands pack, unpack, check, diff, keygen, sign
 * and verify, with their output, exit codes and effects on files. Sources come from
 * test::sampleDatabaseIni edited with withKey, so expected messages can name fixed line numbers.
 * run() gathers both output streams into strings, and some tests use POSIX calls to see file
 * names, modes and file types as the system has them.
 */
#include "tools/DatabaseTool.h"

#include "base/Ansi.h"
#include "base/DatabaseSignature.h"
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

// True if any line contains text as a substring, so a test can look for one message without
// pinning the others or their order.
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

// The streams write into r.out and r.err; they are flushed before returning because a QTextStream
// buffers its writes and the strings could otherwise miss the tail.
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
    // readdir gives raw bytes, kept as they are; "." and ".." are skipped, and a folder that
    // cannot be opened yields an empty set.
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
    // The header is matched with its newline, so section "1" does not find "[10]"; a missing
    // section records a failure but the function goes on.
    const qsizetype header = ini.indexOf(QStringLiteral("[%1]\n").arg(section));
    EXPECT_GE(header, 0) << section.toStdString();
    // The next '[' after the header marks where this section's lines end.
    const qsizetype next = ini.indexOf(QLatin1Char('['), header + 1);
    // Searching for "\nkey=" makes the key start a line, so key "a" does not match the line
    // "aa=b", and key "b" does not match inside it.
    const qsizetype line = ini.indexOf(QLatin1Char('\n') + key + QLatin1Char('='), header);
    // A null value gives an empty replacement, which removes the line; an empty non-null value
    // keeps the key as "key=\n".
    const QString replacement = value.isNull() ? QString() : key + QLatin1Char('=') + value + QLatin1Char('\n');
    // The key is absent here, either not found or only in a later section: the new line is
    // inserted as the first line of the section's body. With a null value nothing is inserted and
    // the text stays as it was.
    if (line < 0 || (next >= 0 && line > next)) {
        const qsizetype bodyStart = ini.indexOf(QLatin1Char('\n'), header) + 1;
        return ini.insert(bodyStart, replacement);
    }
    // end is one past the key line's newline and the replacement starts after the newline before
    // the key, so withKey(kGood, "2", "aa", "cab") swaps the whole line "aa=b\n" for "aa=cab\n".
    const qsizetype end = ini.indexOf(QLatin1Char('\n'), line + 1) + 1;
    return ini.replace(line + 1, end - line - 1, replacement);
}

// A whole database (packing checks it) with Polish letters, typographic marks, a tab
// and a comment.
QString polishSource()
{
    // The comment line shifts each line of the sample down by one. If the searched text does not
    // match the sample's first question exactly, replace changes nothing and the Polish letters
    // are missing from the fixture.
    QString ini = QStringLiteral("; komentarz\n") + test::sampleDatabaseIni(4);
    ini.replace(QStringLiteral("q=Pytanie numer 1: która odpowiedź jest właściwa?\na=Odpowiedź A do pytania 1\n"),
                QStringLiteral("q=Zażółć gęślą jaźń – „cytat” € ?\n\ta=z tabulatorem\t\n"));
    // Placed before "[2]", the empty uwagi becomes the last line of question 1.
    ini.replace(QStringLiteral("[2]\n"), QStringLiteral("uwagi=\n[2]\n"));
    return ini;
}
const QString kPolishSource = polishSource();

// Line numbers in sampleDatabaseIni: [config] is line 1 with nine keys after it,
// question 1 starts on line 11 and question 2 on line 18 (header, q, a, b, c, p, aa).
const QString kGood = test::sampleDatabaseIni(4);

// ASSERT_TRUE inside a void helper only leaves the helper; the calling test carries on with the
// failure recorded.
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
    // Pure ASCII counts as not UTF-8, and a byte-order mark marks the file UTF-8 while being
    // dropped from the decoded text.
    const Case cases[] = {
        {"ASCII", "[config]\ndb_ver=1\n", false, "[config]\ndb_ver=1\n"},
        {"UTF-8 with Polish", kPolishSource.toUtf8(), true, kPolishSource},
        {"UTF-8 byte-order mark dropped", "\xEF\xBB\xBF[s]\nk=v\n", true, "[s]\nk=v\n"},
        {"Windows-1250 with Polish", encodeAnsi(kPolishSource), false, kPolishSource},
    };
    for (const Case& c : cases) {
        const DecodedSource d = decodeSource(c.bytes);
        EXPECT_FALSE(d.mixed()) << c.name;
        EXPECT_EQ(d.utf8, c.utf8) << c.name;
        EXPECT_EQ(d.text, c.text) << c.name;
    }
}

// The bytes of an INI text with the given lines (1-based) in Windows-1250 and the
// rest in UTF-8, or the other way round.
QByteArray mixedBytes(const QString& ini, const QList<int>& otherLines, bool utf8)
{
    QByteArray bytes;
    const QStringList lines = ini.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool inUtf8 = otherLines.contains(static_cast<int>(i + 1)) != utf8;
        bytes += inUtf8 ? lines[i].toUtf8() : encodeAnsi(lines[i]);
        if (i + 1 < lines.size())
            bytes += '\n';
    }
    return bytes;
}

// 1-based number of the line that starts with `start`.
int lineOf(const QString& ini, const QString& start)
{
    // Returns 0, after recording a failure, when no line starts with start.
    const QStringList lines = ini.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(start))
            return static_cast<int>(i + 1);
    }
    ADD_FAILURE() << start.toStdString();
    return 0;
}

// Lines saved in the other encoding are found and read in their own, each in its
// own line, whichever encoding the rest of the file has.
TEST(DatabaseToolSource, MixedEncodingsAreFoundLineByLine)
{
    const QString text = QStringLiteral("[s]\nk=Łódź\nl=prędkości\nm=ASCII\nn=żółw\no=źle\n");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool utf8;
        QList<LineRange> other;
    };
    const Case cases[] = {
        {"one Windows-1250 line in UTF-8", mixedBytes(text, {3}, true), true, {{3, 3}}},
        {"one UTF-8 line in Windows-1250", mixedBytes(text, {3}, false), false, {{3, 3}}},
        {"most lines decide", mixedBytes(text, {2, 3, 4, 5}, false), true, {{6, 6}}},
        {"runs apart", mixedBytes(text, {2, 5}, true), true, {{2, 2}, {5, 5}}},
        {"run over an ASCII line", mixedBytes(text + "p=źdźbło\n", {5, 6}, true), true, {{5, 6}}},
        {"byte-order mark makes UTF-8 the file's encoding",
         "\xEF\xBB\xBF" + mixedBytes(text, {2, 3, 5}, true),
         true,
         {{2, 5}}},
        // "Ół" in Windows-1250 is valid UTF-8 (U+04F3), a letter Windows-1250 has no place for.
        {"Windows-1250 that happens to be valid UTF-8", mixedBytes("[s]\nk=ÓŁ\nl=Ół\nm=ą\n", {}, false), false, {}},
    };
    for (const Case& c : cases) {
        const DecodedSource d = decodeSource(c.bytes);
        EXPECT_EQ(d.utf8, c.utf8) << c.name;
        ASSERT_EQ(d.otherEncoding.size(), c.other.size()) << c.name;
        for (qsizetype i = 0; i < c.other.size(); ++i) {
            EXPECT_EQ(d.otherEncoding[i].first, c.other[i].first) << c.name;
            EXPECT_EQ(d.otherEncoding[i].last, c.other[i].last) << c.name;
        }
    }
    // Bytes that are also valid UTF-8 are still read as Windows-1250 when that is the file's
    // encoding.
    const QString ansi = decodeSource(mixedBytes(QStringLiteral("[s]\nk=ÓŁ\nl=Ół\nm=ą\n"), {}, false)).text;
    EXPECT_EQ(ansi, QStringLiteral("[s]\nk=ÓŁ\nl=Ół\nm=ą\n"));
    // Lines in the other encoding are decoded in their own, so the text comes back whole either
    // way round.
    EXPECT_EQ(decodeSource(mixedBytes(text, {3}, true)).text, text);
    EXPECT_EQ(decodeSource(mixedBytes(text, {3}, false)).text, text);
}

// ---------------------------------------------------------------- pack and unpack

TEST(DatabaseToolPack, BothEncodingsAndLineEndsGiveTheSameDatabase)
{
    // Packing a UTF-8 source gives the scrambled Windows-1250 bytes of the same text with LF line
    // ends.
    const PackResult fromUtf8 = packSource(kPolishSource.toUtf8());
    ASSERT_TRUE(fromUtf8.ok()) << fromUtf8.errors.join('\n').toStdString();
    EXPECT_EQ(fromUtf8.packed, scramble(encodeAnsi(kPolishSource)));

    QString crlf = kPolishSource;
    crlf.replace("\n", "\r\n");
    // Windows-1250, CRLF in either encoding and a byte-order mark must all pack to the same bytes
    // as the plain UTF-8 source.
    for (const QByteArray& other :
         {encodeAnsi(kPolishSource), crlf.toUtf8(), encodeAnsi(crlf), "\xEF\xBB\xBF" + kPolishSource.toUtf8()}) {
        const PackResult r = packSource(other);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.packed, fromUtf8.packed);
    }
}

TEST(DatabaseToolPack, UnpackGivesTheProgramsWorkingCopyOrTheSource)
{
    // unpack with false gives Windows-1250 with CRLF; with true, the UTF-8 LF source, comment and
    // tab included.
    const QByteArray packed = packSource(kPolishSource.toUtf8()).packed;
    QString crlf = kPolishSource;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(unpackDatabase(packed, false), encodeAnsi(crlf));
    EXPECT_EQ(unpackDatabase(packed, true), kPolishSource.toUtf8());

    // Exactly what the program writes at start-up.
    QTemporaryDir dir;
    // WriteWorkingCopy is the program's own way from a packed file to its working copy; the tool's
    // unpack without UTF-8 must match it byte for byte.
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
    // Each case gives the 1-based line of its one error and a text the message must contain. The
    // Ctrl-Z literal is split so that \x1A is not read with the following b as one hex escape. The
    // NUL case passes its length, 10, because the literal would otherwise end at the \0.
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
        // Exactly one error per case, starting "wiersz N:" with its line.
        ASSERT_EQ(r.errors.size(), 1) << c.name << ": " << r.errors.join(" | ").toStdString();
        EXPECT_TRUE(r.errors[0].startsWith(QStringLiteral("wiersz %1:").arg(c.line)))
            << c.name << ": " << r.errors[0].toStdString();
        EXPECT_TRUE(r.errors[0].contains(QString::fromUtf8(c.mentions))) << c.name << ": " << r.errors[0].toStdString();
    }
    // Every problem is listed, not only the first.
    EXPECT_EQ(packSource("a\x01\nb\x02\nc\n\x03").errors.size(), 3);
}

// A line saved in Windows-1250 inside a UTF-8 source was reported at a correct
// line further up ("znak sterujący U+0081": the second byte of "Ł" read as
// Windows-1250), and UTF-8 lines in a Windows-1250 source were packed as
// "prÄ™dkoĹ›ci". Both are refused with the lines named; --force packs each line
// as read in its own encoding.
TEST(DatabaseToolPack, MixedEncodingsAreRefusedWithTheirLines)
{
    // Both questions get non-ASCII text, but only the later line, question 3's, is written in the
    // other encoding. The ASSERT keeps the genuine line above it, as the note above describes.
    QString ini = withKey(kGood, "1", "q", QStringLiteral("Łuk drogi: z jaką prędkością?"));
    ini = withKey(ini, "3", "q", QStringLiteral("Ile wynosi dopuszczalna prędkość?"));
    const int correct = lineOf(ini, QStringLiteral("q=Łuk"));
    const int pasted = lineOf(ini, QStringLiteral("q=Ile"));
    ASSERT_LT(correct, pasted);
    struct Case {
        const char* name;
        bool utf8;
        const char* error;
    };
    const Case cases[] = {
        {"Windows-1250 line in UTF-8", true, "tekst w Windows-1250, a reszta pliku jest w UTF-8"},
        {"UTF-8 line in Windows-1250", false, "tekst w UTF-8, a reszta pliku jest w Windows-1250"},
    };
    for (const Case& c : cases) {
        // The file is in the case's encoding except the pasted line.
        const QByteArray source = mixedBytes(ini, {pasted}, c.utf8);
        const PackResult refused = packSource(source);
        EXPECT_TRUE(refused.packed.isEmpty()) << c.name;
        ASSERT_EQ(refused.errors.size(), 1) << c.name << ": " << refused.errors.join(" | ").toStdString();
        EXPECT_TRUE(refused.errors[0].startsWith(QStringLiteral("wiersz %1: %2").arg(pasted).arg(c.error)))
            << c.name << ": " << refused.errors[0].toStdString();

        // The options are {force, pictures folder}, as elsewhere in this file. Forced, each line
        // is read in its own encoding, so the result is exactly the clean text packed, and the
        // mixed line is still listed as the one error.
        const PackResult forced = packSource(source, {true, QString()});
        EXPECT_EQ(forced.packed, scramble(encodeAnsi(ini))) << c.name;
        EXPECT_EQ(forced.errors.size(), 1) << c.name;
    }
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
    // A section that is neither [config] nor a question is only a warning.
    const PackResult r = packSource((kGood + "[notatki]\nautor=Jan\n").toUtf8());
    EXPECT_TRUE(r.ok()) << r.errors.join(" | ").toStdString();
    EXPECT_FALSE(r.packed.isEmpty());
    EXPECT_TRUE(mentions(r.warnings, "[notatki]")) << r.warnings.join(" | ").toStdString();
}

TEST(DatabaseToolPack, ForcePacksWithTheErrorsListed)
{
    // Forcing packs the text as it is, yet the never-matching answer key keeps it from being
    // installable.
    const QString bad = withKey(kGood, "2", "aa", "cab");
    const PackResult forced = packSource(bad.toUtf8(), {true, QString()});
    EXPECT_FALSE(forced.ok());
    EXPECT_TRUE(mentions(forced.errors, "aa=„cab”"));
    EXPECT_EQ(forced.packed, scramble(encodeAnsi(bad)));
    EXPECT_FALSE(forced.installable);
    // An unknown key is an error of the tool's check but not of the update's, so the forced file
    // stays installable.
    EXPECT_TRUE(packSource(withKey(kGood, "2", "odp", "b").toUtf8(), {true, QString()}).installable);
    // A character that cannot be stored leaves nothing faithful to write.
    EXPECT_TRUE(packSource(withKey(kGood, "2", "q", "\x01").toUtf8(), {true, QString()}).packed.isEmpty());
}

TEST(DatabaseToolPack, PicturesAreLookedForOnlyWhereTold)
{
    // Without a pictures folder nothing is looked up, so a named picture passes; with the
    // temporary root as folder, znak.png is not found there.
    QTemporaryDir dir;
    paintPicture(dir.filePath("obrazki/znak.png"), "PNG");
    const QByteArray source = withKey(kGood, "3", "p", "znak.png").toUtf8();
    EXPECT_TRUE(packSource(source).ok());
    const PackResult missing = packSource(source, {false, dir.path()});
    EXPECT_TRUE(mentions(missing.errors, "pytanie 3: obrazek „znak.png” nie istnieje"))
        << missing.errors.join(" | ").toStdString();
    EXPECT_TRUE(missing.packed.isEmpty());
    // Names are taken relative to the given folder, so znak.png is found inside obrazki.
    EXPECT_TRUE(packSource(source, {false, dir.filePath("obrazki")}).ok());
}

// ---------------------------------------------------------------- check

class DatabaseToolCheck : public ::testing::Test {
protected:
    // Scrambles the INI text (without packing's own check) and checks it with the
    // pictures looked for in the temporary directory.
    CheckReport check(const QString& ini) { return checkDatabase(scramble(encodeAnsi(ini)), dir.path()); }
    // Like paintPicture, but the name is relative to the fixture's temporary directory.
    void writePicture(const QString& name, const char* format)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        ASSERT_TRUE(image.save(dir.filePath(name), format));
    }

    QTemporaryDir dir;
    // Thirty questions, five in each group, db_ver 7.
    const QString good = test::sampleDatabaseIni(5);
};

TEST_F(DatabaseToolCheck, GoodDatabaseWithPicturesPasses)
{
    // One picture each in PNG, JPEG and BMP, each under its format's extension.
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
    // A picture name with plain text inside, for the undecodable case.
    test::writeFile(dir.filePath("zepsuty.png"), "to nie jest obrazek");
    struct Case {
        const char* name;
        QString ini;
        const char* mentions;
    };
    // The group cases move one start key: znaki=29 leaves the last group two questions,
    // r_drogowy=18 shortens the group before it, and e_praktyczny=12 breaks the ascending order.
    // Both adscount cases declare two advertisements and add only [ad1].
    const Case cases[] = {
        {"db_ver 0", withKey(good, "config", "db_ver", "0"), "db_ver"},
        {"db_ver missing", withKey(good, "config", "db_ver", QString()), "db_ver"},
        {"group start missing", withKey(good, "config", "r_drogowy", QString()), "r_drogowy"},
        {"l_pytania not a number", withKey(good, "config", "l_pytania", "30x"), "l_pytania"},
        {"more questions claimed than held", withKey(good, "config", "l_pytania", "31"),
         "wiersz 3: [config] l_pytania=31, a sekcji pytań jest 30 — program uzna bazę za uszkodzoną"},
        {"more advertisements claimed than held", withKey(good, "config", "adscount", "2") + "[ad1]\ntext=x\n",
         "[config] adscount=2, a sekcji reklam jest 1"},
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
        {"picture is a directory", withKey(good, "3", "p", "obrazki.png"), "nie jest zwykłym plikiem"},
        {"no final line end", good.chopped(1), "nie kończy się końcem wiersza"},
    };
    // Made before the loop: obrazki for the picture names, and a directory named obrazki.png for
    // the "picture is a directory" case.
    QDir().mkpath(dir.filePath("obrazki"));
    QDir().mkpath(dir.filePath("obrazki.png"));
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
    // Only the never-matching key and the missing final line end make a file uninstallable; an
    // unknown key or a missing picture do not.
    EXPECT_TRUE(check(good).installable);
    EXPECT_TRUE(check(withKey(good, "5", "odpowiedz", "a")).installable);
    EXPECT_TRUE(check(withKey(good, "3", "p", "brak.png")).installable);
    EXPECT_FALSE(check(withKey(good, "5", "aa", "cab")).installable);
    EXPECT_FALSE(check(good.chopped(1)).installable);
}

// A database packed from a Windows-1250 source with UTF-8 lines in it (by an
// older tool) passed the check, and learners read "prędkoĹ›ci".
TEST_F(DatabaseToolCheck, Utf8LinesPackedAsWindows1250AreNamed)
{
    const QString ini = withKey(good, "4", "q", QStringLiteral("Z jaką prędkością?"));
    const int line = lineOf(ini, QStringLiteral("q=Z jaką"));
    // The file is Windows-1250 except one UTF-8 line, scrambled directly so no packing step
    // refuses it; the one problem shows the word as the program would display it.
    const CheckReport r = checkDatabase(scramble(mixedBytes(ini, {line}, false)), dir.path());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.problems,
              QStringList {QStringLiteral("wiersz %1: tekst w UTF-8 zapisany jako Windows-1250 — program "
                                          "pokaże „jakÄ…” zamiast „jaką”")
                               .arg(line)});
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
    // Each starts as its format does, so only the decoder finds the fault.
    test::writeFile(dir.filePath("zepsuty.png"), "\x89PNG\r\n\x1A\nto nie jest obrazek");
    test::writeFile(dir.filePath("zepsuty.gif"), "GIF89a to nie jest obrazek");
    const CheckReport r = check(withKey(withKey(good, "3", "p", "zepsuty.png"), "4", "p", "zepsuty.gif"));
    // Exactly two problems, one per broken file, with Polish text in place of the image reader's
    // English.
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
    // An empty question text and an advertisement section beyond adscount=0 only warn.
    QString ini = withKey(good, "10", "q", "");
    ini += "[ad1]\ntext=nie pokazana\n";
    const CheckReport r = check(ini);
    EXPECT_TRUE(r.ok()) << r.problems.join('\n').toStdString();
    EXPECT_TRUE(mentions(r.warnings, "pytanie 10:"));
    EXPECT_TRUE(mentions(r.warnings, "[ad1]"));
}

TEST_F(DatabaseToolCheck, EmptyAndHugeCountsAreReportedBriefly)
{
    // Empty input is a problem calling the database empty.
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

// What did not fit is named first, then the commands' syntax (the descriptions
// only with --help).
TEST(DatabaseToolCommandLine, WrongArgumentsAreNamedBeforeTheShortUsage)
{
    struct Case {
        QStringList arguments;
        const char* named;  // the first line of the error output; empty: none
    };
    // An empty named means the usage comes first, as for no arguments. Options belong to commands:
    // --utf8 to unpack, --force to pack, and --pictures to pack and check, with exactly one
    // folder.
    const Case cases[] = {
        {{}, ""},
        {{"bake", "a", "b"}, "Nieznany argument: bake"},
        {{"check", "--bogus", "a.db"}, "Nieznany argument: --bogus"},
        {{"check", "--verbose", "a.db"}, "Nieznany argument: --verbose"},
        {{"pack", "a.ini"}, "Za mało argumentów polecenia pack."},
        {{"pack", "a.ini", "b.db", "c"}, "Nieznany argument: c"},
        {{"unpack", "a.db"}, "Za mało argumentów polecenia unpack."},
        {{"check"}, "Za mało argumentów polecenia check."},
        {{"check", "a.db", "b"}, "Nieznany argument: b"},
        {{"pack", "--utf8", "a.ini", "b.db"}, "Polecenie pack nie przyjmuje opcji --utf8."},
        {{"unpack", "--force", "a.db", "b.ini"}, "Polecenie unpack nie przyjmuje opcji --force."},
        {{"unpack", "--pictures", "obrazki", "a.db", "b.ini"}, "Polecenie unpack nie przyjmuje opcji --pictures."},
        {{"check", "--force", "a.db"}, "Polecenie check nie przyjmuje opcji --force."},
        {{"check", "a.db", "--pictures"}, "Opcja --pictures wymaga jednego katalogu."},
        {{"check", "--pictures", "a", "--pictures", "b", "a.db"}, "Opcja --pictures wymaga jednego katalogu."},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.arguments);
        const std::string args = c.arguments.join(' ').toStdString();
        // Every wrong use exits with kExitUsage and prints the short usage to the error stream.
        // That usage has each command's syntax but not the descriptions that only --help prints.
        EXPECT_EQ(r.code, kExitUsage) << args;
        const QString named = QString::fromUtf8(c.named);
        EXPECT_TRUE(
            r.err.startsWith(named.isEmpty() ? QStringLiteral("Użycie:\n") : named + QStringLiteral("\nUżycie:\n")))
            << args << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("  quizmaro-db check [--pictures KATALOG] BAZA.db\n"))) << args;
        EXPECT_FALSE(r.err.contains(QStringLiteral("rozpakowuje"))) << args << ": the short usage has no descriptions";
    }
    // --help is not an error: it exits with kExitOk and prints the usage on the standard output.
    const ToolRun help = run({"--help"});
    EXPECT_EQ(help.code, kExitOk);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Użycie:\n")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("rozpakowuje")));
}

// A source given where a database belongs is named as such, instead of the
// nonsense its unscrambled text would give.
TEST(DatabaseToolCommandLine, SourceWhereADatabaseBelongsIsNamed)
{
    QTemporaryDir dir;
    const QString source = test::writeFile(dir.filePath("baza.ini"), kGood.toUtf8());
    // A source with a byte-order mark, a comment, leading spaces and a header in other letter case
    // must still be recognised as a source.
    const QString commented = test::writeFile(dir.filePath("bom.ini"), "\xEF\xBB\xBF; baza\n  [Config] \ndb_ver=1\n");
    for (const QString& path : {source, commented}) {
        // Both check and unpack stop with one message on the error stream and nothing on the
        // output, and unpack creates nothing.
        for (const QStringList& args : {QStringList {"check", path}, QStringList {"unpack", path, dir.filePath("x")}}) {
            const ToolRun r = run(args);
            EXPECT_EQ(r.code, kExitFailure) << args.join(' ').toStdString();
            EXPECT_EQ(r.out, QString()) << args.join(' ').toStdString();
            EXPECT_EQ(r.err,
                      QStringLiteral("„%1”: to jest plik źródłowy, nie baza: użyj pack (quizmaro-db pack %1 "
                                     "WYNIK.db).\n")
                          .arg(path))
                << args.join(' ').toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
    // A scrambled database is not taken for a source.
    EXPECT_FALSE(isSourceText(scramble(encodeAnsi(kGood))));
}

// Pictures missing beside the packed file most often live elsewhere: check says
// once where it looked and how to point it there.
TEST(DatabaseToolCommandLine, MissingPicturesSuggestPicturesOnce)
{
    QTemporaryDir dir;
    QString ini = kGood;
    for (int n = 1; n <= 3; ++n)
        ini = withKey(ini, QString::number(n), "p", QStringLiteral("znaki/a%1.png").arg(n));
    // The database sits in wynik while its three pictures sit in obrazki, so a check beside the
    // database misses all of them.
    const QString db = test::writeDatabase(dir.filePath("wynik/baza.db"), ini);
    for (int n = 1; n <= 3; ++n)
        paintPicture(dir.filePath(QStringLiteral("obrazki/znaki/a%1.png").arg(n)), "PNG");

    const ToolRun beside = run({"check", db});
    EXPECT_EQ(beside.code, kExitFailure);
    const QString hint = QStringLiteral("Obrazków szukano obok bazy, w „%1”; jeśli leżą gdzie indziej, podaj ich "
                                        "katalog: quizmaro-db check --pictures KATALOG %2\n")
                             .arg(dir.filePath("wynik"), db);
    EXPECT_TRUE(beside.out.endsWith(hint)) << beside.out.toStdString();
    // One hint for the three missing pictures, not one per picture.
    EXPECT_EQ(beside.out.count(QStringLiteral("--pictures")), 1);

    EXPECT_EQ(run({"check", "--pictures", dir.filePath("obrazki"), db}).code, kExitOk);
    const ToolRun wrongDir = run({"check", "--pictures", dir.filePath("wynik"), db});
    EXPECT_EQ(wrongDir.code, kExitFailure);
    // Once a folder has been given, the hint is left out even though pictures are missing.
    EXPECT_FALSE(wrongDir.out.contains(QStringLiteral("Obrazków szukano"))) << "the folder was given";
}

TEST(DatabaseToolCommandLine, MissingFilesFailWithAMessage)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("nie-ma");
    // Each read fails with a message: a missing path for every command, and a directory given to
    // check.
    for (const QStringList& args :
         {QStringList {"pack", missing, dir.filePath("b.db")}, QStringList {"unpack", missing, dir.filePath("b.ini")},
          QStringList {"check", missing}, QStringList {"check", dir.path()}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, kExitFailure) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nie można odczytać"))) << r.err.toStdString();
    }
    // A failed read writes no output file.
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
    // 24 questions from sampleDatabaseIni(4) at version 7; pack names the source's detected
    // encoding.
    EXPECT_TRUE(check.out.endsWith(QStringLiteral("OK: 24 pytania, wersja bazy 7\n"))) << check.out.toStdString();
    EXPECT_TRUE(pack.out.contains(QStringLiteral("(UTF-8)"))) << pack.out.toStdString();

    const ToolRun unpack = run({"unpack", "--utf8", db, dir.filePath("wynik.ini")});
    ASSERT_EQ(unpack.code, kExitOk);
    // unpack --utf8 gives back the very bytes of the UTF-8 source.
    EXPECT_EQ(test::readFile(dir.filePath("wynik.ini")), test::readFile(source));
    ASSERT_EQ(run({"unpack", db, dir.filePath("kopia.dbx")}).code, kExitOk);
    WriteWorkingCopy(db, dir.filePath("program.dbx"));
    // Without --utf8, unpack writes the same bytes as the program's working copy.
    EXPECT_EQ(test::readFile(dir.filePath("kopia.dbx")), test::readFile(dir.filePath("program.dbx")));
}

// Paths whose bytes are not UTF-8 (names in Windows-1250, as the command line hands
// them over) are the files they name: pack writes exactly that name, check and
// unpack read it, and the pictures beside such a database are found.
TEST(DatabaseToolCommandLine, PathsInAnyBytesNameTheirFiles)
{
    // The files are written under a UTF-8 name first; the folder then gets a name in raw bytes
    // through ::rename.
    test::AnyNamesDir dir;
    const QByteArray root = dir.root();
    paintPicture(dir.filePath("zrodla/znaki/a1.png"), "PNG");
    const QByteArray sourceText = withKey(kGood, "3", "p", "znaki/a1.png").toUtf8();
    test::writeFile(dir.filePath("zrodla/baza.ini"), sourceText);
    const QByteArray folder = root + "\xC6wiczenia";
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("zrodla")).constData(), folder.constData()), 0);
    const QByteArray db = folder + "/baza\xB1.db";

    // decodePathBytes turns raw path bytes into the QString the tool receives as an argument.
    const ToolRun pack = run({"pack", decodePathBytes(folder + "/baza.ini"), decodePathBytes(db)});
    ASSERT_EQ(pack.code, kExitOk) << pack.err.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(db.constData(), &st), 0);
    // A new file gets 0666 less the umask. umask can only be read by setting it, so the lambda
    // sets 0 and restores the old mask at once.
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
    // openablePath gives a path Qt can open for those bytes.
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
    // A scrambled file holding only db_ver, readable as a database but failing the check.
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
    // A missing output folder fails with a message naming it.
    EXPECT_TRUE(noDir.err.contains(QStringLiteral("/brak” nie istnieje"))) << noDir.err.toStdString();

    const QString unusable = test::writeFile(dir.filePath("niepelny.ini"), withKey(kGood, "2", "aa", "cab").toUtf8());
    EXPECT_EQ(run({"pack", unusable, db}).code, kExitFailure);
    EXPECT_EQ(test::readFile(db), shipped) << "a source that fails the check must not replace the database";

    // The file written at the start fails check, with its problems marked "błąd: " on the output.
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

    // Refused: each error is prefixed with the source file's name and its line, the count comes
    // last, and no database file is made.
    const ToolRun refused = run({"pack", source, db});
    EXPECT_EQ(refused.code, kExitFailure);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("zla.ini: wiersz 24: pytanie 2: aa=„cab”")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.endsWith(QStringLiteral("Nie spakowano: 2 błędy.\n"))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(db));

    // --force exits with kExitOk but still lists the errors on the error stream. The output ends
    // with a summary and the install warning, and the file holds exactly the scrambled
    // Windows-1250 text.
    const ToolRun forced = run({"pack", "--force", source, db});
    EXPECT_EQ(forced.code, kExitOk) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains(QStringLiteral("pytanie 5: nieznany klucz „odp”"))) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.endsWith(QStringLiteral("Spakowano mimo błędów (--force): 2 błędy.\n"
                                                   "Program nie zainstaluje tej bazy przy aktualizacji.\n")))
        << forced.out.toStdString();
    EXPECT_EQ(test::readFile(db), scramble(encodeAnsi(bad)));
    // Checking the forced file finds the same two errors.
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
    // Adds the unknown key odp to questions 1..count, one error each; each extra section added to
    // the cases below is one warning.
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
    // Polish plurals: 2–4 take błędy except 12–14, 5 and up take błędów, and 22 takes błędy again
    // since it ends in 2.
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
        // pack refuses these sources, so check reads the scrambled text written directly.
        const QString db = test::writeFile(dir.filePath("wymuszona.db"), scramble(encodeAnsi(c.ini)));
        const ToolRun check = run({"check", db});
        EXPECT_TRUE(check.out.contains(QString::fromUtf8(c.checked))) << check.out.toStdString();
    }
    // A 30-question database whose only flaw is one extra section passes with the warning counted.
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
    // The output folder must exist for pack to write into it.
    QDir().mkpath(dir.filePath("wynik"));

    // Without --pictures, pack leaves pictures alone and check looks beside the database.
    ASSERT_EQ(run({"pack", source, db}).code, kExitOk);
    // pack without --pictures does not look at pictures, and check with no folder looks beside the
    // database in wynik, where the picture is not.
    const ToolRun beside = run({"check", db});
    EXPECT_EQ(beside.code, kExitFailure);
    EXPECT_TRUE(beside.out.contains(QStringLiteral("obrazek „znaki/a1.png” nie istnieje"))) << beside.out.toStdString();

    const ToolRun there = run({"check", "--pictures", dir.filePath("obrazki"), db});
    EXPECT_EQ(there.code, kExitOk) << there.out.toStdString();
    EXPECT_EQ(run({"pack", "--pictures", dir.filePath("obrazki"), source, db}).code, kExitOk);
    // The name is relative to the folder given, so pack fails with wynik, which lacks
    // znaki/a1.png.
    EXPECT_EQ(run({"pack", "--pictures", dir.filePath("wynik"), source, db}).code, kExitFailure);

    // A missing path and a regular file are both refused as the pictures folder, on the error
    // stream.
    for (const QString& notADir : {dir.filePath("brak"), source}) {
        const ToolRun r = run({"check", "--pictures", notADir, db});
        EXPECT_EQ(r.code, kExitFailure);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Katalog obrazków „%1”: ").arg(notADir))) << r.err.toStdString();
    }
}

// What the update cannot bring to a learner is an error of pack and check, each
// with the picture rule's reason: the server would refuse it or the program skip it.
TEST(DatabaseToolCommandLine, PicturesTheUpdateCannotDeliverAreErrors)
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath("obrazki");
    paintPicture(pictures + "/duzy.png", "PNG");
    {
        QFile big(pictures + "/duzy.png");
        ASSERT_TRUE(big.resize(12268339));  // 11.7 MB; the decoder ignores what follows the picture
    }
    paintPicture(pictures + "/jpeg.png", "JPEG");
    paintPicture(dir.filePath("x.png"), "PNG");
    const QString absolute = dir.filePath("abs/path.png");
    paintPicture(absolute, "PNG");
    paintPicture(pictures + "/dobry.png", "PNG");
    // Questions 1–4 each break one picture rule and question 5 breaks none, so four errors and no
    // mention of dobry.png.
    QString ini = withKey(kGood, "1", "p", "duzy.png");
    ini = withKey(ini, "2", "p", "jpeg.png");
    ini = withKey(ini, "3", "p", absolute);
    ini = withKey(ini, "4", "p", "../x.png");
    ini = withKey(ini, "5", "p", "dobry.png");
    const QString source = test::writeFile(dir.filePath("baza.ini"), ini.toUtf8());
    const QString db = dir.filePath("baza.db");
    const QString reasons[] = {
        QStringLiteral("pytanie 1: obrazek „duzy.png” ma 11,7 MB, a program pobiera obrazki do 2 MB (aktualizacja go "
                       "nie dostarczy)"),
        QStringLiteral("pytanie 2: obrazek „jpeg.png” jest w formacie JPEG, a ma rozszerzenie „.png”"),
        QStringLiteral("pytanie 3: obrazek „%1” ma ścieżkę bezwzględną").arg(absolute),
        QStringLiteral("pytanie 4: obrazek „../x.png” wychodzi poza folder bazy („..”)"),
    };

    const ToolRun pack = run({"pack", "--pictures", pictures, source, db});
    EXPECT_EQ(pack.code, kExitFailure);
    EXPECT_TRUE(pack.err.endsWith(QStringLiteral("Nie spakowano: 4 błędy.\n"))) << pack.err.toStdString();
    EXPECT_FALSE(QFile::exists(db));
    // Forced packing lets check see the same four reasons.
    ASSERT_EQ(run({"pack", "--force", "--pictures", pictures, source, db}).code, kExitOk);
    const ToolRun check = run({"check", "--pictures", pictures, db});
    EXPECT_EQ(check.code, kExitFailure);
    for (const QString& reason : reasons) {
        EXPECT_TRUE(pack.err.contains(reason)) << pack.err.toStdString();
        EXPECT_TRUE(check.out.contains(reason)) << check.out.toStdString();
    }
    EXPECT_FALSE(check.out.contains("dobry.png")) << check.out.toStdString();

    // A name is judged without the files, so pack says it even without --pictures.
    const ToolRun names = run({"pack", source, db});
    EXPECT_EQ(names.code, kExitFailure);
    EXPECT_TRUE(names.err.contains(reasons[3])) << names.err.toStdString();
    EXPECT_FALSE(names.err.contains("duzy.png")) << names.err.toStdString();
}

TEST(DatabaseToolCommandLine, DiffPrintsTheChangesAndWritesTheNote)
{
    QTemporaryDir dir;
    const QString published = test::writeDatabase(dir.filePath("baza_7.db"), kGood);
    // Published at db_ver 7; the source raises it to 8 and edits answer B of question 2.
    const QString edited = withKey(withKey(kGood, "config", "db_ver", "8"), "2", "b", QStringLiteral("Poprawiona"));
    const QString source = test::writeFile(dir.filePath("nowa.ini"), edited.toUtf8());
    const QString note = dir.filePath("baza_8.db.note");

    // --note writes the drafted note, in UTF-8, to the given file, and the output ends saying
    // where.
    const ToolRun r = run({"diff", "--note", note, published, source});
    EXPECT_EQ(r.code, kExitOk) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Zmienione pytania (1):\n  pytanie 2: odpowiedź B\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Szkic notatki zapisano w „%1”.\n").arg(note))) << r.out.toStdString();
    EXPECT_EQ(QString::fromUtf8(test::readFile(note)),
              QStringLiteral("Nowa baza pytań w wersji 8.\nPoprawione pytania: 1.\n"));

    // A missing second file fails with a read error on the error stream.
    const ToolRun missing = run({"diff", published, dir.filePath("brak.db")});
    EXPECT_EQ(missing.code, kExitFailure);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("Nie można odczytać pliku"))) << missing.err.toStdString();
}

// ---------------------------------------------------------------- signatures

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Keeps only the owner, group and other flags for comparison.
QFileDevice::Permissions permissionsOf(const QString& path)
{
    // The "user" flags repeat the owner's for the owner running the test.
    return QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST(DatabaseToolSignatures, KeygenWritesAPairAndNeverReplacesIt)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("podpis.key");
    const QString pub = dir.filePath("podpis.pub");
    // keygen --key writes the secret key at that path and the public key beside it, with .pub in
    // place of .key. The secret is owner-only, and the public key is readable by everyone.
    const ToolRun made = run({"keygen", "--key", secret});
    ASSERT_EQ(made.code, kExitOk) << made.err.toStdString();
    EXPECT_EQ(permissionsOf(secret), kOwnerOnly);
    EXPECT_EQ(permissionsOf(pub), kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The output names the public key's id and the file name klucz_producenta.pub.
    EXPECT_TRUE(made.out.contains(publicKeyId(test::readFile(pub)))) << made.out.toStdString();
    EXPECT_TRUE(made.out.contains(QStringLiteral("„klucz_producenta.pub”"))) << made.out.toStdString();

    const QByteArray secretBytes = test::readFile(secret);
    const QByteArray publicBytes = test::readFile(pub);
    // A second run over an existing pair fails and leaves both files as they were.
    const ToolRun again = run({"keygen", "--key", secret});
    EXPECT_EQ(again.code, kExitFailure);
    EXPECT_TRUE(again.err.startsWith(QStringLiteral("Plik „%1” już istnieje").arg(secret))) << again.err.toStdString();
    EXPECT_EQ(test::readFile(secret), secretBytes);
    EXPECT_EQ(test::readFile(pub), publicBytes);

    // Half a pair left behind still stops it, and the other half is not written.
    const QString lone = test::writeFile(dir.filePath("drugi.pub"), "stary klucz\n");
    EXPECT_EQ(run({"keygen", "--key", dir.filePath("drugi.key")}).code, kExitFailure);
    EXPECT_FALSE(QFile::exists(dir.filePath("drugi.key")));
    EXPECT_EQ(test::readFile(lone), "stary klucz\n");
}

// Without --key the secret key goes into the user's configuration, in a folder
// only the user can enter.
TEST(DatabaseToolSignatures, TheDefaultKeyLivesInTheUsersConfiguration)
{
    QTemporaryDir dir;
    // XDG_CONFIG_HOME points at the temporary folder so the default key lands there. It is
    // restored right after the two runs, and unset when it had not been set, since qputenv with a
    // null value leaves it set but empty.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const ToolRun made = run({"keygen"});
    QTemporaryDir work;
    const QString db = test::writeDatabase(work.filePath("baza.db"), kGood);
    const ToolRun sign = run({"sign", db});
    qputenv("XDG_CONFIG_HOME", saved);
    if (saved.isNull())
        qunsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(made.code, kExitOk) << made.err.toStdString();
    // The default pair lives in quizmaro-db under that folder, which only its owner can enter.
    const QString folder = dir.filePath("quizmaro-db");
    EXPECT_EQ(permissionsOf(folder), kOwnerOnly | QFileDevice::ExeOwner);
    EXPECT_EQ(permissionsOf(folder + "/podpis.key"), kOwnerOnly);
    EXPECT_EQ(sign.code, kExitOk) << sign.err.toStdString();
    EXPECT_EQ(run({"verify", db, folder + "/podpis.pub"}).code, kExitOk);
}

TEST(DatabaseToolSignatures, SignThenVerifyAsTheProgramWill)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("podpis.key");
    ASSERT_EQ(run({"keygen", "--key", secret}).code, kExitOk);
    ASSERT_EQ(run({"keygen", "--key", dir.filePath("obcy.key")}).code, kExitOk);
    const QString db = test::writeDatabase(dir.filePath("baza_8.db"), kGood);
    const QString pub = dir.filePath("podpis.pub");

    // sign writes the signature beside the database, named db + ".sig".
    const ToolRun sign = run({"sign", "--key", secret, db});
    ASSERT_EQ(sign.code, kExitOk) << sign.err.toStdString();
    EXPECT_EQ(sign.out, QStringLiteral("Podpisano „%1”: „%1.sig”.\n").arg(db));
    EXPECT_EQ(sign.err, QString());
    const ToolRun good = run({"verify", db, pub});
    EXPECT_EQ(good.code, kExitOk) << good.err.toStdString();
    EXPECT_EQ(
        good.out,
        QStringLiteral("Podpis prawidłowy: „%1” podpisano kluczem %2.\n").arg(db, publicKeyId(test::readFile(pub))));

    // A public key from another pair is told apart from a changed file.
    const ToolRun otherKey = run({"verify", db, dir.filePath("obcy.pub")});
    EXPECT_EQ(otherKey.code, kExitFailure);
    EXPECT_TRUE(otherKey.err.contains(QStringLiteral("bazę podpisano innym kluczem"))) << otherKey.err.toStdString();

    QByteArray forged = test::readFile(db);
    // Flips the lowest bit of byte 10 so the database no longer matches its signature.
    forged[10] = static_cast<char>(forged[10] ^ 1);
    test::writeFile(db, forged);
    const ToolRun changed = run({"verify", db, pub});
    EXPECT_EQ(changed.code, kExitFailure);
    EXPECT_EQ(changed.err,
              QStringLiteral("„%1”: podpis nie zgadza się z bazą: plik zmieniono po podpisaniu albo podpis jest "
                             "podrobiony.\n")
                  .arg(db));

    // Without the .sig file, verify reports the database as unsigned.
    QFile::remove(db + ".sig");
    const ToolRun unsignedDb = run({"verify", db, pub});
    EXPECT_EQ(unsignedDb.code, kExitFailure);
    EXPECT_EQ(unsignedDb.err, QStringLiteral("„%1”: baza nie ma podpisu.\n").arg(db));
}

TEST(DatabaseToolSignatures, SignRefusesWhatIsNotADatabaseOrNotAKey)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath("podpis.key");
    ASSERT_EQ(run({"keygen", "--key", secret}).code, kExitOk);
    const QString source = test::writeFile(dir.filePath("baza.ini"), kGood.toUtf8());
    // A source is refused before any signature is written.
    const ToolRun fromSource = run({"sign", "--key", secret, source});
    EXPECT_EQ(fromSource.code, kExitFailure);
    EXPECT_TRUE(fromSource.err.contains(QStringLiteral("to jest plik źródłowy, nie baza")))
        << fromSource.err.toStdString();
    EXPECT_FALSE(QFile::exists(source + ".sig"));

    const QString db = test::writeDatabase(dir.filePath("baza.db"), kGood);
    // A public key given as --key is refused with "Nie podpisano:" and no .sig.
    const ToolRun publicKey = run({"sign", "--key", dir.filePath("podpis.pub"), db});
    EXPECT_EQ(publicKey.code, kExitFailure);
    EXPECT_TRUE(publicKey.err.startsWith(QStringLiteral("Nie podpisano:"))) << publicKey.err.toStdString();
    EXPECT_FALSE(QFile::exists(db + ".sig"));

    // A key others can read still signs, with a warning; a database the program
    // would refuse is signed with a reminder.
    QFile::setPermissions(secret, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString broken = test::writeDatabase(dir.filePath("zla.db"), withKey(kGood, "2", "aa", "cab"));
    // With the key readable by group and others, sign still signs but warns first on the error
    // stream, and a database that fails the update's check gets the reminder at the end of the
    // output.
    const ToolRun warned = run({"sign", "--key", secret, broken});
    EXPECT_EQ(warned.code, kExitOk);
    EXPECT_TRUE(warned.err.startsWith(QStringLiteral("ostrzeżenie: klucz prywatny"))) << warned.err.toStdString();
    EXPECT_TRUE(warned.out.endsWith(QStringLiteral("Uwaga: Program nie zainstaluje tej bazy przy aktualizacji.\n")))
        << warned.out.toStdString();
}

// A pipe, a device or a directory is neither read nor replaced: reading a pipe
// would wait for a writer, and replacing a device node breaks the system.
TEST(DatabaseToolCommandLine, OnlyRegularFilesAreReadOrReplaced)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("potok");
    // A named pipe made with mkfifo. isFifo uses lstat to see the node itself and checks, after
    // each run, that it is still a pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto isFifo = [&] {
        struct stat st {};
        return ::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    };
    const QString source = test::writeFile(dir.filePath("baza.ini"), kGood.toUtf8());
    const QString db = dir.filePath("baza.db");
    ASSERT_EQ(run({"pack", source, db}).code, kExitOk);
    const QString notRegular = QStringLiteral("to nie jest zwykły plik, lecz urządzenie, potok lub gniazdo");

    // Writing to the pipe is refused with the same message from unpack and pack, and the pipe
    // stays in place.
    for (const QStringList& args : {QStringList {"unpack", db, fifo}, QStringList {"pack", source, fifo}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.code, kExitFailure) << args.join(' ').toStdString();
        EXPECT_EQ(
            r.err,
            QStringLiteral("Nie można zapisać pliku „%1”: %2 — narzędzie go nie zastąpi.\n").arg(fifo, notRegular));
        EXPECT_TRUE(isFifo()) << args.join(' ').toStdString();
    }
    // A directory as output is refused and stays a directory.
    const ToolRun toDir = run({"unpack", db, dir.path()});
    EXPECT_EQ(toDir.code, kExitFailure);
    EXPECT_TRUE(toDir.err.endsWith(QStringLiteral("to jest katalog, nie plik.\n"))) << toDir.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());

    // A pipe and /dev/null as input are refused before reading, so check, unpack and pack return
    // instead of waiting, and no output file appears.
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
