#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <iterator>

// The input of fuzz_history, shared with the seed generator (MakeSeeds.cpp).
//
// Byte 0 chooses the history the program records first: 1 + (bits 0-1) tests, and
// two checks in the learning window when bit 2 is set. Then come changes of 10
// bytes each, made as another program (or damage) could make them: byte 0 picks the
// column (its remainder by the number of columns) and the kind of value (the
// quotient: an integer, NULL, a real number, text), byte 1 the row (an offset into
// the table), bytes 2-9 the value, little-endian: the integer, the bits of the real
// number, or eight bytes of text. Bytes after the last whole change are left over.
namespace qm::fuzz {

struct HistoryColumn {
    const char* table;
    const char* column;
};

inline constexpr HistoryColumn kHistoryColumns[] = {
    {"tests", "started"},
    {"tests", "seconds_used"},
    {"tests", "database_version"},
    {"tests", "errors"},
    {"tests", "outcome"},
    {"answers", "test_id"},
    {"answers", "position"},
    {"answers", "time"},
    {"answers", "database_version"},
    {"answers", "question"},
    {"answers", "given"},
    {"answers", "expected"},
    {"answers", "verdict"},
    {"question_tallies", "database_version"},
    {"question_tallies", "question"},
    {"question_tallies", "test_answers"},
    {"question_tallies", "test_wrong"},
    {"question_tallies", "checks"},
    {"question_tallies", "checks_wrong"},
    {"question_tallies", "last_wrong"},
};
inline constexpr int kHistoryColumnCount = static_cast<int>(std::size(kHistoryColumns));
inline constexpr int kHistoryChangeSize = 10;

enum class HistoryValue {
    Integer,
    Null,
    Real,
    Text,
};

// The index of a column in kHistoryColumns, -1 for none.
inline int historyColumn(const char* table, const char* column)
{
    for (int i = 0; i < kHistoryColumnCount; ++i) {
        if (std::strcmp(kHistoryColumns[i].table, table) == 0 && std::strcmp(kHistoryColumns[i].column, column) == 0)
            return i;
    }
    return -1;
}

// One change in the input's form.
inline QByteArray historyChange(int column, HistoryValue kind, int row, qint64 value)
{
    QByteArray change;
    change += static_cast<char>(column + kHistoryColumnCount * static_cast<int>(kind));
    change += static_cast<char>(row);
    for (int i = 0; i < 8; ++i)
        change += static_cast<char>((static_cast<quint64>(value) >> (8 * i)) & 0xFF);
    return change;
}

}  // namespace qm::fuzz
