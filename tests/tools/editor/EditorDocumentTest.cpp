/*
 * Checks the editor's database model: reading source text in UTF-8, Windows-1250 and packed form,
 * writing it back with unrelated lines such as comments and advertisements kept, renumbering on
 * structural edits, and the edit history's step merging and saved-state tracking. Most tests start
 * from smallSource, and Read parses the written text as the program would, after encoding it to
 * ANSI.
 */
#include "tools/editor/EditorDocument.h"
#include "tools/editor/EditHistory.h"

#include "base/Ansi.h"
#include "base/IniFile.h"
#include "base/WorkingCopy.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm::editor {
namespace {

// Two questions per group, an advertisement after the questions and a comment
// before them, so that what the editor must keep is around what it rewrites.
QString smallSource()
{
    // Two questions per group; the counts below show six groups, so 12 questions.
    QString ini = test::sampleDatabaseIni(2);
    ini.prepend(QStringLiteral("; komentarz twórcy\n"));
    // adscount is raised to 1 to match the ad1 section appended on the next line.
    ini.replace(QStringLiteral("adscount=0"), QStringLiteral("adscount=1"));
    ini += QStringLiteral("\n[ad1]\ntext=Reklama|druga linia\nofset=-5\nurl=http://example.org/a.jpg\n");
    return ini;
}

// A parse error fails the calling test without stopping it, and the database is returned either
// way.
Database load(const QString& ini)
{
    const LoadResult loaded = readDatabase(ini.toUtf8());
    EXPECT_TRUE(loaded.error.isEmpty()) << loaded.error.toStdString();
    return loaded.database;
}

// The text as the program reads it.
struct Read {
    explicit Read(const Database& db)
        : ini(encodeAnsi(db.text()), IniFile::FromMemory {})
    {
    }
    QString value(const QString& section, const QString& key) const { return ini.readString(section, key, {}); }
    IniFile ini;
};

TEST(EditorDocument, ReadsBackWhatItWritesAndKeepsTheRest)
{
    const Database db = load(smallSource());
    // Groups are indexed from 1, so groups[0] stays empty and groups[5] holds two questions.
    EXPECT_EQ(db.questionCount(), 12);
    EXPECT_EQ(db.groups[0].size(), 0u);
    EXPECT_EQ(db.groups[5].size(), 2u);
    // Place {3, 1} is the second question of group 3, which is number 6 with two questions per
    // group; {2, 0} is number 3.
    EXPECT_EQ(db.at({3, 1}).q, QStringLiteral("Pytanie numer 6: która odpowiedź jest właściwa?"));
    EXPECT_EQ(db.at({2, 0}).uwagi, QStringLiteral("Uwaga do pytania 3 (źródło: ustawa)."));

    const QString text = db.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("; komentarz twórcy\n[config]\ndb_ver=7\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[ad1]\ntext=Reklama|druga linia\nofset=-5\n")));
    // Loading the written text gives back an equal database, so the write and the read agree.
    EXPECT_EQ(load(text), db);
}

TEST(EditorDocument, OpensPackedAndWindows1250Sources)
{
    const QString ini = smallSource();
    const Database fromUtf8 = load(ini);
    const LoadResult fromAnsi = readDatabase(encodeAnsi(ini));
    // utf8 comes back false for the ANSI bytes, and the content matches the UTF-8 read.
    EXPECT_FALSE(fromAnsi.utf8);
    EXPECT_EQ(fromAnsi.database, fromUtf8);
    QByteArray plain = encodeAnsi(ini);
    const LoadResult fromPacked = readDatabase(scramble(plain));
    EXPECT_TRUE(fromPacked.packed);
    // Only the groups are compared for the packed read.
    EXPECT_EQ(fromPacked.database.groups, fromUtf8.groups);
}

TEST(EditorDocument, RefusesTextWithoutConfiguration)
{
    EXPECT_FALSE(readDatabase(QByteArrayLiteral("[1]\nq=x\n")).error.isEmpty());
}

