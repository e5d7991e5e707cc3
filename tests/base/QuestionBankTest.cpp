/*
 * Checks that a QuestionBank built once from an IniFile answers as the free reader functions do on
 * the same file, including sections those readers find in odd ways. The shared odd database feeds
 * the first three tests. The last writes a working copy to a temporary folder, changes it after
 * loading, and also loads a path that does not exist.
 */
#include "base/QuestionBank.h"

#include "base/Ansi.h"
#include "base/IniFile.h"
#include "base/WorkingCopy.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Sections the readers find in odd ways: a second occurrence, names in other
// spellings, keys present but empty, a key that says "BUG", an advertisement in
// capitals, a question beyond l_pytania and one with a negative number.
const char* const kOddDatabase = "[config]\ndb_ver=7\nl_pytania=6\nadscount=2\n"
                                 "e_teoretyczny=1\ne_praktyczny=2\ni_instrukcja=3\n"
                                 "p_techniczne=4\nr_drogowy=5\nznaki=6\n"
                                 "[1]\nq=Pierwsze\na=A1\nb=B1\nc=C1\naa=ab\nuwagi=Uwaga pierwsza\n"
                                 "[2]\nq=\"W cudzysłowie\"\naa=\np=znak.png\n"
                                 "[ 3 ]\nq=Z odstępami\naa=BUG\n"
                                 "[1]\nq=Drugi raz\naa=c\n"
                                 "[04]\nq=Zero z przodu\n"
                                 "[+5]\nq=Ze znakiem\n"
                                 "[6]\nQ=Wielkie litery\nAA=  bc  \n"
                                 "[9]\nq=Poza liczbą pytań\naa=a\n"
                                 "[-2]\nq=Ujemny\n"
                                 "[AD1]\ntext=Pierwsza|reklama\nofset=$10\nurl=http://x/a.jpg\n"
                                 "[ad2]\nofset=65535\n"
                                 "[ad02]\ntext=Nie ta\n";

// The bank must give exactly what a reader of the file gives, for every number
// anything could ask for.
TEST(QuestionBank, GivesWhatTheReadersGive)
{
    // The readers and the bank are each given their own IniFile built from the same text, so every
    // answer can be compared with the reader result for the same number.
    const IniFile ini(encodeAnsi(QString::fromUtf8(kOddDatabase)), IniFile::FromMemory {});
    const QuestionBank bank =
        QuestionBank::fromIni(IniFile(encodeAnsi(QString::fromUtf8(kOddDatabase)), IniFile::FromMemory {}));
    // The numbers cover negatives, zero, each section number, 7 with no section at all, 9 whose
    // section lies beyond l_pytania, and 10 with neither a section nor a place in the count.
    for (int n : {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10}) {
        const QuestionRecord expected = readQuestion(ini, n);
        const QuestionRecord got = bank.question(n);
        EXPECT_EQ(got.q, expected.q) << n;
        EXPECT_EQ(got.a, expected.a) << n;
        EXPECT_EQ(got.b, expected.b) << n;
        EXPECT_EQ(got.c, expected.c) << n;
        EXPECT_EQ(got.p, expected.p) << n;
        // The empty fallback checks that even an empty default comes back exactly as the reader
        // returns it.
        for (const char* fallback : {"BUG", "XXX", "Err", ""})
            EXPECT_EQ(bank.answerKey(n, fallback), readAnswerKey(ini, n, fallback)) << n << fallback;
        EXPECT_EQ(bank.remark(n), readRemark(ini, n)) << n;
        EXPECT_EQ(bank.fingerprint(n), questionFingerprint(ini, n)) << n;
    }
    EXPECT_EQ(bank.databaseVersion(), readDatabaseVersion(ini));
    EXPECT_EQ(bank.config().groupStarts, readDatabaseConfig(ini).groupStarts);
    EXPECT_EQ(bank.questionCount(), 6);
    EXPECT_EQ(bank.adCount(), 2);
    // Only sections named by a plain positive number count. [ 3 ] counts despite its blanks, and
    // the repeated [1] counts once. [04], [+5] and [-2] are not counted, while [9] is counted even
    // though it lies past l_pytania.
    EXPECT_EQ(bank.recordCounts().questions, 5);  // 1, 2, 3, 6 and 9
    EXPECT_EQ(bank.recordCounts().ads, 2);
}

