/*
 * Turns a quiz database, packed or as INI source text, into a Database of questions by group plus
 * the untouched lines around them, and writes it back as source text. readDatabase splits the
 * lines into those before the question sections, the questions indexed by number, and those after,
 * then places each question in a group using the starts in [config]. text() rebuilds the source:
 * the kept lines, then every question in number order with a fixed layout, with the group starts
 * and count rewritten. It also records which question and field each output line came from, for
 * originOfLine.
 */
#include "tools/editor/EditorDocument.h"

#include "base/Ansi.h"
#include "base/IniFile.h"
#include "tools/DatabaseTool.h"

#include <QHash>

namespace qm::editor {

namespace {

// Ordered like the Field enum: text() and readDatabase index this array with Field(f), so
// reordering either one mixes up the fields.
const std::array<QString, kFieldCount> kFieldKeys = {
    QStringLiteral("q"), QStringLiteral("a"),  QStringLiteral("b"),     QStringLiteral("c"),
    QStringLiteral("p"), QStringLiteral("aa"), QStringLiteral("uwagi"),
};
const QString kQuestionCountKey = QStringLiteral("l_pytania");

// The name of a section header line ("[ 12 ]" gives "12"); nullopt for other lines.
std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype end = trimmed.indexOf(u']');
    if (end < 0)
        return std::nullopt;
    // Takes the text up to the first ']', so "[a]b]" gives "a" and anything after the bracket is
    // ignored.
    return trimmed.mid(1, end - 1).trimmed();
}

// A question number as a section name: decimal, no sign, no leading zero.
int sectionNumber(const QString& name)
{
    // Nine digits at most keeps toInt inside int; "", "0", "012" and "+3" all give 0, which the
    // callers treat as "not a question".
    if (name.isEmpty() || name.size() > 9 || name.front() == u'0')
        return 0;
    for (const QChar ch : name)
        if (ch < u'0' || ch > u'9')
            return 0;
    return name.toInt();
}

// The reader's rule for a value: blanks around it dropped, then one pair of
// matching quotation marks.
QString readValue(const QString& raw)
{
    QString value = raw.trimmed();
    // Needs at least two characters, so a lone quotation mark stays; only one matching pair goes:
    // "'x" stays as it is, and ""x"" becomes "x" with its inner pair kept.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

// The key of a "key=value" line, trimmed and folded; empty for other lines.
QString lineKey(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    // No '=' or a leading '=' gives an empty key, as does a comment line starting with ';', even
    // one that holds '='.
    if (eq <= 0 || line.trimmed().startsWith(u';'))
        return QString();
    return line.left(eq).trimmed().toLower();
}

// Rewrites the group starts and l_pytania in the first [config] section of the
// lines, each in its own first line, appending the keys it lacks.
void rewriteConfig(QStringList& lines, const GroupStartArray& starts)
{
    // The keys line up with starts: the group keys at 0..kGroupCount-1, then the question count,
    // so keys[k] is written with starts[k].
    std::array<QString, kGroupCount + 1> keys;
    for (int k = 0; k < kGroupCount; ++k)
        keys[k] = kGroupKeys[k];
    keys[kGroupCount] = kQuestionCountKey;

    qsizetype body = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = sectionName(lines[i]);
        if (name && name->compare(kConfigSection, Qt::CaseInsensitive) == 0) {
            body = i + 1;
            break;
        }
    }
    // Without a [config] section, a new one goes at the top followed by a blank line; body then
    // points at that blank, so the keys land right under the header.
    if (body < 0) {
        lines.prepend(QString());
        lines.prepend(QStringLiteral("[%1]").arg(kConfigSection));
        body = 1;
    }
    std::array<bool, kGroupCount + 1> written {};
    qsizetype end = body;
    // Stops at the next section header; only the first line of each key is rewritten, duplicates
    // after it stay, and a rewritten line loses any other spelling of the key it had.
    for (; end < lines.size() && !sectionName(lines[end]); ++end) {
        const QString key = lineKey(lines[end]);
        for (int k = 0; k <= kGroupCount; ++k)
            if (!written[k] && key == keys[k]) {
                lines[end] = QStringLiteral("%1=%2").arg(keys[k]).arg(starts[k]);
                written[k] = true;
            }
    }
    // New keys go after the section's last key, before the blank lines that part it
    // from the next section.
    while (end > body && lines[end - 1].trimmed().isEmpty())
        --end;
    // Keys not found are inserted in order at `end`, e.g. a section holding only the first group
    // key gains every other group key and l_pytania below it.
    for (int k = 0; k <= kGroupCount; ++k)
        if (!written[k])
            lines.insert(end++, QStringLiteral("%1=%2").arg(keys[k]).arg(starts[k]));
}

}  // namespace

QString& Question::field(Field f)
{
    switch (f) {
    case Field::Question: return q;
    case Field::AnswerA: return a;
    case Field::AnswerB: return b;
    case Field::AnswerC: return c;
    case Field::Picture: return p;
    case Field::Key: return aa;
    case Field::Remark: return uwagi;
    }
    // Reached only for a value outside the enum; the question text is the fallback.
    return q;
}

