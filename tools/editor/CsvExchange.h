#pragma once

#include "tools/editor/EditorDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm::editor {

// The spreadsheet round trip: one row per question, with a header row naming the
// columns (in any order): "nr" (the question's number when it was exported; empty
// for a new question), "grupa" (the group's name or its number 1..6), "pytanie",
// "a", "b", "c", "klucz" (the correct answers' letters, in any case and order),
// "obrazek" and "uwagi".
//
// Written as UTF-8 with a byte-order mark and semicolons, which spreadsheet
// programs with Polish settings open as they are; read as UTF-8 (with or without
// the mark) with semicolons or commas, fields in quotation marks where they hold
// either, a mark or a line break.
QByteArray writeCsv(const Database& database);

struct CsvRow {
    int line = 0;  // 1-based line where the row starts
    int number = 0;  // 0: a new question
    int group = 1;  // 1..6
    Question question;
};
struct CsvTable {
    std::vector<CsvRow> rows;
    QStringList errors;  // Polish, "wiersz N: ..."; rows with errors are left out
};
CsvTable readCsv(const QByteArray& bytes);

// What an import would do, for the maker to see before it is applied.
struct ImportPlan {
    QStringList added;  // one line each: group and question text
    QStringList changed;  // "pytanie 12: ..." (a move to another group counts as a change)
    QStringList removed;
    Database result;
    bool empty() const { return added.isEmpty() && changed.isEmpty() && removed.isEmpty(); }
};
// Rows whose "nr" names a question of the database change it; the others are added
// at the end of their group. With removeMissing, questions no row names go.
ImportPlan planImport(const Database& current, const CsvTable& table, bool removeMissing);

}  // namespace qm::editor
