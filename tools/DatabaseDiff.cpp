/*
 * Compares two databases by question content and prints the comparison. diffDatabases reads each
 * side into questions sorted by number. Pairing then matches each new question to at most one old
 * one. Each new question becomes added, changed or moved, and each old question left over becomes
 * removed. The sets of picture names are compared after that. draftNote runs last because it reads
 * the lists already filled; diffReport turns the finished DatabaseDiff into printed lines.
 */
#include "tools/DatabaseDiff.h"

#include "base/Ansi.h"
#include "base/DatabaseCheck.h"
#include "base/PolishText.h"
#include "base/WorkingCopy.h"
#include "tools/DatabaseTool.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <optional>

namespace qm::tool {

namespace {

// One database as the comparison needs it: its config for the group ranges, its db_ver, and its
// questions sorted by number.
struct Side {
    DatabaseConfig config;
    int version = 0;
    std::vector<QuestionEntry> questions;  // by number
};

Side readSide(const QByteArray& bytes)
{
    // A source goes through the same reading as pack gives it (its encoding, each
    // line in its own); what cannot be stored does not matter to a comparison.
    const QByteArray text = isSourceText(bytes) ? encodeAnsi(decodeSource(bytes).text) : unscrambleToWorkingCopy(bytes);
    // Only the config, the version and the questions are used; the check's findings are not
    // reported here.
    DatabaseCheckResult check = checkDatabaseText(text, CheckDepth::EverythingWithQuestions);
    // The ascending order lets pairBy give equal keys to the lowest numbers first, and it makes
    // `added` and `removed` come out ascending, as numbersText expects.
    std::sort(check.questions.begin(), check.questions.end(),
              [](const QuestionEntry& a, const QuestionEntry& b) { return a.number < b.number; });
    return {check.config, check.databaseVersion, std::move(check.questions)};
}

QString shownPicture(const QString& name)
{
    // A question without a picture shows as "brak", so a picture added to one reads "obrazek: brak
    // → name".
    return name.isEmpty() ? QStringLiteral("brak") : name;
}

// What a learner would notice between the two, in the order of the record.
QStringList differences(const QuestionEntry& from, const QuestionEntry& to)
{
    QStringList what;
    if (from.record.q != to.record.q)
        what << QStringLiteral("treść pytania");
    if (from.record.a != to.record.a)
        what << QStringLiteral("odpowiedź A");
    if (from.record.b != to.record.b)
        what << QStringLiteral("odpowiedź B");
    if (from.record.c != to.record.c)
        what << QStringLiteral("odpowiedź C");
    if (from.answerKey != to.answerKey)
        what << QStringLiteral("klucz: %1 → %2").arg(from.answerKey, to.answerKey);
    if (from.record.p != to.record.p)
        what << QStringLiteral("obrazek: %1 → %2").arg(shownPicture(from.record.p), shownPicture(to.record.p));
    if (from.remark != to.remark)
        what << QStringLiteral("uwagi");
    return what;
}

// Pairs each new question with at most one old one, stage by stage; `oldOf[j]` is
// the index of the old question paired with new question j.
class Pairing {
public:
    Pairing(const Side& oldSide, const Side& newSide)
        : m_old(oldSide.questions)
        , m_new(newSide.questions)
        , m_oldOf(m_new.size())
        , m_oldTaken(m_old.size(), false)
    {
        // Same fingerprint of record and key means same content, so a question that only got
        // another number pairs here and later counts as a move.
        pairBy([](const QuestionEntry& e) { return questionFingerprint(e.record, e.answerKey); });
        // Many questions share their text ("Co oznacza ten znak?"), so the text
        // pairs only with the picture (an answer or the key edited) or with the
        // answers (the picture replaced).
        const QChar separator(u'\n');  // never inside a value
        pairBy([&](const QuestionEntry& e) { return e.record.q + separator + e.record.p; });
        pairBy([&](const QuestionEntry& e) {
            return QStringList {e.record.q, e.record.a, e.record.b, e.record.c}.join(separator);
        });
        // Last stage: what is still unpaired pairs by equal number, so a question rewritten in
        // place is reported as changed, with every field that differs.
        pairBy([](const QuestionEntry& e) { return e.number; });
    }
    // Empty when the new question found no partner in any stage; diffDatabases counts it as added.
    std::optional<size_t> oldOf(size_t newIndex) const { return m_oldOf[newIndex]; }
    bool oldTaken(size_t oldIndex) const { return m_oldTaken[oldIndex]; }

private:
    // Questions still unpaired with equal keys are paired in the order of their
    // numbers.
    template <typename KeyOf>
    void pairBy(const KeyOf& keyOf)
    {
        // For each key, the indices of old questions still unpaired, in ascending order. keyOf
        // inside decltype only gives the key type and is not called.
        QHash<decltype(keyOf(m_old.front())), std::deque<size_t>> waiting;
        for (size_t i = 0; i < m_old.size(); ++i) {
            if (!m_oldTaken[i])
                waiting[keyOf(m_old[i])].push_back(i);
        }
        // New questions paired in an earlier stage are skipped. For example, if old 3 and 8 and
        // new 5 and 9 share a key, then 5 pairs with 3 and 9 pairs with 8.
        for (size_t j = 0; j < m_new.size(); ++j) {
            if (m_oldOf[j])
                continue;
            const auto it = waiting.find(keyOf(m_new[j]));
            // A key can be present with an empty deque once earlier new questions have taken all
            // its old ones.
            if (it == waiting.end() || it->empty())
                continue;
            m_oldOf[j] = it->front();
            m_oldTaken[it->front()] = true;
            it->pop_front();
        }
    }

