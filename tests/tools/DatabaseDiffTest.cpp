/*
 * Checks diffDatabases and diffReport on pairs of databases built from one fixture. Each old and
 * new file is packed, or given as source text, and compared. The test then reads back which
 * question numbers count as added, removed, moved or changed, the picture name lists, the drafted
 * note and lines of the printed report. A question's texts come from its id, not its place, so
 * inserting or erasing vector entries renumbers questions without touching their content. kOld and
 * kOldIni, 30 questions at db_ver 12, are the baseline most tests compare against.
 */
#include "tools/DatabaseDiff.h"

#include "base/Ansi.h"
#include "base/WorkingCopy.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>

namespace qm::tool {
namespace {

using test::packedDatabase;

// Mirrors one question section: each field becomes the INI key of the same name, except remark,
// which is written as uwagi and only when non-empty; p is written even when empty.
struct Question {
    QString q;
    QString a;
    QString b;
    QString c;
    QString aa;
    QString p;
    QString remark;
};

// Question `id` of the fixture: its own texts, whatever number it gets.
Question question(int id)
{
    // Every text embeds the id, so no two ids share a question or an answer; the key is "a", with
    // no picture and no remark, leaving each test to set what it edits.
    return {QStringLiteral("Pytanie o sprawie %1?").arg(id),
            QStringLiteral("Tak, w sprawie %1").arg(id),
            QStringLiteral("Nie, w sprawie %1").arg(id),
            QStringLiteral("Zależy od sprawy %1").arg(id),
            QStringLiteral("a"),
            QString(),
            QString()};
}

// 30 questions numbered in their order, in six groups of five (the last group
// takes what is beyond 26).
QString databaseIni(int version, const std::vector<Question>& questions,
                    const std::array<int, 6>& starts = {1, 6, 11, 16, 21, 26})
{
    // l_pytania is the vector's size, so erasing or inserting questions keeps the declared count
    // equal to the sections written; adscount=0 means no advertisement sections.
    QString ini = QStringLiteral("[config]\ndb_ver=%1\nl_pytania=%2\nadscount=0\n").arg(version).arg(questions.size());
    // The six group-start keys in this order; starts[k] is the first question number of group k,
    // so {1, 6, 11, 16, 21, 28} gives the fifth group questions 21–27.
    const char* keys[] = {"e_teoretyczny", "e_praktyczny", "i_instrukcja", "p_techniczne", "r_drogowy", "znaki"};
    for (size_t k = 0; k < 6; ++k)
        ini += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(keys[k])).arg(starts[k]);
    // Sections are numbered by position (i + 1), not by a question's id, which is how the tests
    // renumber questions.
    for (size_t i = 0; i < questions.size(); ++i) {
        const Question& q = questions[i];
        ini +=
            QStringLiteral("[%1]\nq=%2\na=%3\nb=%4\nc=%5\naa=%6\np=%7\n").arg(i + 1).arg(q.q, q.a, q.b, q.c, q.aa, q.p);
        if (!q.remark.isEmpty())
            ini += QStringLiteral("uwagi=%1\n").arg(q.remark);
    }
    return ini;
}

std::vector<Question> questions(int first, int last)
{
    std::vector<Question> list;
    for (int id = first; id <= last; ++id)
        list.push_back(question(id));
    return list;
}

// Flattens d.changed into "from>to: what; what" entries joined by " | ", so one EXPECT_EQ compares
// every change with its numbers and order; no changes gives an empty QString.
QString changes(const DatabaseDiff& d)
{
    QStringList list;
    for (const QuestionChange& c : d.changed)
        list << QStringLiteral("%1>%2: %3").arg(c.from).arg(c.to).arg(c.what.join(QStringLiteral("; ")));
    return list.join(QStringLiteral(" | "));
}

const std::vector<Question> kOld = questions(1, 30);
const QString kOldIni = databaseIni(12, kOld);

// Two questions put at the start of the fifth group shift every later one: moves,
// not 12 changed questions.
TEST(DatabaseDiff, RenumberingIsAMoveNotAChange)
{
    // Worked numbers: old 1–20 keep their numbers, ids 101 and 102 become 21 and 22, and old 21–30
    // become 23–32; the starts move znaki from 26 to 28 so the two new questions fall in the fifth
    // group.
    std::vector<Question> now = questions(1, 20);
    now.push_back(question(101));
    now.push_back(question(102));
    for (const Question& q : questions(21, 30))
        now.push_back(q);
    const DatabaseDiff d =
        diffDatabases(packedDatabase(kOldIni), packedDatabase(databaseIni(13, now, {1, 6, 11, 16, 21, 28})));
    EXPECT_EQ(d.added, (std::vector<int> {21, 22}));
    EXPECT_TRUE(d.removed.empty());
    EXPECT_EQ(changes(d), QString());
    // One move for each of old 21–30, each shifted by two, the first being old 21.
    ASSERT_EQ(d.moved.size(), 10u);
    EXPECT_EQ(d.moved.front().from, 21);
    EXPECT_EQ(d.moved.front().to, 23);
    EXPECT_EQ(d.note, QStringLiteral("Nowa baza pytań w wersji 13.\nNowe pytania: 2 (Ruch drogowy: 2)."));
    const QStringList report = diffReport(d);
    EXPECT_TRUE(report.contains(QStringLiteral("Dodane pytania (2): 21–22"))) << report.join('\n').toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("  21–30 → 23–32"))) << report.join('\n').toStdString();
}