// Adding, moving and removing renumber every later question and move the group
// starts and l_pytania with them.
TEST(EditorDocument, EditsRenumberSectionsAndGroupStarts)
{
    struct Case {
        const char* name;
        std::function<void(EditHistory&)> edit;
        GroupStartArray starts;
        int questionAt;  // a number whose text is checked
        QString text;
    };
    const auto question = [](const char* text) {
        Question q;
        q.q = QString::fromUtf8(text);
        return q;
    };
    // Starts are {1,3,5,7,9,11,12}: index k holds the first number of group k + 1, and index 6
    // holds the last number. For example, inserting at {5, 1} makes "Nowe" number 10, pushes group
    // 6 to 12 and the last number to 13. Removing {3, 0} deletes number 5, and old number 6
    // becomes 5.
    const std::vector<Case> cases = {
        {"insert into the fifth group",
         [&](EditHistory& h) {
             h.insertQuestion({5, 1}, question("Nowe"));
         },
         {1, 3, 5, 7, 9, 12, 13},
         10,
         QStringLiteral("Nowe")},
        {"append to the first group",
         [&](EditHistory& h) {
             h.insertQuestion({1, 2}, question("Nowe"));
         },
         {1, 4, 6, 8, 10, 12, 13},
         3,
         QStringLiteral("Nowe")},
        {"remove from the third group",
         [](EditHistory& h) {
             h.removeQuestion({3, 0});
         },
         {1, 3, 5, 6, 8, 10, 11},
         5,
         QStringLiteral("Pytanie numer 6: która odpowiedź jest właściwa?")},
        {"move from the sixth group to the first",
         [](EditHistory& h) {
             h.moveQuestion({6, 1}, {1, 0});
         },
         {1, 4, 6, 8, 10, 12, 12},
         1,
         QStringLiteral("Pytanie numer 12: która odpowiedź jest właściwa?")},
        {"move within a group",
         [](EditHistory& h) {
             h.moveQuestion({4, 0}, {4, 1});
         },
         {1, 3, 5, 7, 9, 11, 12},
         7,
         QStringLiteral("Pytanie numer 8: która odpowiedź jest właściwa?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh history, so edits do not pile up across cases.
        EditHistory history(load(smallSource()));
        c.edit(history);
        const Database& db = history.database();
        EXPECT_EQ(db.groupStarts(), c.starts);
        const Read read(db);
        const DatabaseConfig config = readDatabaseConfig(read.ini);
        EXPECT_EQ(config.groupStarts, c.starts);
        EXPECT_EQ(config.adCount, 1);
        EXPECT_EQ(readDatabaseVersion(read.ini), 7);
        EXPECT_EQ(read.value(QString::number(c.questionAt), QStringLiteral("q")), c.text);
        // Nothing left behind past the new end.
        EXPECT_FALSE(read.ini.sectionExists(QString::number(c.starts[6] + 1)));
        EXPECT_EQ(read.value(QStringLiteral("ad1"), QStringLiteral("ofset")), QStringLiteral("-5"));
    }
}

TEST(EditorDocument, ValuesReadBackAsTyped)
{
    Database db = load(smallSource());
    // Quotes and equals signs survive as typed; a line break and the surrounding spaces come back
    // as a single space, trimmed.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("\"cytat\""), QStringLiteral("\"cytat\"")},
        {QStringLiteral("'x'"), QStringLiteral("'x'")},
        {QStringLiteral("  dwa\nwiersze  "), QStringLiteral("dwa wiersze")},
        {QStringLiteral("a = b"), QStringLiteral("a = b")},
    };
    for (const auto& [typed, read] : cases) {
        // Writes the model directly, without history; {1, 0} is question number 1.
        db.at({1, 0}).q = typed;
        EXPECT_EQ(Read(db).value(QStringLiteral("1"), QStringLiteral("q")), read) << typed.toStdString();
    }
}

TEST(EditorDocument, KeyFromCheckBoxes)
{
    EXPECT_EQ(answerKeyOf(false, false, false), QString());
    // The key lists ticked boxes in lowercase, in box order.
    EXPECT_EQ(answerKeyOf(true, false, true), QStringLiteral("ac"));
    EXPECT_EQ(answerKeyOf(true, true, true), QStringLiteral("abc"));
    // answerBoxesOf accepts uppercase letters in any order.
    EXPECT_EQ(answerBoxesOf(QStringLiteral("BA")), (std::array<bool, 3> {true, true, false}));
}

TEST(EditorDocument, LinesPointBackAtTheirQuestion)
{
    const Database db = load(smallSource());
    const QStringList lines = db.text().split(u'\n');
    for (int i = 0; i < lines.size() - 1; ++i) {
        // lines[i] is line i + 1 in originOfLine's counting, which starts at 1.
        const Database::LineOrigin origin = db.originOfLine(i + 1);
        if (lines[i].startsWith(QStringLiteral("aa=")) && origin.question == 4) {
            EXPECT_EQ(origin.field, Field::Key);
            return;
        }
    }
    ADD_FAILURE() << "no aa line of question 4";
}

TEST(EditHistory, TypingIntoOneFieldIsOneStep)
{
    EditHistory history(load(smallSource()));
    const QString before = history.database().at({1, 0}).q;
    // Successive setField calls on one place and field merge into a single step; a different field
    // starts a new one, so two undos reach the start.
    history.setField({1, 0}, Field::Question, QStringLiteral("N"));
    history.setField({1, 0}, Field::Question, QStringLiteral("No"));
    history.setField({1, 0}, Field::Question, QStringLiteral("Nowe"));
    history.setField({1, 0}, Field::Remark, QStringLiteral("U"));
    EXPECT_TRUE(history.modified());
    history.undo();
    EXPECT_EQ(history.database().at({1, 0}).q, QStringLiteral("Nowe"));
    EXPECT_EQ(history.database().at({1, 0}).uwagi, QString());
    // undo returns the place of the step it reverted.
    const Place place = history.undo();
    EXPECT_EQ(place, (Place {1, 0}));
    EXPECT_EQ(history.database().at({1, 0}).q, before);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.modified());
    history.redo();
    history.redo();
    EXPECT_EQ(history.database().at({1, 0}).uwagi, QStringLiteral("U"));
    EXPECT_FALSE(history.canRedo());
}

TEST(EditHistory, UndoesStructureAndTracksTheSavedState)
{
    const Database original = load(smallSource());
    EditHistory history(original);
    history.insertQuestion({5, 0});
    history.removeQuestion({1, 1});
    // The saved point falls after two edits; modified() compares with that point, not with the
    // opening state.
    history.markSaved();
    const Database saved = history.database();
    history.moveQuestion({6, 0}, {2, 0});
    EXPECT_TRUE(history.modified());
    history.undo();
    EXPECT_FALSE(history.modified());
    EXPECT_EQ(history.database(), saved);
    history.undo();
    history.undo();
    EXPECT_EQ(history.database(), original);
    // Undoing past the saved point counts as modified again, and redoing back to it clears that.
    EXPECT_TRUE(history.modified());
    history.redo();
    history.redo();
    EXPECT_FALSE(history.modified());
    // A new edit drops what could have been redone.
    history.setField({1, 0}, Field::Key, QStringLiteral("b"));
    EXPECT_FALSE(history.canRedo());
}

}  // namespace
}  // namespace qm::editor