const QString& Question::field(Field f) const
{
    // Shares the one mapping of the non-const overload.
    return const_cast<Question*>(this)->field(f);
}

QString answerKeyOf(bool a, bool b, bool c)
{
    QString key;
    if (a)
        key += u'a';
    if (b)
        key += u'b';
    if (c)
        key += u'c';
    return key;
}

std::array<bool, 3> answerBoxesOf(const QString& key)
{
    return {key.contains(u'a', Qt::CaseInsensitive), key.contains(u'b', Qt::CaseInsensitive),
            key.contains(u'c', Qt::CaseInsensitive)};
}

QString cleanedValue(const QString& value)
{
    QString line = value;
    // CR LF goes first so one line break becomes one blank, not two: "a\r\nb" gives "a b".
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line.trimmed();
}

QString storedValue(const QString& value)
{
    const QString line = cleanedValue(value);
    // 'x' is stored as "'x'", which readValue strips back to 'x'; a value without a matching pair
    // is written bare.
    if (line.size() >= 2 && (line.front() == u'"' || line.front() == u'\'') && line.back() == line.front())
        return u'"' + line + u'"';
    return line;
}

int Database::questionCount() const
{
    int count = 0;
    for (const auto& group : groups)
        count += static_cast<int>(group.size());
    return count;
}

int Database::numberOf(Place place) const
{
    // Counts the questions of earlier groups: with group sizes 0, 3, 2, Place {2, 1} gets 1 + 0 +
    // 3 + 1 = 5.
    int number = 1;
    for (int g = 0; g < place.group; ++g)
        number += static_cast<int>(groups[g].size());
    return number + place.index;
}

std::optional<Place> Database::placeOf(int number) const
{
    int first = 1;
    // Numbers below 1 or past the last question match no group and fall through to nullopt.
    for (int g = 0; g < kBucketCount; ++g) {
        const int size = static_cast<int>(groups[g].size());
        if (number >= first && number < first + size)
            return Place {g, number - first};
        first += size;
    }
    return std::nullopt;
}

GroupStartArray Database::groupStarts() const
{
    GroupStartArray starts {};
    // starts[k] is the number of group k+1's first question: sizes 0, 3, 2 and the rest empty give
    // 1, 4, 6, 6, ..., so an empty group starts one past the last question; the final entry is the
    // count, 5.
    int next = 1 + static_cast<int>(groups[0].size());
    for (int k = 0; k < kGroupCount; ++k) {
        starts[k] = next;
        next += static_cast<int>(groups[k + 1].size());
    }
    starts[kGroupCount] = next - 1;
    return starts;
}

QString Database::text() const
{
    // Copies, so rewriting the configuration leaves the stored lines untouched and the method can
    // stay const.
    QStringList before = m_before;
    QStringList after = m_after;
    // The configuration may stand after the questions; it is rewritten where it is.
    const GroupStartArray starts = groupStarts();
    bool configBefore = false;
    for (const QString& line : before)
        if (const auto name = sectionName(line); name && name->compare(kConfigSection, Qt::CaseInsensitive) == 0)
            configBefore = true;
    bool configAfter = false;
    for (const QString& line : after)
        if (const auto name = sectionName(line); name && name->compare(kConfigSection, Qt::CaseInsensitive) == 0)
            configAfter = true;
    // The config is rewritten after the questions only when it stands there and not before them;
    // with none at all, rewriteConfig adds one to the lines before.
    rewriteConfig(configBefore || !configAfter ? before : after, starts);

    m_lineOrigins.clear();
    // Nine lines per question: its header, the seven fields and a blank line.
    m_lineOrigins.reserve(before.size() + after.size() + 9 * size_t(questionCount()));
    QString out;
    out.reserve(64 * questionCount() + 4096);
    for (const QString& line : before) {
        out += line;
        out += u'\n';
        // Origins are recorded from the rewritten copies, so lines that rewriteConfig inserted are
        // counted and the numbers match the returned text.
        m_lineOrigins.push_back({});
    }
    int number = 1;
    for (const auto& group : groups)
        for (const Question& question : group) {
            out += u'[';
            out += QString::number(number);
            out += QStringLiteral("]\n");
            m_lineOrigins.push_back({number, std::nullopt});
            for (int f = 0; f < kFieldCount; ++f) {
                out += kFieldKeys[f];
                out += u'=';
                out += storedValue(question.field(Field(f)));
                out += u'\n';
                m_lineOrigins.push_back({number, Field(f)});
            }
            out += u'\n';
            m_lineOrigins.push_back({number, std::nullopt});
            ++number;
        }
    for (const QString& line : after) {
        out += line;
        out += u'\n';
        m_lineOrigins.push_back({});
    }
    return out;
}

Database::LineOrigin Database::originOfLine(int line) const
{
    if (line < 1 || line > static_cast<int>(m_lineOrigins.size()))
        return {};
    return m_lineOrigins[size_t(line - 1)];
}

