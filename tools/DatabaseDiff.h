#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm::tool {

// What changed between two versions of a database, by content: questions are
// paired by questionFingerprint first, so a question that only got another number
// is a move, never a change. Questions left unpaired are paired by their question
// text with the same picture (an answer or the key edited), by their question text
// with the same answers (the picture replaced), then by their number (a question
// rewritten in its place); what is left was added or removed.

struct QuestionChange {
    int from = 0;  // its number in the old database
    int to = 0;  // in the new one
    QStringList what;  // what changed, in Polish ("odpowiedź B", "klucz: b → ab", ...); empty for a move
};

struct DatabaseDiff {
    int oldVersion = 0;
    int newVersion = 0;
    int oldQuestions = 0;
    int newQuestions = 0;
    std::vector<int> added;  // numbers in the new database
    std::vector<int> removed;  // numbers in the old database
    std::vector<QuestionChange> changed;  // by the new number
    std::vector<QuestionChange> moved;  // the same content under another number, by the old number
    QStringList picturesAdded;  // named by a new question and by no old one
    QStringList picturesRemoved;  // named by an old question and by no new one
    // What the server shows learners after the update, drafted in Polish from the
    // above (the maker edits it): the version, the questions added per group, the
    // corrected and the removed.
    QString note;
};

// Both may be packed databases or sources (as pack reads them).
DatabaseDiff diffDatabases(const QByteArray& oldBytes, const QByteArray& newBytes);

// The comparison as the tool prints it, line by line, the note last.
QStringList diffReport(const DatabaseDiff& diff);

}  // namespace qm::tool
