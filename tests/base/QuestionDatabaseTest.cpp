/*
 * Tests the free functions that read a question database from an IniFile: records, answer keys,
 * remarks, fingerprints, the [config] section, record counts, group ranges and quotas, and the
 * damage checks built on them. iniFromText builds files in memory and sampleWith patches the
 * sample database configuration. Two tests take the full path from a scrambled file written by the
 * test helpers, through WriteWorkingCopy, to reading. isDatabaseDamaged is checked both with and
 * without record counts, and databaseDamageReasons must give the same verdict as a list of texts.
 */
#include "base/QuestionDatabase.h"

#include "base/Ansi.h"
#include "base/IniFile.h"
#include "base/WorkingCopy.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace qm {
namespace {

IniFile iniFromText(const QString& text)
{
    // The text is encoded with encodeAnsi, as the working-copy test writes its file, so Polish
    // letters pass through the reader's decoding just as they would from disk.
    return IniFile(encodeAnsi(text), IniFile::FromMemory {});
}

TEST(QuestionDatabase, MissingRecordGivesTheReadersDefaults)
{
    const IniFile ini = iniFromText("[config]\nl_pytania=1\n[1]\nq=Jest\n");
    // Question 2 has no section, so every field takes the reader's default.
    const QuestionRecord r = readQuestion(ini, 2);
    EXPECT_EQ(r.q, kMissingQuestionText);
    EXPECT_EQ(r.q, QStringLiteral("Błąd odczytu z bazy danych!"));
    EXPECT_TRUE(r.a.isEmpty());
    EXPECT_TRUE(r.b.isEmpty());
    EXPECT_TRUE(r.c.isEmpty());
    EXPECT_TRUE(r.p.isEmpty());
    // A missing key returns the caller's fallback exactly as given, so each caller chooses its own
    // marker.
    EXPECT_EQ(readAnswerKey(ini, 2, "BUG"), "BUG");
    EXPECT_EQ(readAnswerKey(ini, 2, "XXX"), "XXX");
    EXPECT_TRUE(readRemark(ini, 2).isEmpty());
}

TEST(QuestionDatabase, RecordIsReadWithPolishTextsAndTrimmedKey)
{
    const IniFile ini =
        iniFromText(QStringLiteral("[7]\nq=Które znaki są właściwe?\na=Żółty\nb=Źle\nc=Ćma\np=znaki/a7.png\naa=   ab   "
                                   "\nuwagi=Art. 25 ust. 1.\n"));
    const QuestionRecord r = readQuestion(ini, 7);
    EXPECT_EQ(r.q, QStringLiteral("Które znaki są właściwe?"));
    EXPECT_EQ(r.a, QStringLiteral("Żółty"));
    EXPECT_EQ(r.b, QStringLiteral("Źle"));
    EXPECT_EQ(r.c, QStringLiteral("Ćma"));
    EXPECT_EQ(r.p, "znaki/a7.png");
    EXPECT_EQ(readAnswerKey(ini, 7, "BUG"), "ab");
    EXPECT_EQ(readRemark(ini, 7), "Art. 25 ust. 1.");
}

// The fingerprint follows what a learner sees and is scored by, not the number
// or the remark, and not how the file writes a value.
TEST(QuestionDatabase, FingerprintCoversTheQuestionAnswersKeyAndPicture)
{
    const QString base =
        QStringLiteral("[7]\nq=Które znaki?\na=Żółty\nb=Zielony\nc=Ćma\np=znaki/a7.png\naa=ab\nuwagi=Art. 25.\n");
    const QByteArray original = questionFingerprint(iniFromText(base), 7);
    EXPECT_EQ(original.size(), 32);
    struct Case {
        const char* name;
        QString ini;
        int number;
        bool same;
    };
    // The number, the remark and the way a value is written leave the fingerprint unchanged. Any
    // change to the text, including letter case, the key or the picture, changes it. Moving
    // "Zielony" from b onto the end of a gives the same characters in the same order, yet the
    // fingerprint must differ, so the fields cannot simply be joined end to end.
    const Case cases[] = {
        {"another number", QString(base).replace("[7]", "[12]"), 12, true},
        {"another remark", QString(base).replace("Art. 25.", "Art. 26."), 7, true},
        {"no remark", QString(base).replace("uwagi=Art. 25.\n", ""), 7, true},
        {"blanks and quotation marks the reader drops", QString(base).replace("b=Zielony", "b=  \"Zielony\"  "), 7,
         true},
        {"key names in upper case", QString(base).replace("\nq=", "\nQ=").replace("aa=", "AA="), 7, true},
        {"question text", QString(base).replace("Które znaki?", "Które znaki!"), 7, false},
        {"answer A", QString(base).replace("Żółty", "Żółte"), 7, false},
        {"answer B", QString(base).replace("Zielony", "zielony"), 7, false},
        {"answer C", QString(base).replace("Ćma", "Ćmy"), 7, false},
        {"answer key", QString(base).replace("aa=ab", "aa=ac"), 7, false},
        {"picture", QString(base).replace("a7.png", "a8.png"), 7, false},
        {"picture removed", QString(base).replace("p=znaki/a7.png\n", ""), 7, false},
        {"answers swapped", QString(base).replace("a=Żółty\nb=Zielony", "a=Zielony\nb=Żółty"), 7, false},
        {"text moved between answers", QString(base).replace("a=Żółty\nb=Zielony", "a=ŻółtyZielony\nb="), 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(questionFingerprint(iniFromText(c.ini), c.number) == original, c.same) << c.name;
}

TEST(QuestionDatabase, PresentButEmptyAnswerKeyIsNotTheDefault)
{
    const IniFile ini = iniFromText("[3]\nq=x\naa=\n");
    // A key that is present but empty gives an empty string, not the fallback.
    EXPECT_EQ(readAnswerKey(ini, 3, "BUG"), QString());
    // The upper-case key is read as written; it never equals an answer key.
    const IniFile upper = iniFromText("[3]\naa=AB\n");
    EXPECT_EQ(readAnswerKey(upper, 3, "BUG"), "AB");
}

TEST(QuestionDatabase, ConfigIsReadFromTheWorkingCopy)
{
    // The whole road: scrambled file -> working copy -> configuration.
    QTemporaryDir dir;
    // sampleDatabaseIni(5) holds 30 questions in six groups of five; its starts are checked below.
    const QString db = test::writeDatabase(dir.filePath("baza.db"), test::sampleDatabaseIni(5));
    const QString copy = dir.filePath("e_database.dbx");
    WriteWorkingCopy(db, copy);
    const IniFile ini(copy);
    const DatabaseConfig c = readDatabaseConfig(ini);
    // The seventh entry is the question count, equal to questionCount, and not the start of a
    // group.
    EXPECT_EQ(c.groupStarts, (GroupStartArray {1, 6, 11, 16, 21, 26, 30}));
    EXPECT_EQ(c.questionCount, 30);
    EXPECT_EQ(c.adCount, 0);
    EXPECT_EQ(readDatabaseVersion(ini), 7);
    EXPECT_FALSE(isDatabaseDamaged(c, readDatabaseVersion(ini)));
    EXPECT_EQ(readQuestion(ini, 30).a, QStringLiteral("Odpowiedź A do pytania 30"));
    EXPECT_EQ(readAnswerKey(ini, 4, "BUG"), test::sampleAnswerKey(4));
}

TEST(QuestionDatabase, ConfigDefaultsAndNumberForms)
{
    const IniFile empty = iniFromText("");
    const DatabaseConfig none = readDatabaseConfig(empty);
    EXPECT_EQ(none.groupStarts, GroupStartArray {});
    EXPECT_EQ(none.questionCount, 0);
    EXPECT_EQ(none.adCount, 0);
    EXPECT_EQ(readDatabaseVersion(empty), 0);

    // Section and key names match regardless of case. "$1" and "0x1F" are hexadecimal, giving 1
    // and 31. " 40 " is trimmed, quotes around "60" are dropped, and "-5" is kept. "12abc" and "x"
    // are not numbers and give 0, and "0X0c" gives 12.
    const IniFile forms =
        iniFromText("[CONFIG]\nE_Teoretyczny=$1\ne_praktyczny=0x1F\ni_instrukcja= 40 \np_techniczne=12abc\n"
                    "r_drogowy=-5\nznaki=\"60\"\nl_pytania=600\nadscount=x\ndb_ver=0X0c\n");
    const DatabaseConfig c = readDatabaseConfig(forms);
    EXPECT_EQ(c.groupStarts, (GroupStartArray {1, 31, 40, 0, -5, 60, 600}));
    EXPECT_EQ(c.adCount, 0);
    EXPECT_EQ(readDatabaseVersion(forms), 12);
}

struct DamageCase {
    const char* name;
    GroupStartArray starts;
    int version;
    bool damaged;
};

TEST(QuestionDatabase, DamageCheckFailsOnlyOnZero)
{
    const GroupStartArray good = {1, 101, 201, 301, 401, 501, 600};
    std::vector<DamageCase> cases = {
        {"valid", good, 12, false},
        {"db_ver 0", good, 0, true},
        {"l_pytania 0", {1, 101, 201, 301, 401, 501, 0}, 12, true},
        {"negative values pass", {-1, -2, -3, -4, -5, -6, -7}, -1, false},
        {"starts not ascending pass", {500, 400, 300, 200, 100, 1, 600}, 3, false},
    };
    // Each of the six group starts is set to zero in turn; the count entry has its own case above.
    for (int k = 0; k < kGroupCount; ++k) {
        GroupStartArray s = good;
        s[static_cast<size_t>(k)] = 0;
        cases.push_back({"one group start 0", s, 12, true});
    }
    for (const DamageCase& c : cases) {
        DatabaseConfig config;
        config.groupStarts = c.starts;
        // questionCount mirrors the last entry, as readDatabaseConfig gives them.
        config.questionCount = c.starts[kGroupCount];
        EXPECT_EQ(isDatabaseDamaged(config, c.version), c.damaged) << c.name;
    }
}

// The configuration of sampleDatabaseIni(5) with some keys replaced or added.
QString sampleWith(const QString& configLines, const QString& extraSections = QString())
{
    QString ini = test::sampleDatabaseIni(5);
    // Later keys of the same name would not be read: put the new ones first.
    ini.replace(QStringLiteral("[config]\n"), QStringLiteral("[config]\n") + configLines);
    return ini + extraSections;
}

TEST(QuestionDatabase, CountsBeyondTheRecordsAreDamage)
{
    struct Case {
        const char* name;
        QString ini;
        bool damaged;
    };
    const QString ads = QStringLiteral("[ad1]\ntext=a\n[AD2]\ntext=b\n");
    // A claimed count above the sections held is damage, up to "$7FFFFFFF", the largest int. A
    // second [30] adds no record, so 31 is still one short, and [031] names no question. Adding
    // [31] makes it whole. Advertisements are judged the same way, and a negative adscount claims
    // none.
    const Case cases[] = {
        {"sample as it is", test::sampleDatabaseIni(5), false},
        {"fewer questions claimed than held", sampleWith("l_pytania=29\nznaki=26\n"), false},
        {"one question more than held", sampleWith("l_pytania=31\n"), true},
        {"two billion questions", sampleWith("l_pytania=2000000000\n"), true},
        {"largest count", sampleWith("l_pytania=$7FFFFFFF\n"), true},
        {"a repeated section counts once", sampleWith("l_pytania=31\n", "[30]\nq=znowu\n"), true},
        {"a leading zero names no question", sampleWith("l_pytania=31\n", "[031]\nq=x\n"), true},
        {"the extra record makes it whole", sampleWith("l_pytania=31\n", "[31]\nq=x\n"), false},
        {"ads as claimed", sampleWith("adscount=2\n", ads), false},
        {"more ads claimed than held", sampleWith("adscount=3\n", ads), true},
        {"two billion ads", sampleWith("adscount=2000000000\n", ads), true},
        {"ads claimed, none held", sampleWith("adscount=1\n"), true},
        {"negative adscount: no ads", sampleWith("adscount=-4\n"), false},
        // Odd group starts are left to the test's quota check and the learning
        // window's nearest question; they cost nothing per claimed number.
        {"group start at the last question", sampleWith("znaki=30\n"), false},
        {"group start beyond the count", sampleWith("znaki=31\n"), false},
        {"group start far beyond", sampleWith("e_praktyczny=2000000000\n"), false},
        {"negative group start", sampleWith("r_drogowy=-5\n"), false},
        {"negative count claims nothing", sampleWith("l_pytania=-30\n"), false},
        {"version 0 still damaged", sampleWith("db_ver=0\n"), true},
    };
    for (const Case& c : cases) {
        const IniFile ini = iniFromText(c.ini);
        const DatabaseConfig config = readDatabaseConfig(ini);
        // Passing countDatabaseRecords adds the count checks to the zero checks.
        EXPECT_EQ(isDatabaseDamaged(config, readDatabaseVersion(ini), countDatabaseRecords(ini)), c.damaged) << c.name;
    }
}

// The reasons name the key and the values, so a maker learns what to fix; every
// damaged case has at least one and a sound database none.
TEST(QuestionDatabase, DamageReasonsNameTheKeyAndTheValues)
{
    const QString ads = QStringLiteral("[ad1]\ntext=a\n[ad2]\ntext=b\n");
    struct Case {
        const char* name;
        QString ini;
        QStringList reasons;
    };
    // A count beyond the sections reads "key=claimed, a sekcji ... jest held". A missing, zero or
    // non-numeric value reads "key: brak, 0 lub nie liczba". With two faults the db_ver reason
    // comes before the znaki one.
    const Case cases[] = {
        {"sound", test::sampleDatabaseIni(5), {}},
        {"one question more than held", sampleWith("l_pytania=31\n"), {"l_pytania=31, a sekcji pytań jest 30"}},
        {"more ads claimed than held", sampleWith("adscount=3\n", ads), {"adscount=3, a sekcji reklam jest 2"}},
        {"version missing", sampleWith("db_ver=x\n"), {"db_ver: brak, 0 lub nie liczba"}},
        {"two at once",
         sampleWith("db_ver=0\nznaki=0\n"),
         {"db_ver: brak, 0 lub nie liczba", "znaki: brak, 0 lub nie liczba"}},
    };
    for (const Case& c : cases) {
        const IniFile ini = iniFromText(c.ini);
        const DatabaseConfig config = readDatabaseConfig(ini);
        const int version = readDatabaseVersion(ini);
        const DatabaseRecordCounts records = countDatabaseRecords(ini);
        QStringList texts;
        for (const DamageReason& r : databaseDamageReasons(config, version, records)) {
            texts << r.text;
            // Each text must begin with its key, so the key alone tells which setting is at fault.
            EXPECT_TRUE(r.text.startsWith(r.key)) << c.name;
        }
        EXPECT_EQ(texts, c.reasons) << c.name;
        EXPECT_EQ(isDatabaseDamaged(config, version, records), !c.reasons.isEmpty()) << c.name;
    }
}

TEST(QuestionDatabase, RecordsAreCountedOnTheIndexedWorkingCopy)
{
    QTemporaryDir dir;
    const QString db =
        test::writeDatabase(dir.filePath("baza.db"), test::sampleDatabaseIni(5) + "[ad1]\ntext=x\n[ad2]\ntext=y\n");
    const QString copy = dir.filePath("e_database.dbx");
    WriteWorkingCopy(db, copy);
    const IniFile ini(copy);
    const DatabaseConfig config = readDatabaseConfig(ini);
    // The records are counted after indexAll, and must still show the 30 sample questions and the
    // 2 added advertisements.
    ini.indexAll();
    const DatabaseRecordCounts records = countDatabaseRecords(ini);
    EXPECT_EQ(records.questions, 30);
    EXPECT_EQ(records.ads, 2);
    EXPECT_FALSE(isDatabaseDamaged(config, readDatabaseVersion(ini), records));
}

TEST(QuestionDatabase, DamagedMessageText)
{
    EXPECT_EQ(kDamagedDatabaseMessage,
              QStringLiteral(
                  "Plik bazy danych jest uszkodzony!\n\nAby naprawić problem:\n- dokonaj aktualizacji bazy danych "
                  "(poproś producenta o jej przesłanie)\n- zainstaluj program ponownie z oryginalnego nośnika lub\n"
                  "  z instalatora pobranego z oficjalnej strony internetowej programu."));
}

TEST(QuestionDatabase, GroupRanges)
{
    // Each group runs from its start to one before the next start, so group 0 is 1..100. The last
    // group ends at the count itself, so group 5 is 501..600, 100 questions.
    const GroupStartArray starts = {1, 101, 201, 301, 401, 501, 600};
    const int lows[] = {1, 101, 201, 301, 401, 501};
    const int highs[] = {100, 200, 300, 400, 500, 600};
    for (int k = 0; k < kGroupCount; ++k) {
        const GroupRange r = groupRange(starts, k);
        EXPECT_EQ(r.low, lows[k]) << k;
        EXPECT_EQ(r.high, highs[k]) << k;
    }
    EXPECT_EQ(groupRange(starts, 5).size(), 100);
    // The quotas add up to 20 questions.
    EXPECT_EQ(kGroupQuotas, (std::array<int, kGroupCount> {3, 3, 4, 3, 4, 3}));
    EXPECT_EQ(kGroupNames[5], QStringLiteral("Znaki drogowe"));
    EXPECT_EQ(kGroupKeys[2], QStringLiteral("i_instrukcja"));
}

// Starts of groups whose sizes are exactly the given numbers, numbered from 1.
GroupStartArray startsForSizes(const std::array<int, kGroupCount>& sizes)
{
    // For example, the sizes {3, 3, 4, 3, 4, 3} give the starts 1, 4, 7, 11, 14, 18. next ends at
    // 21, so the count entry is 20.
    GroupStartArray s {};
    int next = 1;
    for (size_t k = 0; k < sizes.size(); ++k) {
        s[k] = next;
        next += sizes[k];
    }
    // The last entry is the last question number, which groupRange counts inclusively for the last
    // group.
    s[kGroupCount] = next - 1;
    return s;
}

TEST(QuestionDatabase, GroupShortOfQuota)
{
    EXPECT_EQ(firstGroupShortOfQuota(startsForSizes(kGroupQuotas)), std::nullopt) << "exact quotas suffice";
    EXPECT_EQ(firstGroupShortOfQuota(startsForSizes({20, 20, 20, 20, 20, 20})), std::nullopt);
    for (int k = 0; k < kGroupCount; ++k) {
        std::array<int, kGroupCount> sizes = kGroupQuotas;
        sizes[static_cast<size_t>(k)] -= 1;
        EXPECT_EQ(firstGroupShortOfQuota(startsForSizes(sizes)), k) << "group " << k << " one short";
    }
    // Starts that do not ascend leave a group empty or negative.
    EXPECT_EQ(firstGroupShortOfQuota({1, 50, 40, 60, 70, 80, 90}), 1);
    EXPECT_EQ(firstGroupShortOfQuota({1, 10, 20, 30, 40, 50, 40}), 5);
    // Extreme starts from a hostile file must not overflow into a large size.
    EXPECT_EQ(firstGroupShortOfQuota({INT_MAX, INT_MIN, 1, 10, 20, 30, 40}), 0);
    // Group 0 spans INT_MIN..9 and the last group 50..INT_MAX, both far beyond their quotas, so no
    // group is short.
    EXPECT_EQ(firstGroupShortOfQuota({INT_MIN, 10, 20, 30, 40, 50, INT_MAX}), std::nullopt);
}

}  // namespace
}  // namespace qm
