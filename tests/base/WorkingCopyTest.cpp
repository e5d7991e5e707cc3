#include "base/WorkingCopy.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

constexpr unsigned char O1 = kScrambleOffset1;
constexpr unsigned char O2 = kScrambleOffset2;

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(static_cast<unsigned char>(v)));
    return out;
}

// The reading rules written out byte by byte, independent of the program's
// block-wise implementation: text-mode read (CR skipped, first 0x1A ends the
// input), alternating offsets, text-mode write (LF stored as CR LF).
QByteArray referenceCopy(const QByteArray& source)
{
    QByteArray out;
    bool odd = false;
    for (char ch : source) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x0D)
            continue;
        if (c == 0x1A)
            break;
        const auto plain = static_cast<unsigned char>(c - (odd ? O2 : O1));
        odd = !odd;
        if (plain == 0x0A)
            out.append('\r');
        out.append(static_cast<char>(plain));
    }
    return out;
}

QByteArray copyThroughFiles(const QByteArray& source)
{
    QTemporaryDir dir;
    const QString src = test::writeFile(dir.filePath("baza.db"), source);
    const QString dst = dir.filePath("e_database.dbx");
    EXPECT_TRUE(WriteWorkingCopy(src, dst));
    return test::readFile(dst);
}

struct ByteRuleCase {
    const char* name;
    QByteArray source;
    QByteArray expected;
};

class WorkingCopyByteRules : public ::testing::TestWithParam<ByteRuleCase> {};