TEST(DatabaseDiff, ChangesAreNamedEvenUnderANewNumber)
{
    std::vector<Question> now = kOld;
    now[1].b = QStringLiteral("Inna odpowiedź");  // 2: an answer edited
    now[2].aa = QStringLiteral("ab");  // 3: the key
    now[3].remark = QStringLiteral("Nowe wyjaśnienie");  // 4: the remark only
    now[4].q = QStringLiteral("Pytanie przepisane?");  // 5: rewritten in its place
    now[5].p = QStringLiteral("znaki/nowy.png");  // 6: a picture added
    now.erase(now.begin() + 6);  // 7 removed: 8.. move up by one
    now[7].c = QStringLiteral("Poprawiona C");  // old 9, now 8
    // Of the 29 questions left, old 2–6 keep their numbers and old 9 is paired as 8; the other
    // shifted ones count only as moves.
    const DatabaseDiff d = diffDatabases(packedDatabase(kOldIni), packedDatabase(databaseIni(13, now)));
    EXPECT_EQ(changes(d),
              QStringLiteral("2>2: odpowiedź B | 3>3: klucz: a → ab | 4>4: uwagi | 5>5: treść pytania | "
                             "6>6: obrazek: brak → znaki/nowy.png | 9>8: odpowiedź C"));
    EXPECT_EQ(d.removed, std::vector<int> {7});
    EXPECT_TRUE(d.added.empty());
    EXPECT_EQ(d.moved.size(), 22u);  // 8 and 10..30
    EXPECT_EQ(d.picturesAdded, QStringList {"znaki/nowy.png"});
    // The note counts the six edited questions and the one removal; moves are not mentioned in it.
    EXPECT_EQ(d.note, QStringLiteral("Nowa baza pytań w wersji 13.\nPoprawione pytania: 6.\nUsunięte pytania: 1."));
    EXPECT_TRUE(diffReport(d).contains(QStringLiteral("  pytanie 8 (w starej bazie 9): odpowiedź C")));
}

