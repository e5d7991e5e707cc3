// The one check of a database's text, shared by the program (before it installs a
// download) and the database tool.
#include "base/DatabaseCheck.h"

#include "base/Ansi.h"
#include "base/AnswerTables.h"
#include "base/IniFile.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {
namespace {

// The text as the working copy holds it: Windows-1250 with CR LF line ends.
QByteArray workingCopy(QString ini)
{
    // Every LF becomes CR LF before encoding, so both the check and the reader see the bytes of a
    // working copy. encodeAnsi is called without its flag, so characters outside the code page are
    // dropped.
    return encodeAnsi(ini.replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
}

QString replaced(QString text, const QString& from, const QString& to)
{
    // Each edit requires the text it replaces to be present, so a changed sample fails here
    // instead of quietly testing the unedited text.
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

// A small database with two advertisements and the quirks the reader allows: a
// comment before the first section, blank lines, blanks around names and values,
// upper-case key names, quotation marks around a value.
QString quirkySample()
{
    // A comment and a blank line go in front of the sample's first section.
    QString ini = QStringLiteral("; baza testowa\n\n") + test::sampleDatabaseIni(4);
    // Raised to 2 to match the two advertisement sections appended below; the second one is
    // written as [AD2] to test names that differ only in case.
    ini = replaced(ini, "adscount=0\n", "adscount=2\n");
    ini = replaced(ini, "[4]\n", "  [ 4 ]  \n");
    ini = replaced(ini, "aa=ab\n", "AA = \"ab\" \n");
    // The inserted comment holds an '=', so it only passes if comment lines are skipped before
    // keys are split.
    ini = replaced(ini, "q=Pytanie numer 7:", "; komentarz=z równością\nQ=Pytanie numer 7:");
    ini +=
        QStringLiteral("\n[ad1]\ntext=Reklama|w dwóch wierszach\nofset=-5\nurl=http://h/ad1.jpg\n[AD2]\ntext=Druga\n");
    return ini;
}

// What the program itself would read, question by question, through its INI
// reader: the oracle the one-pass check must agree with.
bool programReadsEverything(const QByteArray& text)
{
    // An empty text, or one cut inside its last line, counts as unreadable, in line with the
    // check's rule that a database ends with a line end.
    if (text.isEmpty() || !text.endsWith('\n'))
        return false;
    const IniFile ini(text, IniFile::FromMemory {});
    const DatabaseConfig config = readDatabaseConfig(ini);
    if (isDatabaseDamaged(config, readDatabaseVersion(ini)))
        return false;
    // Used as the default so that an absent key can be told apart from a key present with an empty
    // value.
    const QString absent = QStringLiteral("\x01");
    QStringList answerKeys;
    // Only the keys of codes 1 to 7 are accepted; code 0 gives an empty key, so an empty aa fails
    // here.
    for (int code = 1; code <= 7; ++code)
        answerKeys << AnswerKeyForCode(code);
    for (int n = 1; n <= config.questionCount; ++n) {
        const QString section = QString::number(n);
        if (!ini.sectionExists(section))
            return false;
        QStringList abc;
        for (const char* key : {"q", "a", "b", "c"}) {
            const QString value = ini.readString(section, QString::fromLatin1(key), absent);
            if (value == absent)
                return false;
            abc << value;
        }
        const QString aa = readAnswerKey(ini, n, absent);
        if (!answerKeys.contains(aa))
            return false;
        for (const QChar letter : aa) {
            // letter.unicode() - 'a' + 1 maps a to 1, b to 2 and c to 3, the places of those
            // answers after q in abc. Every answer the key names must be non-empty.
            if (abc[letter.unicode() - 'a' + 1].isEmpty())
                return false;
        }
    }
    // Every advertisement that adscount counts must have its section; a count of zero or below
    // checks none.
    for (int n = 1; n <= config.adCount; ++n) {
        if (!ini.sectionExists(QStringLiteral("ad%1").arg(n)))
            return false;
    }
    return true;
}

// The questions the check keeps are those the readers return, text for text: a
// comparison of two databases sees what a learner sees.
void expectQuestionsAsTheReaderReadsThem(const QByteArray& text)
{
    const IniFile ini(text, IniFile::FromMemory {});
    const DatabaseCheckResult r = checkDatabaseText(text, CheckDepth::EverythingWithQuestions);
    std::vector<int> expected;
    // The cap of 1000 bounds the scan when a case claims a huge count; the samples have far fewer
    // sections.
    for (int n = 1; n <= r.config.questionCount && n <= 1000; ++n) {
        if (ini.sectionExists(QString::number(n)))
            expected.push_back(n);
    }
    std::vector<int> numbers;
    for (const QuestionEntry& e : r.questions) {
        numbers.push_back(e.number);
        // Each kept question must match, field by field, what the reader functions return for the
        // same number. Its fingerprint must come out the same whether it is computed from the
        // record or from the file.
        const QuestionRecord read = readQuestion(ini, e.number);
        EXPECT_EQ(e.record.q, read.q) << e.number;
        EXPECT_EQ(e.record.a, read.a) << e.number;
        EXPECT_EQ(e.record.b, read.b) << e.number;
        EXPECT_EQ(e.record.c, read.c) << e.number;
        EXPECT_EQ(e.record.p, read.p) << e.number;
        EXPECT_EQ(e.answerKey, readAnswerKey(ini, e.number, QString())) << e.number;
        EXPECT_EQ(e.remark, readRemark(ini, e.number)) << e.number;
        EXPECT_EQ(questionFingerprint(e.record, e.answerKey), questionFingerprint(ini, e.number)) << e.number;
    }
    // The test does not require any order from the check, so the numbers are sorted before they
    // are compared with the ascending expected list.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, expected);
}

bool unusable(const QByteArray& text, CheckDepth depth = CheckDepth::UntilUnusable)
{
    return checkDatabaseText(text, depth).unusable;
}

// ---------------------------------------------------------------- agreement with the reader

TEST(DatabaseCheck, QuirkySampleIsWholeAndClean)
{
    // At Everything depth any finding, even a warning, fails this test through ADD_FAILURE: the
    // quirks in the sample must all be accepted.
    const DatabaseCheckResult r = checkDatabaseText(workingCopy(quirkySample()), CheckDepth::Everything);
    EXPECT_FALSE(r.unusable);
    for (const DatabaseFinding& f : r.findings)
        ADD_FAILURE() << f.line << ": " << f.text.toStdString();
    EXPECT_TRUE(programReadsEverything(workingCopy(quirkySample())));
    // 24 comes from l_pytania in the sample, 2 from the raised adscount and 7 from db_ver.
    EXPECT_EQ(r.config.questionCount, 24);
    EXPECT_EQ(r.config.adCount, 2);
    EXPECT_EQ(r.databaseVersion, 7);
}

// A download may break off at any byte. Wherever it does, the check refuses it
// exactly when the program could not read every question and advertisement whole.
TEST(DatabaseCheck, DownloadCutAtAnyByteAgreesWithTheReader)
{
    const QByteArray whole = workingCopy(quirkySample());
    // Sizes run from 0 to the full length inclusive, so the empty text and the whole text are both
    // covered. ASSERT stops at the first disagreement so that one fault does not flood the output.
    for (qsizetype size = 0; size <= whole.size(); ++size) {
        const QByteArray cut = whole.left(size);
        const bool expected = !programReadsEverything(cut);
        ASSERT_EQ(unusable(cut), expected) << "cut after " << size << " of " << whole.size() << " bytes";
        // Both depths must agree on usability; a deeper check may only add findings, never change
        // the verdict.
        ASSERT_EQ(unusable(cut, CheckDepth::Everything), expected) << "cut after " << size;
    }
}

TEST(DatabaseCheck, ReaderQuirksAgreeWithTheReader)
{
    const QString s = quirkySample();
    const QString cases[] = {
        // A second section of the same name is never read: the first one counts.
        s + "[5]\nq=Druga\n",
        replaced(s, "[5]\n", "[5]\naa=c\n[5]\n"),
        replaced(s, "aa=ac\n", "aa=ac\naa=cab\n"),
        replaced(s, "aa=ac\n", "aa=cab\naa=ac\n"),
        // Only "[" at the start of a line (after blanks) with a "]" opens a section.
        replaced(s, "[6]\n", "[6\n"),
        replaced(s, "[6]\n", "[6] tu już nic nie liczy\n"),
        replaced(s, "[6]\n", "x[6]\n"),
        replaced(s, "[6]\n", "\t[6]\n"),
        // Names match without regard to case; only "5" names question 5.
        replaced(s, "[5]\n", "[05]\n"),
        replaced(s, "[5]\n", "[+5]\n"),
        replaced(s, "[ad1]\n", "[AD1]\n"),
        replaced(s, "[ad1]\n", "[ad01]\n"),
        replaced(s, "[config]\n", "[CONFIG]\n"),
        // Comments, quotation marks, blanks.
        replaced(s, "aa=c\n", ";aa=c\n"),
        replaced(s, "aa=c\n", "aa='c'\n"),
        replaced(s, "aa=c\n", "aa=\"c'\n"),
        replaced(s, "aa=c\n", "aa=\t c \t\n"),
        replaced(s, "aa=c\n", "aa=\vc\f\n"),
        replaced(s, "aa=c\n", QStringLiteral("aa=c") + QChar(0x1A) + QStringLiteral("\n")),
        replaced(s, "aa=c\n", QStringLiteral("aa=c") + QChar(0) + QStringLiteral("x\n")),
        replaced(s, "[6]\n", "\f[6]\n"),
        replaced(s, "aa=c\n", "aa=c\r\n"),
        replaced(s, "aa=c\n", "a a=c\n"),
        replaced(s, "c=Odpowiedź C do pytania 3\n", "c=\"\"\n"),
        replaced(s, "c=Odpowiedź C do pytania 3\n", "c= \n"),
        replaced(s, "b=Odpowiedź B do pytania 3\n", "b=\n"),
        // Numbers the way the profile functions read them.
        replaced(s, "l_pytania=24\n", "l_pytania=0x12\n"),
        replaced(s, "l_pytania=24\n", "l_pytania=$13\n"),
        replaced(s, "l_pytania=24\n", "l_pytania=-3\n"),
        replaced(s, "l_pytania=24\n", "l_pytania=24x\n"),
        replaced(s, "adscount=2\n", "adscount=3\n"),
        replaced(s, "adscount=2\n", "adscount=-1\n"),
        replaced(s, "adscount=2\n", "adscount=dwa\n"),
        replaced(s, "db_ver=7\n", ""),
    };
    // Every variant must be judged unusable exactly when the reader fails. Whatever questions the
    // check keeps must carry the reader's text, including the variants that the program can read.
    for (const QString& ini : cases) {
        const QByteArray text = workingCopy(ini);
        EXPECT_EQ(unusable(text), !programReadsEverything(text)) << ini.toStdString();
        expectQuestionsAsTheReaderReadsThem(text);
    }
    expectQuestionsAsTheReaderReadsThem(workingCopy(s));
    // A value longer than the reader reads is kept as far as it reads.
    expectQuestionsAsTheReaderReadsThem(workingCopy(replaced(s, "aa=c\n", "aa=c\nuwagi=" + QString(3000, 'u') + "\n")));
}

// A hostile configuration may claim any number; the work depends on the file.
TEST(DatabaseCheck, HugeClaimedCountsAreRefusedWithoutListingThem)
{
    // With 24 questions in the sample, the first missing one is 25. The findings must name it and
    // both claimed counts, yet stay under 50 entries, so the check may not report every absent
    // number.
    QString ini = replaced(quirkySample(), "l_pytania=24\n", "l_pytania=2000000000\n");
    ini = replaced(ini, "adscount=2\n", "adscount=2147483647\n");
    const DatabaseCheckResult r = checkDatabaseText(workingCopy(ini), CheckDepth::Everything);
    EXPECT_TRUE(r.unusable);
    EXPECT_LT(r.findings.size(), 50u);
    const auto mentions = [&](const char* text) {
        return std::any_of(r.findings.begin(), r.findings.end(),
                           [&](const DatabaseFinding& f) { return f.text.contains(QString::fromUtf8(text)); });
    };
    EXPECT_TRUE(mentions("pytanie 25: brak sekcji [25]"));
    EXPECT_TRUE(mentions("l_pytania=2000000000"));
    EXPECT_TRUE(mentions("adscount=2147483647"));
    EXPECT_TRUE(unusable(workingCopy(ini)));
}

// ---------------------------------------------------------------- what the tool is told

struct FindingCase {
    // name becomes the name of the parameterised test. mentions is a substring of a finding text,
    // and the first finding that contains it is the one whose level and line are compared.
    const char* name;
    QString ini;
    FindingLevel level;
    int line;  // 0: not checked
    const char* mentions;
};

class DatabaseFindingTest : public ::testing::TestWithParam<FindingCase> {};

TEST_P(DatabaseFindingTest, IsFoundWithItsLevelAndLine)
{
    const FindingCase& c = GetParam();
    const DatabaseCheckResult r = checkDatabaseText(workingCopy(c.ini), CheckDepth::Everything);
    const QString wanted = QString::fromUtf8(c.mentions);
    // Only the first finding that contains the text is examined, so a case's substring must be
    // specific enough not to match an earlier finding.
    const auto it = std::find_if(r.findings.begin(), r.findings.end(),
                                 [&](const DatabaseFinding& f) { return f.text.contains(wanted); });
    QStringList all;
    for (const DatabaseFinding& f : r.findings)
        all << QStringLiteral("%1 (%2): %3").arg(f.line).arg(static_cast<int>(f.level)).arg(f.text);
    ASSERT_NE(it, r.findings.end()) << all.join(" | ").toStdString();
    EXPECT_EQ(it->level, c.level) << it->text.toStdString();
    if (c.line > 0) {
        EXPECT_EQ(it->line, c.line) << it->text.toStdString();
    }
    // A database must be unusable exactly when the expected finding has level Unusable. An Error
    // or Warning case therefore also proves that nothing else made the text unusable.
    EXPECT_EQ(r.unusable, c.level == FindingLevel::Unusable) << all.join(" | ").toStdString();
}

// Line numbers of the sample: [config] is line 1 with nine keys after it; question 1
// starts on line 11, each question has seven lines (header, q, a, b, c, p, aa) and
// every third one a remark after them.
const QString kSample = test::sampleDatabaseIni(4);
// One character more than the reader keeps: the valueTooLong case expects a report of 2048
// characters, of which 2047 are read.
const QString kLong = QString(IniFile::kMaxValueLength + 1, QLatin1Char('x'));

INSTANTIATE_TEST_SUITE_P(
    Database, DatabaseFindingTest,
    ::testing::Values(
        FindingCase {"valueTooLong", replaced(kSample, "uwagi=Uwaga do pytania 3 (źródło: ustawa).", "uwagi=" + kLong),
                     FindingLevel::Error, 32, "ma 2048 znaków, a program odczyta tylko pierwsze 2047"},
        FindingCase {"answerKeyUnordered", replaced(kSample, "aa=bc\n", "aa=cb\n"), FindingLevel::Unusable, 0,
                     "pytanie 6: aa=„cb” nie jest kluczem odpowiedzi"},
        FindingCase {"answerKeyEmpty", replaced(kSample, "aa=bc\n", "aa=\n"), FindingLevel::Unusable, 0,
                     "pytanie 6: puste aa"},
        FindingCase {"answerKeyMissing", replaced(kSample, "aa=bc\n", ""), FindingLevel::Unusable, 0,
                     "pytanie 6: brak klucza aa"},
        FindingCase {"namedAnswerEmpty", replaced(kSample, "c=Odpowiedź C do pytania 6\n", "c=\n"),
                     FindingLevel::Unusable, 0, "pytanie 6: aa=bc wskazuje odpowiedź C, która jest pusta"},
        FindingCase {"answerMissing", replaced(kSample, "b=Odpowiedź B do pytania 6\n", ""), FindingLevel::Unusable, 0,
                     "pytanie 6: brak klucza b (odpowiedzi B)"},
        FindingCase {"questionTextMissing", replaced(kSample, "q=Pytanie numer 2:", "qq=Pytanie numer 2:"),
                     FindingLevel::Unusable, 0, "pytanie 2: brak klucza q"},
        FindingCase {"questionTextEmpty", replaced(kSample, "q=Pytanie numer 2: która odpowiedź jest właściwa?", "q="),
                     FindingLevel::Warning, 0, "pytanie 2: pusta treść"},
        FindingCase {"unknownKey", replaced(kSample, "p=\naa=bc\n", "p=\nodp=a\naa=bc\n"), FindingLevel::Error, 0,
                     "pytanie 6: nieznany klucz „odp”"},
        FindingCase {"unknownConfigKey", replaced(kSample, "db_ver=7\n", "db_ver=7\nwersja=3\n"), FindingLevel::Error,
                     3, "[config]: nieznany klucz „wersja”"},
        // The wrapped half of question 1's text is line 13.
        FindingCase {"wrappedLine",
                     replaced(kSample, "która odpowiedź jest właściwa?\na=Odpowiedź A do pytania 1\n",
                              "która odpowiedź\njest właściwa?\na=Odpowiedź A do pytania 1\n"),
                     FindingLevel::Error, 13, "pytanie 1: wiersz bez „=”"},
        FindingCase {"textBeforeTheFirstSection", "Baza pytań\n" + kSample, FindingLevel::Error, 1,
                     "przed pierwszą sekcją"},
        FindingCase {"duplicatedSection", kSample + "[4]\nq=x\n", FindingLevel::Error, 0, "sekcja [4] powtórzona"},
        FindingCase {"duplicatedSectionOtherCase", kSample + "[CONFIG]\ndb_ver=8\n", FindingLevel::Error, 0,
                     "sekcja [CONFIG] powtórzona"},
        FindingCase {"duplicatedKey", replaced(kSample, "aa=bc\n", "aa=bc\nAA=c\n"), FindingLevel::Error, 0,
                     "pytanie 6: klucz „aa” powtórzony"},
        FindingCase {"adCountNotANumber", replaced(kSample, "adscount=0\n", "adscount=dwie\n"), FindingLevel::Error, 4,
                     "adscount=„dwie” nie jest liczbą"},
        FindingCase {"adCountNegative", replaced(kSample, "adscount=0\n", "adscount=-2\n"), FindingLevel::Error, 4,
                     "adscount=-2 jest ujemne"},
        FindingCase {"adOffsetNotANumber",
                     replaced(kSample, "adscount=0\n", "adscount=1\n") + "[ad1]\ntext=x\nofset=dużo\n",
                     FindingLevel::Error, 0, "reklama 1: ofset=„dużo” nie jest liczbą"},
        FindingCase {"adMissing", replaced(kSample, "adscount=0\n", "adscount=1\n"), FindingLevel::Unusable, 0,
                     "reklama 1: brak sekcji [ad1]"},
        FindingCase {"adNotShown", kSample + "[ad1]\ntext=x\n", FindingLevel::Warning, 0,
                     "[ad1] nie będzie pokazana: adscount=0"},
        FindingCase {"questionNotShown", kSample + "[25]\nq=x\n", FindingLevel::Warning, 0,
                     "[25] nie będzie pokazana: l_pytania=24"},
        FindingCase {"sectionNeverRead", kSample + "[notatki]\nx=1\n", FindingLevel::Warning, 0,
                     "[notatki] nie jest czytana"},
        FindingCase {"questionMissing", replaced(kSample, "[9]\n", "[9x]\n"), FindingLevel::Unusable, 0,
                     "pytanie 9: brak sekcji [9]"},
        FindingCase {"noFinalLineEnd", kSample.chopped(1), FindingLevel::Unusable, 0, "nie kończy się końcem wiersza"},
        FindingCase {"empty", QString(), FindingLevel::Unusable, 0, "baza jest pusta"},
        FindingCase {"versionZero", replaced(kSample, "db_ver=7\n", "db_ver=0\n"), FindingLevel::Unusable, 2, "db_ver"},
        FindingCase {"groupStartMissing", replaced(kSample, "r_drogowy=17\n", ""), FindingLevel::Unusable, 1,
                     "r_drogowy"},
        FindingCase {"groupTooSmall", replaced(kSample, "znaki=21\n", "znaki=23\n"), FindingLevel::Error, 10,
                     "grupa „Znaki drogowe” (pytania 23–24) ma 2 pytania, a test losuje z niej 3"},
        FindingCase {"groupOfOne", replaced(kSample, "znaki=21\n", "znaki=24\n"), FindingLevel::Error, 10,
                     "ma 1 pytanie, a test"},
        FindingCase {"groupStartsNotAscending", replaced(kSample, "e_praktyczny=5\n", "e_praktyczny=1\n"),
                     FindingLevel::Error, 5, "nie rosną"},
        FindingCase {"questionsBeforeTheFirstGroup", replaced(kSample, "e_teoretyczny=1\n", "e_teoretyczny=2\n"),
                     FindingLevel::Warning, 5, "pytanie 1 nie należy do żadnej grupy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseCheck, PicturesAreListedForTheTool)
{
    // Each anchor includes the end of answer C and the empty p line, so only that question's
    // picture is set.
    QString ini = replaced(kSample, "pytania 3\np=\n", "pytania 3\np=znaki/a 1.png\n");
    ini = replaced(ini, "pytania 2\np=\n", "pytania 2\np=  \"plac.jpg\" \n");
    const DatabaseCheckResult r = checkDatabaseText(workingCopy(ini), CheckDepth::Everything);
    // Blanks and quotation marks around a p value are removed while a blank inside the name is
    // kept, and the list comes in question order, 2 before 3. At UntilUnusable depth no list is
    // built.
    ASSERT_EQ(r.pictures.size(), 2u);
    EXPECT_EQ(r.pictures[0].question, 2);
    EXPECT_EQ(r.pictures[0].name, "plac.jpg");
    EXPECT_EQ(r.pictures[1].question, 3);
    EXPECT_EQ(r.pictures[1].name, "znaki/a 1.png");
    EXPECT_TRUE(checkDatabaseText(workingCopy(ini), CheckDepth::UntilUnusable).pictures.empty());
}

}  // namespace
}  // namespace qm
