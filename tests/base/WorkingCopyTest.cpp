#include "base/WorkingCopy.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    WriteWorkingCopy(src, dst);
    EXPECT_TRUE(QFile::exists(dst));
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

TEST(WorkingCopy, MissingSourceGivesEmptyCopy)
{
    QTemporaryDir dir;
    const QString dst = test::writeFile(dir.filePath("e_database.dbx"), "old copy from an earlier start");
    WriteWorkingCopy(dir.filePath("nie-ma-takiego.db"), dst);
    // The old copy must not survive: the configuration check would read stale data.
    EXPECT_TRUE(QFile::exists(dst));
    EXPECT_EQ(test::readFile(dst), QByteArray());
}

TEST(WorkingCopy, ReplacesAnEarlierLongerCopy)
{
    QTemporaryDir dir;
    const QString src = test::writeFile(dir.filePath("baza.db"), scramble("[config]\n"));
    const QString dst = test::writeFile(dir.filePath("e_database.dbx"), QByteArray(1000, 'x'));
    WriteWorkingCopy(src, dst);
    EXPECT_EQ(test::readFile(dst), QByteArray("[config]\r\n"));
}

TEST(WorkingCopy, UnwritableDestinationDoesNotCrash)
{
    QTemporaryDir dir;
    const QString src = test::writeFile(dir.filePath("baza.db"), scramble("[config]\n"));
    WriteWorkingCopy(src, dir.filePath("brak-katalogu/e_database.dbx"));
    EXPECT_FALSE(QFile::exists(dir.filePath("brak-katalogu/e_database.dbx")));
    // A directory in the copy's place.
    QDir(dir.path()).mkdir("jest-katalogiem");
    WriteWorkingCopy(src, dir.filePath("jest-katalogiem"));
    EXPECT_TRUE(QFileInfo(dir.filePath("jest-katalogiem")).isDir());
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

} // namespace
} // namespace qm
