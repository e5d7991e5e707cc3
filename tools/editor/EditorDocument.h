#pragma once

#include "base/QuestionDatabase.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace qm::editor {

// The fields of a question the maker edits, one per key of its record.
enum class Field {
    Question,
    AnswerA,
    AnswerB,
    AnswerC,
    Picture,
    Key,
    Remark
};
inline constexpr int kFieldCount = 7;

// One question as the maker writes it. The values are the texts the program reads
// (no enclosing quotation marks, no blanks around them, one line each).
struct Question {
    QString q;
    QString a;
    QString b;
    QString c;
    QString p;  // picture name, relative to the database file's directory
    QString aa;  // answer key: "a", "ab", ... as the check boxes give it
    QString uwagi;  // remark

    QString& field(Field f);
    const QString& field(Field f) const;
    bool operator==(const Question&) const = default;
};

// The answer key of three check boxes, always in the one form the program scores
// by (lower case, letters in order): {true, false, true} is "ac".
QString answerKeyOf(bool a, bool b, bool c);
// Which boxes a key ticks; a letter other than a, b or c is ignored.
std::array<bool, 3> answerBoxesOf(const QString& key);

// Where a question stands: its group (0: before the first group, which a database
// normally leaves empty; 1..6: the groups) and its place in the group.
struct Place {
    int group = 1;
    int index = 0;
    bool operator==(const Place&) const = default;
};
inline constexpr int kBucketCount = kGroupCount + 1;

struct LoadResult;
LoadResult readDatabase(const QByteArray& bytes);

// A database as the editor holds it: the questions by group, in order, and every
// other line of the source (the configuration, the advertisements, comments) as it
// was read. Numbers are not stored: a question's number follows from its place, so
// adding one to a middle group moves every later number, every later group start
// and `l_pytania` without anyone renumbering by hand; the text written out keeps
// the other sections and keys exactly as they were.
class Database {
public:
    std::array<std::vector<Question>, kBucketCount> groups;

    int questionCount() const;
    // The number a place gets when the database is written (1-based).
    int numberOf(Place place) const;
    std::optional<Place> placeOf(int number) const;
    const Question& at(Place place) const { return groups[place.group][place.index]; }
    Question& at(Place place) { return groups[place.group][place.index]; }
    // The group starts and question count the text written out will carry.
    GroupStartArray groupStarts() const;

    // The source text with LF line ends, as the database tool packs it. Question
    // sections come in number order where the first question section stood; the
    // group starts and `l_pytania` are rewritten in their own lines of [config].
    QString text() const;

    // Where a line of text() comes from, for pointing at a finding of the check.
    struct LineOrigin {
        int question = 0;  // 0: not a question's line
        std::optional<Field> field;
    };
    // 1-based line of text(); what was last written by text().
    LineOrigin originOfLine(int line) const;

    bool operator==(const Database& other) const
    {
        return groups == other.groups && m_before == other.m_before && m_after == other.m_after;
    }

private:
    friend LoadResult readDatabase(const QByteArray& bytes);

    // Lines of the source before and after the question sections (LF ends, no LF).
    QStringList m_before;
    QStringList m_after;
    // Filled by text().
    mutable std::vector<LineOrigin> m_lineOrigins;
};

struct LoadResult {
    Database database;
    bool utf8 = false;  // the source's encoding (a packed database is Windows-1250)
    bool packed = false;
    QStringList notes;  // what the editor could not keep, in Polish; empty normally
    QString error;  // empty when loaded
};
// A packed database or its INI source, in either encoding.
LoadResult readDatabase(const QByteArray& bytes);

// A value written so the program reads it back as it is: on one line, and kept in
// quotation marks when it starts and ends with the same mark, which the reader
// would otherwise drop.
QString storedValue(const QString& value);
// What the editor keeps of a typed value: line breaks become blanks and the
// blanks around it go (the program would drop them).
QString cleanedValue(const QString& value);

}  // namespace qm::editor
