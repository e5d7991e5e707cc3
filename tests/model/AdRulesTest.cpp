/*
 * Checks four advertisement rules against tables of cases: which index a rotation shows next, how
 * an integer offset is cut to a signed 16-bit value, how an ad section of the question bank
 * becomes a record, and which picture file is shown once a download ends. Each table row is one
 * case, named in the failure message or trace so that a failing row can be found.
 */
#include "model/AdRules.h"

#include "base/Ansi.h"
#include "base/IniFile.h"
#include "base/QuestionBank.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qm;

namespace {

TEST(AdRules, RotationStartsAgainAfterTheLast)
{
    // An index inside 1..count is kept as it stands; 0, a negative index or one past count starts
    // again at 1, as with 4 of 3 or 3 of 2.
    const struct {
        int index, count, expected;
    } cases[] = {{0, 3, 1}, {1, 3, 1}, {3, 3, 3}, {4, 3, 1}, {-2, 3, 1}, {2, 2, 2}, {3, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(rotationIndex(c.index, c.count), c.expected) << c.index << "/" << c.count;
}

TEST(AdRules, OffsetKeepsTheLowSixteenBitsSigned)
{
    // Worked numbers: 32768 wraps to -32768, 65535 to -1, and 65536 + 7 keeps only its low bits,
    // 7.
    const struct {
        int value;
        int expected;
    } cases[] = {{0, 0}, {-5, -5}, {120, 120}, {32767, 32767}, {32768, -32768}, {65535, -1}, {65536 + 7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(adOffsetFromInteger(c.value), c.expected) << c.value;
}

TEST(AdRules, RecordWithLineBarsAndDefaults)
{
    // The '|' in the text ends a line, "$10" is read as hexadecimal 16, and ad2 has no offset or
    // url, so both take their defaults.
    const QuestionBank bank = QuestionBank::fromIni(
        IniFile(encodeAnsi("[ad1]\ntext=Kurs na egzaminatora|Zapisy: tel. 123\nofset=$10\nurl=http://x/a.jpg\n"
                           "[ad2]\ntext=Jedna linia\n"),
                IniFile::FromMemory {}));
    const AdRecord first = readAdRecord(bank, 1);
    EXPECT_EQ(first.text, QStringLiteral("Kurs na egzaminatora\nZapisy: tel. 123"));
    EXPECT_EQ(first.offset, 16);
    EXPECT_EQ(first.url, QStringLiteral("http://x/a.jpg"));

    const AdRecord second = readAdRecord(bank, 2);
    EXPECT_EQ(second.text, QStringLiteral("Jedna linia"));
    EXPECT_EQ(second.offset, 0);
    EXPECT_TRUE(second.url.isEmpty());

    // There is no section ad3, so the record comes back empty rather than failing.
    const AdRecord missing = readAdRecord(bank, 3);
    EXPECT_TRUE(missing.text.isEmpty());
    EXPECT_TRUE(missing.url.isEmpty());
}

// Which picture file an advertisement shows after its download.
TEST(AdRules, PictureToShowAfterADownload)
{
    const struct {
        const char* name;
        bool downloaded;
        QByteArray arrived;  // what the download left behind
        QByteArray earlier;  // the picture file of an earlier showing, if any
        bool shown;
        QByteArray pictureAfter;  // the picture file afterwards
    } cases[] = {
        {"complete download replaces the picture", true, "nowy", "stary", true, "nowy"},
        {"first complete download", true, "nowy", {}, true, "nowy"},
        {"broken off keeps the earlier picture", false, "no", "stary", true, "stary"},
        {"broken off without an earlier picture", false, "no", {}, false, {}},
        {"nothing arrived", false, {}, "stary", false, "stary"},
        {"empty reply", true, {}, "stary", false, "stary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString download = dir.filePath("ad1d.jpg");
        const QString picture = dir.filePath("ad1.jpg");
        // A null QByteArray in the table means that file is never created, so "nothing arrived"
        // and "empty reply" both leave no download file behind.
        if (!c.arrived.isNull())
            test::writeFile(download, c.arrived);
        if (!c.earlier.isNull())
            test::writeFile(picture, c.earlier);
        EXPECT_EQ(settleAdPicture(c.downloaded, download, picture), c.shown ? picture : QString());
        EXPECT_EQ(test::readFile(picture), c.pictureAfter);
    }
}

}  // namespace