    // References into the two Sides, so a Pairing must not outlive them.
    const std::vector<QuestionEntry>& m_old;
    const std::vector<QuestionEntry>& m_new;
    // Indexed by new question; set at most once, by the first stage that finds a partner.
    std::vector<std::optional<size_t>> m_oldOf;
    // Indexed by old question; true once paired, so no old question is given to two new ones.
    std::vector<bool> m_oldTaken;
};

// The distinct picture names a side uses; an empty name means no picture and is skipped.
QSet<QString> picturesOf(const Side& side)
{
    QSet<QString> names;
    for (const QuestionEntry& e : side.questions) {
        if (!e.record.p.isEmpty())
            names.insert(e.record.p);
    }
    return names;
}

QStringList sortedDifference(const QSet<QString>& a, const QSet<QString>& b)
{
    // A copy is made because subtract changes the set it is called on. The result is sorted so the
    // printed list does not depend on hash order.
    QStringList list = QSet<QString>(a).subtract(b).values();
    list.sort();
    return list;
}

// The group a question of the new database falls into; none before the first.
std::optional<int> groupOf(const DatabaseConfig& config, int number)
{
    // Returns the first group k whose range holds the number.
    for (int k = 0; k < kGroupCount; ++k) {
        const GroupRange r = groupRange(config.groupStarts, k);
        if (number >= r.low && number <= r.high)
            return k;
    }
    return std::nullopt;
}

QString draftNote(const DatabaseDiff& diff, const DatabaseConfig& newConfig)
{
    QStringList lines {QStringLiteral("Nowa baza pytań w wersji %1.").arg(diff.newVersion)};
    if (!diff.added.empty()) {
        // Added numbers that fall in no group still count in the total but in no group.
        std::array<int, kGroupCount> perGroup {};
        for (const int n : diff.added) {
            if (const std::optional<int> g = groupOf(newConfig, n))
                ++perGroup[static_cast<size_t>(*g)];
        }
        QStringList groups;
        for (int k = 0; k < kGroupCount; ++k) {
            if (perGroup[static_cast<size_t>(k)] > 0)
                groups << QStringLiteral("%1: %2")
                              .arg(kGroupNames[static_cast<size_t>(k)])
                              .arg(perGroup[static_cast<size_t>(k)]);
        }
        // The total counts all added questions. The parentheses list only groups with at least one
        // and are left out when there are none.
        lines << QStringLiteral("Nowe pytania: %1%2.")
                     .arg(diff.added.size())
                     .arg(groups.isEmpty() ? QString()
                                           : QStringLiteral(" (%1)").arg(groups.join(QStringLiteral(", "))));
    }
    if (!diff.changed.empty())
        lines << QStringLiteral("Poprawione pytania: %1.").arg(diff.changed.size());
    if (!diff.removed.empty())
        lines << QStringLiteral("Usunięte pytania: %1.").arg(diff.removed.size());
    // The move line appears only when it is the sole news, that is, when only the version line has
    // been written.
    if (lines.size() == 1 && !diff.moved.empty())
        lines << QStringLiteral("Zmieniona kolejność pytań.");
    return lines.join(QLatin1Char('\n'));
}

// "3, 7–9, 12": runs of consecutive numbers joined.
QString numbersText(const std::vector<int>& numbers)
{
    QStringList parts;
    // Expects ascending numbers. For example, 3, 7, 8, 9, 12 gives "3, 7–9, 12".
    for (size_t i = 0; i < numbers.size();) {
        size_t end = i;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        parts << (end == i ? QString::number(numbers[i]) : QStringLiteral("%1–%2").arg(numbers[i]).arg(numbers[end]));
        i = end + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// Moves of consecutive questions by the same distance, as one line each: a
// question put in the middle of a group shifts everything after it.
QStringList moveRuns(const std::vector<QuestionChange>& moved)
{
    QStringList runs;
    for (size_t i = 0; i < moved.size();) {
        size_t end = i;
        // A run needs both numbers to step by one. For example, 10→11, 11→12 and 12→13 give "10–12
        // → 11–13".
        while (end + 1 < moved.size() && moved[end + 1].from == moved[end].from + 1
               && moved[end + 1].to == moved[end].to + 1)
            ++end;
        runs << (end == i ? QStringLiteral("%1 → %2").arg(moved[i].from).arg(moved[i].to)
                          : QStringLiteral("%1–%2 → %3–%4")
                                .arg(moved[i].from)
                                .arg(moved[end].from)
                                .arg(moved[i].to)
                                .arg(moved[end].to));
        i = end + 1;
    }
    return runs;
}

QString questionsText(long long n)
{
    // The Polish noun form that fits the count.
    return countedNoun(n, QStringLiteral("pytanie"), QStringLiteral("pytania"), QStringLiteral("pytań"));
}

}  // namespace

DatabaseDiff diffDatabases(const QByteArray& oldBytes, const QByteArray& newBytes)
{
    const Side oldSide = readSide(oldBytes);
    const Side newSide = readSide(newBytes);
    DatabaseDiff diff;
    diff.oldVersion = oldSide.version;
    diff.newVersion = newSide.version;
    diff.oldQuestions = static_cast<int>(oldSide.questions.size());
    diff.newQuestions = static_cast<int>(newSide.questions.size());

    const Pairing pairing(oldSide, newSide);
    // Unpaired means added, and any differing field means changed. The same content under another
    // number means moved. The same content under the same number is left out of every list.
    for (size_t j = 0; j < newSide.questions.size(); ++j) {
        const QuestionEntry& to = newSide.questions[j];
        const std::optional<size_t> i = pairing.oldOf(j);
        if (!i) {
            diff.added.push_back(to.number);
            continue;
        }
        const QuestionEntry& from = oldSide.questions[*i];
        QuestionChange change {from.number, to.number, differences(from, to)};
        if (!change.what.isEmpty())
            diff.changed.push_back(std::move(change));
        else if (from.number != to.number)
            diff.moved.push_back(std::move(change));
    }
    // Old questions no stage paired were removed; they keep their old numbers, in ascending order.
    for (size_t i = 0; i < oldSide.questions.size(); ++i) {
        if (!pairing.oldTaken(i))
            diff.removed.push_back(oldSide.questions[i].number);
    }
    // Moves are collected in new-number order; moveRuns needs them by old number to join runs.
    // `changed` stays in new-number order.
    std::sort(diff.moved.begin(), diff.moved.end(),
              [](const QuestionChange& a, const QuestionChange& b) { return a.from < b.from; });

    const QSet<QString> oldPictures = picturesOf(oldSide);
    const QSet<QString> newPictures = picturesOf(newSide);
    diff.picturesAdded = sortedDifference(newPictures, oldPictures);
    diff.picturesRemoved = sortedDifference(oldPictures, newPictures);
    // Called last because it reads added, changed, removed and moved.
    diff.note = draftNote(diff, newSide.config);
    return diff;
}

QStringList diffReport(const DatabaseDiff& diff)
{
    QStringList lines;
    lines << QStringLiteral("Stara baza: wersja %1, %2; nowa: wersja %3, %4.")
                 .arg(diff.oldVersion)
                 .arg(questionsText(diff.oldQuestions))
                 .arg(diff.newVersion)
                 .arg(questionsText(diff.newQuestions));
    // An equal or lower db_ver is reported but does not stop the comparison.
    if (diff.newVersion <= diff.oldVersion) {
        lines << QStringLiteral("Uwaga: db_ver nowej bazy (%1) nie jest wyższy niż starej (%2) — aktualizacja nie "
                                "zaproponuje jej tym, którzy mają starą.")
                     .arg(diff.newVersion)
                     .arg(diff.oldVersion);
    }
    if (!diff.added.empty())
        lines << QStringLiteral("Dodane pytania (%1): %2").arg(diff.added.size()).arg(numbersText(diff.added));
    if (!diff.removed.empty()) {
        lines << QStringLiteral("Usunięte pytania (%1, numery ze starej bazy): %2")
                     .arg(diff.removed.size())
                     .arg(numbersText(diff.removed));
    }
    if (!diff.changed.empty()) {
        lines << QStringLiteral("Zmienione pytania (%1):").arg(diff.changed.size());
        for (const QuestionChange& c : diff.changed) {
            // The old number is shown only when it differs from the new one.
            const QString was = c.from == c.to ? QString() : QStringLiteral(" (w starej bazie %1)").arg(c.from);
            lines << QStringLiteral("  pytanie %1%2: %3").arg(c.to).arg(was, c.what.join(QStringLiteral("; ")));
        }
    }
    if (!diff.moved.empty()) {
        lines << QStringLiteral("Przeniesione bez zmian (%1):").arg(diff.moved.size());
        for (const QString& run : moveRuns(diff.moved))
            lines << QStringLiteral("  ") + run;
    }
    if (!diff.picturesAdded.isEmpty()) {
        lines << QStringLiteral("Nowe obrazki (%1): %2")
                     .arg(diff.picturesAdded.size())
                     .arg(diff.picturesAdded.join(QStringLiteral(", ")));
    }
    if (!diff.picturesRemoved.isEmpty()) {
        lines << QStringLiteral("Obrazki, których nowa baza już nie używa (%1): %2")
                     .arg(diff.picturesRemoved.size())
                     .arg(diff.picturesRemoved.join(QStringLiteral(", ")));
    }
    // Counts questions only, so a diff whose only differences are pictures still prints this line.
    if (diff.added.empty() && diff.removed.empty() && diff.changed.empty() && diff.moved.empty())
        lines << QStringLiteral("Pytania bez zmian.");
    lines << QStringLiteral("Szkic notatki dla uczących się (do poprawienia; diff --note PLIK zapisze go do pliku):");
    // The note holds several lines, and each one is indented under the heading.
    for (const QString& line : diff.note.split(QLatin1Char('\n')))
        lines << QStringLiteral("  ") + line;
    return lines;
}

}  // namespace qm::tool