TEST_P(WorkingCopyByteRules, FileAndMemoryGiveTheSameCopy)
{
    const ByteRuleCase& c = GetParam();
    EXPECT_EQ(copyThroughFiles(c.source), c.expected) << "file: " << c.name;
    EXPECT_EQ(unscrambleToWorkingCopy(c.source), c.expected) << "memory: " << c.name;
    EXPECT_EQ(referenceCopy(c.source), c.expected) << "reference: " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WorkingCopyByteRules,
    ::testing::Values(
        ByteRuleCase {"empty file gives empty copy", QByteArray(), QByteArray()},
        ByteRuleCase {"offsets alternate", bytes({'A' + O1, 'B' + O2, 'C' + O1, 'D' + O2}), "ABCD"},
        // The skipped CR does not use up an offset: 'B' is still taken with the second one.
        ByteRuleCase {"CR skipped without advancing", bytes({'A' + O1, 0x0D, 'B' + O2, 0x0D, 0x0D, 'C' + O1}), "ABC"},
        ByteRuleCase {"first 0x1A ends the input", bytes({'A' + O1, 0x1A, 'B' + O2, 'C' + O1}), "A"},
        ByteRuleCase {"0x1A first gives empty copy", bytes({0x1A, 'A' + O1}), QByteArray()},
        ByteRuleCase {"only the first 0x1A counts", bytes({'A' + O1, 'B' + O2, 0x1A, 0x1A}), "AB"},
        ByteRuleCase {"LF written as CR LF", bytes({0x0A + O1, 'x' + O2, 0x0A + O1}), "\r\nx\r\n"},
        ByteRuleCase {"byte equal to the offset gives 0", bytes({O1, O2}), bytes({0x00, 0x00})},
        ByteRuleCase {"byte one below the offset gives 0xFF", bytes({O1 - 1, O2 - 1}), bytes({0xFF, 0xFF})},
        ByteRuleCase {"byte 0 wraps", bytes({0x00, 0x00}), bytes({256 - O1, 256 - O2})},
        ByteRuleCase {"no byte after the last one", bytes({'z' + O1}), "z"}),
    [](const ::testing::TestParamInfo<ByteRuleCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST(WorkingCopy, ReplacesAnEarlierLongerCopy)
{
    QTemporaryDir dir;
    const QString src = test::writeFile(dir.filePath("baza.db"), scramble("[config]\n"));
    const QString dst = test::writeFile(dir.filePath("e_database.dbx"), QByteArray(1000, 'x'));
    EXPECT_TRUE(WriteWorkingCopy(src, dst));
    EXPECT_EQ(test::readFile(dst), QByteArray("[config]\r\n"));
}

TEST(WorkingCopy, OldCopyIsReplacedNotWrittenThrough)
{
    // An old copy left read-only in the temporary folder, or a link in the copy's
    // place: the new copy is a new file, and nothing is written through the link.
    QTemporaryDir dir;
    const QString src = test::writeFile(dir.filePath("baza.db"), scramble("[config]\n"));
    const QString other = test::writeFile(dir.filePath("inny-plik"), "nie ruszać");
    const QString dst = dir.filePath("e_database.dbx");
    ASSERT_TRUE(QFile::link(other, dst));
    EXPECT_TRUE(WriteWorkingCopy(src, dst));
    EXPECT_EQ(test::readFile(other), "nie ruszać");
    EXPECT_FALSE(QFileInfo(dst).isSymLink());
    EXPECT_EQ(test::readFile(dst), QByteArray("[config]\r\n"));

    ASSERT_TRUE(QFile::remove(dst));
    test::writeFile(dst, "kopia z poprzedniego uruchomienia");
    ASSERT_TRUE(QFile::setPermissions(dst, QFileDevice::ReadOwner));
    EXPECT_TRUE(WriteWorkingCopy(src, dst));
    EXPECT_EQ(test::readFile(dst), QByteArray("[config]\r\n"));
}

TEST(WorkingCopy, CopyThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    const QString src = test::writeFile(dir.filePath("baza.db"), scramble("[config]\n"));
    EXPECT_FALSE(WriteWorkingCopy(src, dir.filePath("brak-katalogu/e_database.dbx")));
    EXPECT_FALSE(QFile::exists(dir.filePath("brak-katalogu/e_database.dbx")));
    EXPECT_FALSE(WriteWorkingCopy(src, QString()));
    // A folder in the copy's place cannot be replaced; it is left alone.
    const QString folder = dir.filePath("jest-katalogiem");
    test::writeFile(folder + "/plik", "x");
    EXPECT_FALSE(WriteWorkingCopy(src, folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(test::readFile(folder + "/plik"), "x");
}

// A scrambled file of `size` bytes without reading or writing them (sparse).
QString sizedFile(const QString& path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
        ADD_FAILURE() << "cannot make " << path.toStdString();
    return path;
}

TEST(WorkingCopy, OnlyARegularFileWithinTheSizeIsCopied)
{
    QTemporaryDir dir;
    const QString regular = test::writeFile(dir.filePath("baza.db"), scramble("[config]\n"));
    const QString fifo = dir.filePath("kolejka");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = dir.filePath("zerwany-link");
    ASSERT_TRUE(QFile::link(dir.filePath("nie-ma"), dangling));
    const QString linked = dir.filePath("link-do-bazy");
    ASSERT_TRUE(QFile::link(regular, linked));

    struct Case {
        const char* name;
        QString path;
        DatabaseFileKind kind;
    };
    const Case cases[] = {
        {"regular file", regular, DatabaseFileKind::Regular},
        {"link to a regular file", linked, DatabaseFileKind::Regular},
        {"empty file", test::writeFile(dir.filePath("pusta.db"), QByteArray()), DatabaseFileKind::Regular},
        {"one byte over the limit", sizedFile(dir.filePath("za-duza.db"), kMaxDatabaseBytes + 1),
         DatabaseFileKind::TooLarge},
        {"missing", dir.filePath("nie-ma.db"), DatabaseFileKind::Missing},
        {"empty path", QString(), DatabaseFileKind::Missing},
        {"folder", dir.path(), DatabaseFileKind::Missing},
        {"FIFO", fifo, DatabaseFileKind::Missing},
        {"endless device", "/dev/zero", DatabaseFileKind::Missing},
        {"empty device", "/dev/null", DatabaseFileKind::Missing},
        {"dangling link", dangling, DatabaseFileKind::Missing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyDatabaseFile(c.path), c.kind) << c.name;
        // An old copy must not survive a failed one either.
        const QString dst = test::writeFile(dir.filePath("e_database.dbx"), "stara kopia");
        EXPECT_EQ(WriteWorkingCopy(c.path, dst), c.kind == DatabaseFileKind::Regular) << c.name;
        if (c.kind != DatabaseFileKind::Regular)
            EXPECT_FALSE(QFileInfo::exists(dst)) << c.name;
        else
            EXPECT_NE(test::readFile(dst), "stara kopia") << c.name;
    }
    EXPECT_EQ(classifyDatabaseFile(sizedFile(dir.filePath("limit.db"), kMaxDatabaseBytes)), DatabaseFileKind::Regular);
}

TEST(WorkingCopy, SeveralMegabytesMatchTheByteRulesAcrossBlocks)
{
    // Random bytes with plenty of CRs and LFs, so that skipped bytes and line ends
    // fall on the block borders of the streamed copy; one 0x1A well past the first
    // blocks, so that the stop is met in the middle of a block.
    QRandomGenerator rng(2012);
    QByteArray source(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < source.size(); ++i) {
        auto c = static_cast<unsigned char>(rng.bounded(256));
        if (c == 0x1A)
            c = 0x0D;
        source[i] = static_cast<char>(c);
    }
    const qsizetype stop = 5 * 1024 * 1024 + 12345;
    source[stop] = 0x1A;

    const QByteArray expected = referenceCopy(source);
    ASSERT_GT(expected.size(), 4 * 1024 * 1024);
    EXPECT_TRUE(copyThroughFiles(source) == expected);
    EXPECT_TRUE(unscrambleToWorkingCopy(source) == expected);
}

TEST(WorkingCopy, ScrambleRoundTripsEveryTextByteAtBothPositions)
{
    // Text bytes: tab, line feed and 0x20..0xFF. Each appears twice in a row, so it
    // is scrambled once with each offset.
    QByteArray plain;
    for (int b = 0; b < 256; ++b) {
        if (b == 0x09 || b == 0x0A || b >= 0x20) {
            plain.append(static_cast<char>(b));
            plain.append(static_cast<char>(b));
        }
    }
    const QByteArray packed = scramble(plain);
    ASSERT_EQ(packed.size(), plain.size());
    // The reading side drops 0x0D and stops at 0x1A: no text byte may turn into them.
    EXPECT_FALSE(packed.contains('\r'));
    EXPECT_FALSE(packed.contains('\x1A'));
    QByteArray expected = plain;
    expected.replace("\n", "\r\n");
    EXPECT_EQ(unscrambleToWorkingCopy(packed), expected);
}

}  // namespace
}  // namespace qm