// Sign questions share their text; one replaced by another (new picture, new
// answers) is a removal and an addition, while a picture swapped under the same
// answers is a change.
TEST(DatabaseDiff, SharedQuestionTextsPairOnlyWithThePictureOrTheAnswers)
{
    // Indices 25–29 are questions 26–30; all get one shared text, and each picture name is built
    // from the index, so question 30 shows a29.png.
    std::vector<Question> old = kOld;
    for (int i = 25; i < 30; ++i) {
        old[static_cast<size_t>(i)].q = QStringLiteral("Co oznacza ten znak?");
        old[static_cast<size_t>(i)].p = QStringLiteral("znaki/a%1.png").arg(i);
    }
    std::vector<Question> now = old;
    // Index 29 is question 30, which becomes 29 once index 25 is erased.
    now[29].p = QStringLiteral("znaki/a29-nowy.png");  // the same sign, a better picture
    now.erase(now.begin() + 25);  // the sign of question 26 dropped ...
    Question other = question(200);  // ... and another added at the end
    other.q = QStringLiteral("Co oznacza ten znak?");
    other.p = QStringLiteral("znaki/b1.png");
    now.push_back(other);
    // The shared text alone must not pair question 26 with the added one, whose picture and
    // answers both differ, while 30→29 keeps its answers and is reported as a picture change.
    const DatabaseDiff d = diffDatabases(packedDatabase(databaseIni(12, old)), packedDatabase(databaseIni(13, now)));
    EXPECT_EQ(d.removed, std::vector<int> {26});
    EXPECT_EQ(d.added, std::vector<int> {30});
    EXPECT_EQ(changes(d), QStringLiteral("30>29: obrazek: znaki/a29.png → znaki/a29-nowy.png"));
    EXPECT_EQ(d.picturesAdded, (QStringList {"znaki/a29-nowy.png", "znaki/b1.png"}));
    // a29.png counts as removed because no question of the new file names it any more.
    EXPECT_EQ(d.picturesRemoved, (QStringList {"znaki/a25.png", "znaki/a29.png"}));
}

// The maker compares a source being edited with the published file.
TEST(DatabaseDiff, SourcesAndPackedDatabasesCompareAlike)
{
    std::vector<Question> now = kOld;
    now[0].a = QStringLiteral("Zażółć");
    const QString nowIni = databaseIni(13, now);
    const DatabaseDiff packedBoth = diffDatabases(packedDatabase(kOldIni), packedDatabase(nowIni));
    // The same new database as UTF-8 source, as Windows-1250 source and packed must give the same
    // changes and note; the inner report check also gives the old side as UTF-8 source.
    for (const QByteArray& source : {nowIni.toUtf8(), encodeAnsi(nowIni)}) {
        const DatabaseDiff d = diffDatabases(packedDatabase(kOldIni), source);
        EXPECT_EQ(changes(d), changes(packedBoth));
        EXPECT_EQ(d.note, packedBoth.note);
        EXPECT_EQ(diffReport(diffDatabases(kOldIni.toUtf8(), source)), diffReport(d));
    }
    EXPECT_EQ(changes(packedBoth), QStringLiteral("1>1: odpowiedź A"));
}

TEST(DatabaseDiff, SameDatabaseAndAVersionNotAboveAreSaid)
{
    // A file compared with itself: the first line sums up both sides, the equal db_ver draws a
    // warning and the question part says nothing changed.
    const QStringList same = diffReport(diffDatabases(packedDatabase(kOldIni), packedDatabase(kOldIni)));
    EXPECT_EQ(same.first(), QStringLiteral("Stara baza: wersja 12, 30 pytań; nowa: wersja 12, 30 pytań."));
    EXPECT_TRUE(same.contains(QStringLiteral("Uwaga: db_ver nowej bazy (12) nie jest wyższy niż starej (12) — "
                                             "aktualizacja nie zaproponuje jej tym, którzy mają starą.")));
    EXPECT_TRUE(same.contains(QStringLiteral("Pytania bez zmian.")));
    // Only db_ver differs here, and 13 above 12 draws no warning.
    const QStringList higher =
        diffReport(diffDatabases(packedDatabase(kOldIni), packedDatabase(databaseIni(13, kOld))));
    EXPECT_FALSE(higher.join('\n').contains(QStringLiteral("Uwaga")));
}

}  // namespace
}  // namespace qm::tool
