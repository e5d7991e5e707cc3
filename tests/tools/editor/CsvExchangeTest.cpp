/*
 * Tests CSV exchange of the question database: writeCsv output read back with readCsv and planned
 * with planImport must reproduce the database exactly. readCsv must take what spreadsheets write
 * and report rejected rows by file line. planImport must list added, changed and removed
 * questions; its last argument chooses replace (true) or merge (false).
 */
#include "tools/editor/CsvExchange.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace qm::editor {
namespace {

Database sample()
{
    return readDatabase(test::sampleDatabaseIni(2).toUtf8()).database;
}

TEST(CsvExchange, RoundTripChangesNothing)
{
    Database db = sample();
    // Texts a spreadsheet must get back whole: separators, quotation marks.
    db.at({2, 1}).q = QStringLiteral("Czy „znak”; przecinek, i \"cudzysłów\" przejdą?");
    db.at({3, 0}).p = QStringLiteral("obrazy/znak 1.png");
    const QByteArray csv = writeCsv(db);
    // The written form starts with a UTF-8 byte-order mark, separates with semicolons, ends lines
    // with CRLF and keeps this column order.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFnr;grupa;pytanie;a;b;c;klucz;obrazek;uwagi\r\n"));
    const CsvTable table = readCsv(csv);
    EXPECT_TRUE(table.errors.isEmpty()) << table.errors.join(u'\n').toStdString();
    ASSERT_EQ(table.rows.size(), 12u);
    // Replace mode against the unchanged database: every row matches its question, so the plan is
    // empty.
    const ImportPlan plan = planImport(db, table, true);
    EXPECT_TRUE(plan.empty()) << plan.changed.join(u'\n').toStdString();
    EXPECT_EQ(plan.result, db);
}

// As spreadsheet programs write them: commas, quoted fields with line breaks, no
// byte-order mark, columns in another order, the key in capitals and any order.
TEST(CsvExchange, ReadsWhatSpreadsheetsWrite)
{
    // There is no nr column, so every row gets number 0; the blank last line adds no row.
    const QByteArray csv = "Pytanie,Grupa,A,B,C,Klucz\n"
                           "\"Pierwsze, z przecinkiem\",Ruch drogowy,tak,nie,\"może\",BA\r\n"
                           "\"Dwa\nwiersze\",6,x,y,z,c\n"
                           "\n";
    const CsvTable table = readCsv(csv);
    EXPECT_TRUE(table.errors.isEmpty()) << table.errors.join(u'\n').toStdString();
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].group, 5);
    EXPECT_EQ(table.rows[0].question.q, QStringLiteral("Pierwsze, z przecinkiem"));
    // The key BA comes back lower case and sorted as ab.
    EXPECT_EQ(table.rows[0].question.aa, QStringLiteral("ab"));
    // The line break inside the quotes becomes a space.
    EXPECT_EQ(table.rows[1].question.q, QStringLiteral("Dwa wiersze"));
    // line is the file line where the record starts: header 1, first row 2, second row 3.
    EXPECT_EQ(table.rows[1].line, 3);
    EXPECT_EQ(table.rows[1].number, 0);
}

TEST(CsvExchange, NamesRowsItCannotTake)
{
    // The rows hold an unknown group name, a non-numeric nr, a key letter d outside a to c, and
    // one valid row.
    const QByteArray csv = "nr;grupa;pytanie;klucz\n"
                           ";Nieznana;x;a\n"
                           "zero;1;x;a\n"
                           ";1;x;ad\n"
                           ";1;dobre;a\n";
    const CsvTable table = readCsv(csv);
    ASSERT_EQ(table.errors.size(), 3);
    EXPECT_TRUE(table.errors[0].startsWith(QStringLiteral("wiersz 2: nieznana grupa")));
    EXPECT_TRUE(table.errors[1].startsWith(QStringLiteral("wiersz 3:")));
    EXPECT_TRUE(table.errors[2].startsWith(QStringLiteral("wiersz 4: klucz")));
    EXPECT_EQ(table.rows.size(), 1u);
    // A header without the needed columns is itself an error.
    EXPECT_FALSE(readCsv("a;b\n1;2\n").errors.isEmpty());
}

TEST(CsvExchange, PlanShowsAddedChangedAndRemoved)
{
    const Database db = sample();
    const QByteArray csv = "nr;grupa;pytanie;a;b;c;klucz\n"
                           ";Ruch drogowy;Nowe pytanie;x;y;z;a\n"
                           "3;2;Zmienione;a;b;c;a\n"
                           "12;1;Pytanie numer 12: która odpowiedź jest właściwa?;Odpowiedź A do pytania 12;"
                           "Odpowiedź B do pytania 12;Odpowiedź C do pytania 12;ab\n";
    const CsvTable table = readCsv(csv);
    ASSERT_TRUE(table.errors.isEmpty());

    // Merge appends the empty-nr row to group 5, changes question 3's text and moves question 12
    // from group 6 to group 1. That gives 12 + 1 = 13 questions, with none removed.
    const ImportPlan merge = planImport(db, table, false);
    EXPECT_EQ(merge.added.size(), 1);
    EXPECT_EQ(merge.changed.size(), 2);  // question 3's text, question 12 moved to group 1
    EXPECT_TRUE(merge.removed.isEmpty());
    EXPECT_EQ(merge.result.questionCount(), 13);
    EXPECT_EQ(merge.result.groups[5].back().q, QStringLiteral("Nowe pytanie"));
    EXPECT_EQ(merge.result.groups[1].back().q, QStringLiteral("Pytanie numer 12: która odpowiedź jest właściwa?"));
    EXPECT_EQ(merge.result.at({2, 0}).q, QStringLiteral("Zmienione"));
    EXPECT_EQ(merge.result.groups[6].size(), 1u);

    // Replace removes the ten sample questions the CSV does not name, leaving its three rows.
    const ImportPlan replace = planImport(db, table, true);
    EXPECT_EQ(replace.removed.size(), 10);
    EXPECT_EQ(replace.result.questionCount(), 3);
}

}  // namespace
}  // namespace qm::editor
