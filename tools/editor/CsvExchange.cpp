/*
 * Turns a question database into spreadsheet text and back, and works out what importing such text
 * would change. writeCsv numbers every question in bucket order and writes one row each, quoting
 * only where needed. readCsv decodes the bytes and picks the separator from the header. It then
 * splits rows with a quote-aware scanner, maps header names to columns and validates each row into
 * a CsvRow, collecting Polish errors for the rows it drops. planImport matches rows to the current
 * database by number and builds the resulting database with lists of additions, changes and
 * removals.
 */
#include "tools/editor/CsvExchange.h"

#include "base/Ansi.h"

#include <QStringDecoder>

#include <set>

namespace qm::editor {

namespace {

// The order of this list is the order of the Column enum, which indexes both it and the column
// positions found in readCsv, so the two must stay in step.
const QStringList kColumns = {
    QStringLiteral("nr"),    QStringLiteral("grupa"),   QStringLiteral("pytanie"),
    QStringLiteral("a"),     QStringLiteral("b"),       QStringLiteral("c"),
    QStringLiteral("klucz"), QStringLiteral("obrazek"), QStringLiteral("uwagi"),
};
enum Column {
    Nr,
    Group,
    Text,
    A,
    B,
    C,
    Key,
    Picture,
    Remark
};

// A field is quoted only when it holds either separator, a quotation mark or a line break, and
// inner marks are doubled: ab"c;d becomes "ab""c;d".
QString csvField(const QString& value)
{
    if (!value.contains(u';') && !value.contains(u',') && !value.contains(u'"') && !value.contains(u'\n')
        && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The rows of a CSV text, each a list of fields, with the line each starts on.
struct RawRow {
    int line = 0;
    QStringList fields;
};
// Reads the text in one pass. A quotation mark opens quoting only at the start of a field, and a
// doubled mark inside quotes is one literal mark. A CR outside quotes is dropped, so CR LF and LF
// both end a row.
std::vector<RawRow> splitRows(const QString& text, QChar separator)
{
    std::vector<RawRow> rows;
    RawRow row {1, {}};
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    int line = 1;
    // Closes the field and the row and opens the next row at `line`, so the count must already be
    // past the break. A line with nothing on it is not kept; one holding only a separator is.
    auto endRow = [&] {
        row.fields << field;
        field.clear();
        fieldStarted = false;
        const bool blank = row.fields.size() == 1 && row.fields.front().isEmpty();
        if (!blank)
            rows.push_back(std::move(row));
        row = RawRow {line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // A break inside quotes stays in the field but still counts, so later rows report
                // the line they really start on.
                if (ch == u'\n')
                    ++line;
                field += ch;
            }
        } else if (ch == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (ch == separator) {
            row.fields << field;
            field.clear();
            fieldStarted = false;
        } else if (ch == u'\r') {
            continue;
        } else if (ch == u'\n') {
            ++line;
            endRow();
        } else {
            field += ch;
            fieldStarted = true;
        }
    }
    if (!field.isEmpty() || !row.fields.isEmpty())
        endRow();
    return rows;
}

// The separator the header row uses: the one of ';' and ',' it has more of
// outside quotation marks.
QChar detectSeparator(const QString& text)
{
    int semicolons = 0;
    int commas = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && ch == u'\n')
            break;
        else if (!quoted && ch == u';')
            ++semicolons;
        else if (!quoted && ch == u',')
            ++commas;
    }
    return commas > semicolons ? u',' : u';';
}

// A number counts as a group only within 1..kGroupCount; any other text is matched against
// kGroupNames ignoring case. 0 means unknown, as for "0" or a misspelt name.
int groupOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    const int number = trimmed.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= kGroupCount ? number : 0;
    for (int k = 0; k < kGroupCount; ++k)
        if (kGroupNames[k].compare(trimmed, Qt::CaseInsensitive) == 0)
            return k + 1;
    return 0;
}

QString describe(const Question& question)
{
    const QString text = question.q.size() > 70 ? question.q.left(69) + QChar(0x2026) : question.q;
    return text.isEmpty() ? QStringLiteral("(bez treści)") : text;
}

}  // namespace