TEST(QuestionBank, KnowsAMissingKeyFromOneThatSaysBug)
{
    const QuestionBank bank =
        QuestionBank::fromIni(IniFile(encodeAnsi(QString::fromUtf8(kOddDatabase)), IniFile::FromMemory {}));
    EXPECT_EQ(bank.answerKey(1), QStringLiteral("ab"));  // the first [1] wins
    EXPECT_EQ(bank.answerKey(2), QString());  // present, empty
    EXPECT_TRUE(bank.answerKey(2).has_value());
    EXPECT_EQ(bank.answerKey(3), QStringLiteral("BUG"));
    // The upper-case key name AA is found, and the blanks around its value are trimmed.
    EXPECT_EQ(bank.answerKey(6), QStringLiteral("bc"));
    EXPECT_FALSE(bank.answerKey(4).has_value());  // only "[04]" in the file
    EXPECT_FALSE(bank.answerKey(5).has_value());  // only "[+5]"
    EXPECT_FALSE(bank.answerKey(100).has_value());
}

TEST(QuestionBank, AdvertisementsAsTheFileHasThem)
{
    const QuestionBank bank =
        QuestionBank::fromIni(IniFile(encodeAnsi(QString::fromUtf8(kOddDatabase)), IniFile::FromMemory {}));
    const QuestionBank::Advertisement first = bank.advertisement(1);
    EXPECT_EQ(first.text, QStringLiteral("Pierwsza|reklama"));
    // "$10" is read as hexadecimal, giving 16. The section is found under the name [AD1], and the
    // "|" in the text is kept as written.
    EXPECT_EQ(first.offset, 16);
    EXPECT_EQ(first.url, QStringLiteral("http://x/a.jpg"));
    const QuestionBank::Advertisement second = bank.advertisement(2);
    EXPECT_TRUE(second.text.isEmpty());  // "[ad02]" is not advertisement 2
    // Advertisement 2 has an offset but no text key, so its text is empty while its offset is
    // still read.
    EXPECT_EQ(second.offset, 65535);
    const QuestionBank::Advertisement missing = bank.advertisement(3);
    EXPECT_TRUE(missing.text.isEmpty());
    // A missing advertisement gives empty strings and offset 0 rather than failing.
    EXPECT_EQ(missing.offset, 0);
    EXPECT_TRUE(missing.url.isEmpty());
}

TEST(QuestionBank, LoadsTheWorkingCopyOnceAndKeepsIt)
{
    QTemporaryDir dir;
    const QString path =
        test::writeFile(dir.filePath("e_database.dbx"),
                        encodeAnsi(QStringLiteral("[config]\ndb_ver=3\nl_pytania=1\n[1]\nq=Źródło\naa=a\n")));
    const QuestionBank bank = QuestionBank::load(path);
    EXPECT_EQ(bank.databaseVersion(), 3);
    EXPECT_EQ(bank.question(1).q, QStringLiteral("Źródło"));
    // The program works from what it read at the start; the file is not read again.
    test::writeFile(path, "[1]\nq=Inne\n");
    EXPECT_EQ(bank.question(1).q, QStringLiteral("Źródło"));
    EXPECT_EQ(bank.answerKey(1, "BUG"), QStringLiteral("a"));

    // A path that does not exist gives an empty bank: version 0, no questions, and the
    // missing-question text for any number.
    const QuestionBank none = QuestionBank::load(dir.filePath("nie-ma.dbx"));
    EXPECT_EQ(none.databaseVersion(), 0);
    EXPECT_EQ(none.questionCount(), 0);
    EXPECT_EQ(none.question(1).q, kMissingQuestionText);
}

}  // namespace
}  // namespace qm