LoadResult readDatabase(const QByteArray& bytes)
{
    LoadResult result;
    QString text;
    if (tool::isSourceText(bytes)) {
        const tool::DecodedSource decoded = tool::decodeSource(bytes);
        if (decoded.mixed()) {
            result.error = QStringLiteral("Plik ma wiersze w dwóch kodowaniach (UTF-8 i Windows-1250). "
                                          "Ujednolić je można narzędziem quizmaro-db.");
            return result;
        }
        text = decoded.text;
        result.utf8 = decoded.utf8;
    } else {
        text = QString::fromUtf8(tool::unpackDatabase(bytes, true));
        // utf8 stays false here, since a packed database is in Windows-1250.
        result.packed = true;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Dropping CR makes CR LF sources split into the same lines as LF ones; the empty piece after
    // the final LF is removed so it is not written back as an extra line.
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();

    // The configuration as the program loads it: by its own reader.
    const IniFile ini(encodeAnsi(text), IniFile::FromMemory {});
    // Read by the program's own INI reader, so the group starts and the count are the ones the
    // program would use.
    const DatabaseConfig config = readDatabaseConfig(ini);
    if (!ini.sectionExists(kConfigSection)) {
        result.error = QStringLiteral("To nie jest baza pytań: brak sekcji [config].");
        return result;
    }
    const int count = config.questionCount;
    // The bound also caps byNumber, which gets count + 1 entries.
    if (count < 0 || count > 1'000'000) {
        result.error = QStringLiteral("Baza podaje niemożliwą liczbę pytań: l_pytania=%1.").arg(count);
        return result;
    }

    // The questions by number, and the other lines around them.
    std::vector<std::optional<Question>> byNumber(size_t(count) + 1);
    Database& db = result.database;
    bool seenQuestion = false;
    int current = 0;  // the question section being read; -1: a dropped section
    std::array<bool, kFieldCount> seenKey {};
    for (const QString& line : std::as_const(lines)) {
        if (const std::optional<QString> name = sectionName(line)) {
            const int number = sectionNumber(*name);
            // The first section of an in-range number takes it; seenKey is reset so the new
            // section's keys are read.
            if (number >= 1 && number <= count && !byNumber[size_t(number)]) {
                byNumber[size_t(number)] = Question {};
                current = number;
                seenQuestion = true;
                seenKey = {};
                continue;
            }
            if (number >= 1) {
                result.notes << (number > count ? QStringLiteral("Sekcja [%1] leży poza l_pytania=%2 i została "
                                                                 "pominięta.")
                                                      .arg(number)
                                                      .arg(count)
                                                : QStringLiteral("Sekcja [%1] powtarza się; program czyta "
                                                                 "tylko pierwszą, więc druga została pominięta.")
                                                      .arg(number));
                // The dropped section's lines are skipped until the next header.
                current = -1;
                continue;
            }
            // Any other header (such as config or "012") ends the question, and the header line
            // falls through to be kept; lines outside questions go to m_before until the first
            // question section and to m_after after it, so a section standing between questions is
            // written after all of them.
            current = 0;
        }
        if (current == -1)
            continue;
        // Within a question only the first line of each field key is read; comments, unknown keys
        // and blanks there are dropped, as text() writes a fixed layout.
        if (current > 0) {
            const qsizetype eq = line.indexOf(u'=');
            const QString key = lineKey(line);
            for (int f = 0; f < kFieldCount; ++f)
                if (!seenKey[f] && key == kFieldKeys[f]) {
                    byNumber[size_t(current)]->field(Field(f)) = readValue(line.mid(eq + 1));
                    seenKey[f] = true;
                }
            continue;
        }
        (seenQuestion ? db.m_after : db.m_before) << line;
    }
    // Blank lines that parted the questions from what follows are written anew.
    while (!db.m_after.isEmpty() && db.m_after.front().trimmed().isEmpty())
        db.m_after.removeFirst();
    // m_before ends with exactly one blank and m_after starts with none, matching text(), which
    // writes a blank after each question; reading text()'s output gives the same lists back.
    while (!db.m_before.isEmpty() && db.m_before.back().trimmed().isEmpty())
        db.m_before.removeLast();
    if (!db.m_before.isEmpty())
        db.m_before << QString();

    // Each number into the last group whose start it has reached.
    for (int number = 1; number <= count; ++number) {
        // The highest group whose start is 1 or more and at most the number: with starts 1, 4, 6,
        // question 5 goes to group 2; starts below 1 are ignored.
        int bucket = 0;
        for (int k = 0; k < kGroupCount; ++k)
            if (config.groupStarts[k] >= 1 && config.groupStarts[k] <= number)
                bucket = k + 1;
        // A missing section becomes an empty question, so the numbers after it keep their places.
        if (!byNumber[size_t(number)]) {
            result.notes << QStringLiteral("Pytanie %1 nie miało sekcji; dodano puste.").arg(number);
            byNumber[size_t(number)] = Question {};
        }
        db.groups[size_t(bucket)].push_back(std::move(*byNumber[size_t(number)]));
    }
    // groupStarts() never gives a start below 1, so a config leaving a group at 0 always gets this
    // note.
    if (db.groupStarts() != config.groupStarts)
        result.notes << QStringLiteral("Początki grup nie rosły kolejno; zapis ułoży je na nowo.");
    return result;
}

}  // namespace qm::editor