QByteArray writeCsv(const Database& database)
{
    QString out;
    out += kColumns.join(u';');
    out += QStringLiteral("\r\n");
    // Numbers run on from 1 across buckets in order, bucket 0 included; planImport looks them up
    // with placeOf and numberOf, so those must count the same way.
    int number = 1;
    for (int g = 0; g < kBucketCount; ++g)
        for (const Question& question : database.groups[size_t(g)]) {
            // Cells are in kColumns order. Bucket 0 has no group name and gets an empty group
            // cell, and the key is written in capitals.
            const QStringList fields = {
                QString::number(number++),
                g == 0 ? QString() : kGroupNames[size_t(g - 1)],
                question.q,
                question.a,
                question.b,
                question.c,
                question.aa.toUpper(),
                question.p,
                question.uwagi,
            };
            QStringList cells;
            for (const QString& field : fields)
                cells << csvField(field);
            out += cells.join(u';');
            out += QStringLiteral("\r\n");
        }
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

CsvTable readCsv(const QByteArray& bytes)
{
    CsvTable table;
    // Decoded in one call; an invalid sequence anywhere sends the whole file through decodeAnsi
    // instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Some spreadsheet programs still save "CSV" in the system's code page.
        text = decodeAnsi(bytes);
    }
    // A mark left at the start would keep the first header cell from matching its name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const std::vector<RawRow> rows = splitRows(text, detectSeparator(text));
    if (rows.empty()) {
        table.errors << QStringLiteral("Plik jest pusty.");
        return table;
    }
    // Holds each known column's position in the header, or -1 when it is absent; with a duplicated
    // name the leftmost cell wins.
    std::array<int, 9> at {};
    at.fill(-1);
    for (int i = 0; i < rows.front().fields.size(); ++i) {
        const int column = int(kColumns.indexOf(rows.front().fields[i].trimmed().toLower()));
        if (column >= 0 && at[size_t(column)] < 0)
            at[size_t(column)] = i;
    }
    // Only the group and text columns are required; any other missing column reads as empty in
    // every row.
    if (at[Group] < 0 || at[Text] < 0) {
        table.errors << QStringLiteral("wiersz 1: brak nagłówka z kolumnami „grupa” i „pytanie”.");
        return table;
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        const RawRow& raw = rows[r];
        auto cell = [&](Column column) {
            const int index = at[size_t(column)];
            return index >= 0 && index < raw.fields.size() ? cleanedValue(raw.fields[index]) : QString();
        };
        CsvRow row;
        row.line = raw.line;
        row.group = groupOf(cell(Group));
        if (row.group == 0) {
            table.errors << QStringLiteral("wiersz %1: nieznana grupa „%2”.").arg(raw.line).arg(cell(Group));
            continue;
        }
        // An empty number leaves 0, a new question; a number below 1, or text that is not a
        // number, drops the row.
        const QString number = cell(Nr);
        if (!number.isEmpty()) {
            bool ok = false;
            row.number = number.toInt(&ok);
            if (!ok || row.number < 1) {
                table.errors << QStringLiteral("wiersz %1: „%2” nie jest numerem pytania.").arg(raw.line).arg(number);
                continue;
            }
        }
        const QString key = cell(Key);
        // Only the letters a, b and c in either case, spaces and commas are allowed; the first
        // other character reports the row once.
        for (const QChar ch : key)
            if (!QStringLiteral("abcABC ,").contains(ch)) {
                table.errors
                    << QStringLiteral("wiersz %1: klucz „%2” może mieć tylko litery A, B i C.").arg(raw.line).arg(key);
                break;
            }
        if (!table.errors.isEmpty() && table.errors.back().startsWith(QStringLiteral("wiersz %1: klucz").arg(raw.line)))
            continue;
        const auto boxes = answerBoxesOf(key);
        row.question = {cell(Text),  cell(A),       cell(B),
                        cell(C),     cell(Picture), answerKeyOf(boxes[0], boxes[1], boxes[2]),
                        cell(Remark)};
        table.rows.push_back(std::move(row));
    }
    return table;
}

ImportPlan planImport(const Database& current, const CsvTable& table, bool removeMissing)
{
    ImportPlan plan;
    struct Slot {
        Question question;
        bool keep = true;
    };
    std::array<std::vector<Slot>, kBucketCount> kept;
    for (int g = 0; g < kBucketCount; ++g)
        for (const Question& question : current.groups[size_t(g)])
            kept[size_t(g)].push_back({question, true});
    std::array<std::vector<Question>, kBucketCount> appended;
    // Holds the numbers already matched; a second row with the same number is added as a new
    // question instead of overwriting the first.
    std::set<int> named;
    for (const CsvRow& row : table.rows) {
        // A row with no number, or with one the database lacks, is appended. A row numbered 12 for
        // group 2, while question 12 is in group 3, clears that slot's keep, appends the row to
        // group 2 and reports a move.
        const std::optional<Place> place = row.number ? current.placeOf(row.number) : std::nullopt;
        if (!place || named.count(row.number)) {
            appended[size_t(row.group)].push_back(row.question);
            plan.added << QStringLiteral("%1: %2").arg(kGroupNames[size_t(row.group - 1)], describe(row.question));
            continue;
        }
        named.insert(row.number);
        Slot& slot = kept[size_t(place->group)][size_t(place->index)];
        if (place->group != row.group) {
            slot.keep = false;
            appended[size_t(row.group)].push_back(row.question);
            plan.changed << QStringLiteral("pytanie %1: przeniesione do grupy „%2”")
                                .arg(row.number)
                                .arg(kGroupNames[size_t(row.group - 1)]);
        } else if (!(slot.question == row.question)) {
            slot.question = row.question;
            plan.changed << QStringLiteral("pytanie %1: %2").arg(row.number).arg(describe(row.question));
        }
    }
    plan.result = current;
    for (int g = 0; g < kBucketCount; ++g) {
        auto& group = plan.result.groups[size_t(g)];
        group.clear();
        for (size_t i = 0; i < kept[size_t(g)].size(); ++i) {
            const Slot& slot = kept[size_t(g)][i];
            // Removal goes by the number in the current database, so a question a row moved counts
            // as named and is not listed as removed.
            const int number = current.numberOf({g, int(i)});
            if (removeMissing && !named.count(number)) {
                plan.removed << QStringLiteral("pytanie %1: %2").arg(number).arg(describe(slot.question));
                continue;
            }
            if (slot.keep)
                group.push_back(slot.question);
        }
        for (Question& question : appended[size_t(g)])
            group.push_back(std::move(question));
    }
    return plan;
}

}  // namespace qm::editor
