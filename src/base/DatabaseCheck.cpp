#include "base/DatabaseCheck.h"
#include "base/PolishText.h"

#include "base/Ansi.h"
#include "base/AnswerTables.h"
#include "base/IniFile.h"
#include "base/IniSyntax.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace qm {

namespace {

// Missing sections named one by one before the rest is summed up in one line.
constexpr int kMissingListed = 20;

// ---------------------------------------------------------------- reading rules
// The text is split into sections and keys by the same rules as the INI reader
// that the program uses (IniFile, base/IniSyntax.h), but in one pass with every
// section indexed by name: the reader looks sections up one by one, which is right
// for a display and far too slow for checking a hundred thousand of them.

using ini::foldAscii;
using ini::headerName;
using ini::trimmed;

bool isAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString decoded(std::string_view s)
{
    return decodeAnsi(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
}

// Names match without regard to letter case, also beyond ASCII.
QByteArray foldedName(std::string_view name)
{
    if (!isAscii(name))
        return encodeAnsi(decoded(name).toLower());
    QByteArray folded(static_cast<qsizetype>(name.size()), Qt::Uninitialized);
    std::transform(name.begin(), name.end(), folded.begin(), foldAscii);
    return folded;
}

bool sameAsciiName(std::string_view inFile, std::string_view wantedLower)
{
    return inFile.size() == wantedLower.size()
        && std::equal(inFile.begin(), inFile.end(), wantedLower.begin(),
                      [](char a, char b) { return foldAscii(a) == b; });
}

// The program looks question n up as the section named QString::number(n), so
// only a name written exactly that way (no sign, no leading zero) is question n.
std::optional<int> canonicalNumber(std::string_view s)
{
    if (s.empty() || s.size() > 10 || s.front() == '0')
        return std::nullopt;
    long long value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// An integer value the reader takes as written (not its default). The profile
// rule gives the default for anything that is not a number, so a value that reads
// the same with two different defaults is a number.
bool isProfileInteger(std::string_view value)
{
    const QString v = decoded(value);
    return parseProfileInteger(v, 0) == parseProfileInteger(v, 1);
}

struct Line {
    std::string_view text;  // without the line end (LF or CR LF)
    size_t begin = 0;  // offset of its first byte
    size_t next = 0;  // offset of the byte after its line end
    int number = 0;
};

class Lines {
public:
    Lines(std::string_view data, size_t begin, size_t end, int firstNumber)
        : m_data(data)
        , m_pos(begin)
        , m_end(end)
        , m_number(firstNumber)
    {
    }
    bool next(Line& line)
    {
        if (m_pos >= m_end)
            return false;
        const void* nl = std::memchr(m_data.data() + m_pos, '\n', m_end - m_pos);
        size_t stop = nl ? static_cast<size_t>(static_cast<const char*>(nl) - m_data.data()) : m_end;
        line.begin = m_pos;
        line.number = m_number++;
        m_pos = nl ? stop + 1 : m_end;
        line.next = m_pos;
        if (stop > line.begin && m_data[stop - 1] == '\r')
            --stop;
        line.text = m_data.substr(line.begin, stop - line.begin);
        return true;
    }

private:
    std::string_view m_data;
    size_t m_pos;
    size_t m_end;
    int m_number;
};

struct Section {
    std::string_view name;  // without the blanks around it, as in the file
    int headerLine = 0;
    size_t bodyBegin = 0;  // the line after the header
    size_t bodyEnd = 0;  // the next header line, or the end of the text
    int bodyLine = 0;
    int sameNameBefore = -1;  // index of the first section of this name, when this is a repeat
};

// ---------------------------------------------------------------- keys of each section

constexpr std::array<std::string_view, 9> kConfigKeys = {
    "e_teoretyczny", "e_praktyczny", "i_instrukcja", "p_techniczne", "r_drogowy",
    "znaki",         "l_pytania",    "adscount",     "db_ver",
};
constexpr std::array<std::string_view, 7> kQuestionKeys = {"q", "a", "b", "c", "p", "aa", "uwagi"};
constexpr std::array<std::string_view, 3> kAdKeys = {"text", "ofset", "url"};

enum QuestionKey {
    KeyQ,
    KeyA,
    KeyB,
    KeyC,
    KeyP,
    KeyAa,
    KeyRemark
};
enum AdKey {
    KeyText,
    KeyOffset,
    KeyUrl
};

// The first occurrence of each known key of one section.
struct KeyValue {
    bool present = false;
    std::string_view value;  // as the reader returns it (before the cut)
    int line = 0;
};

// The answer keys a set of marked answers can give (the scoring compares exactly):
// the non-empty ones, since a question with no right answer is not a question.
bool isAnswerKey(std::string_view aa)
{
    static const std::array<QByteArray, 7> keys = [] {
        std::array<QByteArray, 7> k;
        for (int code = 1; code <= 7; ++code)
            k[static_cast<size_t>(code - 1)] = AnswerKeyForCode(code).toLatin1();
        return k;
    }();
    return std::any_of(keys.begin(), keys.end(), [&](const QByteArray& k) {
        return std::string_view(k.constData(), static_cast<size_t>(k.size())) == aa;
    });
}

// ---------------------------------------------------------------- the check

// What a finding is about; written out only when there is a finding.
struct Subject {
    enum Kind {
        Config,
        Question,
        Advertisement
    } kind;
    int number = 0;
    QString prefix() const
    {
        switch (kind) {
        case Config: return QStringLiteral("[config]: ");
        case Question: return QStringLiteral("pytanie %1: ").arg(number);
        case Advertisement: return QStringLiteral("reklama %1: ").arg(number);
        }
        return QString();
    }
};

class Checker {
public:
    Checker(const QByteArray& text, CheckDepth depth)
        : m_text(text)
        , m_data(text.constData(), static_cast<size_t>(text.size()))
        , m_everything(depth != CheckDepth::UntilUnusable)
        , m_keepQuestions(depth == CheckDepth::EverythingWithQuestions)
    {
    }

    DatabaseCheckResult run()
    {
        // The configuration exactly as the start-up loads it.
        {
            const IniFile ini(m_text, IniFile::FromMemory {});
            m_result.config = readDatabaseConfig(ini);
            m_result.databaseVersion = readDatabaseVersion(ini);
            m_records = countDatabaseRecords(ini);
        }
        checkEnd();
        if (!m_everything && (m_result.unusable || startUpRefuses())) {
            // The program only needs a yes or no: a download cut short or without a
            // configuration is refused without looking further.
            m_result.unusable = true;
            return std::move(m_result);
        }
        findSections();
        const std::optional<size_t> config = sectionNamed("config");
        if (config && m_everything)
            checkConfigSection(m_sections[*config]);
        checkConfigValues();
        for (size_t i = 0; i < m_sections.size() && !stopped(); ++i)
            checkSection(i);
        checkMissingQuestions();
        checkMissingAdvertisements();
        return std::move(m_result);
    }

private:
    bool stopped() const { return !m_everything && m_result.unusable; }

    // The configuration check of the program's start-up: a database it would call
    // damaged must never replace one that works.
    // The start-up's own check, counts against the records held included, so that
    // nothing is installed that the next start would call damaged.
    bool startUpRefuses() const { return isDatabaseDamaged(m_result.config, m_result.databaseVersion, m_records); }

    template <typename MakeText>
    void add(FindingLevel level, int line, MakeText&& makeText)
    {
        if (level == FindingLevel::Unusable)
            m_result.unusable = true;
        if (m_everything)
            m_result.findings.push_back({level, line, makeText()});
    }

    int questionCount() const { return m_result.config.questionCount; }
    int adCount() const { return m_result.config.adCount; }

    void findSections()
    {
        Lines lines(m_data, 0, m_data.size(), 1);
        Line line;
        while (lines.next(line)) {
            const std::optional<std::string_view> name = headerName(line.text);
            if (!name) {
                if (m_sections.empty())
                    checkLineOutsideSections(line);
                continue;
            }
            if (!m_sections.empty())
                m_sections.back().bodyEnd = line.begin;
            Section s;
            s.name = *name;
            s.headerLine = line.number;
            s.bodyBegin = line.next;
            s.bodyEnd = m_data.size();
            s.bodyLine = line.number + 1;
            m_sections.push_back(s);
        }
        m_firstByName.reserve(static_cast<qsizetype>(m_sections.size()));
        for (size_t i = 0; i < m_sections.size(); ++i) {
            const QByteArray key = foldedName(m_sections[i].name);
            const auto it = m_firstByName.constFind(key);
            if (it == m_firstByName.cend())
                m_firstByName.insert(key, static_cast<int>(i));
            else
                m_sections[i].sameNameBefore = it.value();
        }
    }

    std::optional<size_t> sectionNamed(const char* asciiLower) const
    {
        const auto it = m_firstByName.constFind(QByteArray(asciiLower));
        if (it == m_firstByName.cend())
            return std::nullopt;
        return static_cast<size_t>(it.value());
    }

    // Lines before the first section are never read.
    void checkLineOutsideSections(const Line& line)
    {
        const std::string_view t = trimmed(line.text);
        if (t.empty() || t.front() == ';')
            return;
        add(FindingLevel::Error, line.number, [] {
            return QStringLiteral("tekst przed pierwszą sekcją — program go pominie (komentarz zaczyna się od „;”)");
        });
    }

    void checkEnd()
    {
        if (m_data.empty()) {
            add(FindingLevel::Unusable, 0,
                [] { return QStringLiteral("baza jest pusta (po rozpakowaniu nie zostaje żaden tekst)"); });
            return;
        }
        if (m_data.back() != '\n') {
            const int lastLine = static_cast<int>(std::count(m_data.begin(), m_data.end(), '\n')) + 1;
            add(FindingLevel::Unusable, lastLine,
                [] { return QStringLiteral("tekst nie kończy się końcem wiersza — plik bazy jest ucięty"); });
        }
    }

    // Reads the lines of one section's body: reports lines that the reader skips
    // and keys it never asks for, and keeps the first occurrence of each known key.
    template <size_t N>
    std::array<KeyValue, N> readKeys(const Section& s, const std::array<std::string_view, N>& known,
                                     const Subject& where)
    {
        std::array<KeyValue, N> values {};
        Lines lines(m_data, s.bodyBegin, s.bodyEnd, s.bodyLine);
        Line line;
        while (lines.next(line)) {
            const size_t eq = line.text.find('=');
            if (eq == std::string_view::npos) {
                const std::string_view t = trimmed(line.text);
                if (!t.empty() && t.front() != ';') {
                    add(FindingLevel::Error, line.number, [&] {
                        return where.prefix()
                            + QStringLiteral("wiersz bez „=” — program go pominie (zawinięty tekst? komentarz zaczyna "
                                             "się od „;”)");
                    });
                }
                continue;
            }
            const std::string_view name = trimmed(line.text.substr(0, eq));
            if (!name.empty() && name.front() == ';')
                continue;
            const std::string_view value = ini::valueOf(line.text.substr(eq + 1));
            const auto k = std::find_if(known.begin(), known.end(),
                                        [&](std::string_view key) { return sameAsciiName(name, key); });
            if (k == known.end()) {
                add(FindingLevel::Error, line.number, [&] {
                    return where.prefix()
                        + QStringLiteral("nieznany klucz „%1” — program go nie czyta").arg(decoded(name));
                });
                continue;
            }
            KeyValue& slot = values[static_cast<size_t>(k - known.begin())];
            if (slot.present) {
                add(FindingLevel::Error, line.number, [&] {
                    return where.prefix()
                        + QStringLiteral("klucz „%1” powtórzony — program czyta tylko pierwszy (wiersz %2)")
                              .arg(decoded(*k))
                              .arg(slot.line);
                });
                continue;
            }
            slot = {true, value, line.number};
            if (value.size() > static_cast<size_t>(IniFile::kMaxValueLength)) {
                add(FindingLevel::Error, line.number, [&] {
                    return where.prefix()
                        + QStringLiteral("wartość klucza „%1” ma %2, a program odczyta tylko pierwsze %3")
                              .arg(decoded(*k))
                              .arg(countedNoun(static_cast<long long>(value.size()), QStringLiteral("znak"),
                                               QStringLiteral("znaki"), QStringLiteral("znaków")))
                              .arg(IniFile::kMaxValueLength);
                });
            }
        }
        return values;
    }

    void checkConfigSection(const Section& s)
    {
        m_config = readKeys(s, kConfigKeys, Subject {Subject::Config, 0});
        m_configLine = s.headerLine;
        const KeyValue& ads = configValue("adscount");
        if (ads.present && !isProfileInteger(ads.value)) {
            add(FindingLevel::Error, ads.line, [&] {
                return QStringLiteral("[config]: adscount=„%1” nie jest liczbą — program nie pokaże żadnej reklamy")
                    .arg(decoded(ads.value));
            });
        }
    }

    const KeyValue& configValue(std::string_view key) const
    {
        const auto k = std::find(kConfigKeys.begin(), kConfigKeys.end(), key);
        return m_config[static_cast<size_t>(k - kConfigKeys.begin())];
    }

    // Where a finding about a configuration key points: the key, or the section.
    int configLine(std::string_view key) const
    {
        const KeyValue& v = configValue(key);
        return v.present ? v.line : m_configLine;
    }

    void checkConfigValues()
    {
        const DatabaseConfig& config = m_result.config;
        // The start-up's own check, with the reasons spelled out.
        for (const DamageReason& reason : databaseDamageReasons(config, m_result.databaseVersion, m_records)) {
            add(FindingLevel::Unusable, configLine(reason.key.toStdString()),
                [&] { return QStringLiteral("[config] %1 — program uzna bazę za uszkodzoną").arg(reason.text); });
        }
        if (!m_everything)
            return;

        // The test draws a fixed number of questions from each group and cannot be
        // drawn when a group is shorter than that or the group starts do not ascend.
        if (firstGroupShortOfQuota(config.groupStarts)) {
            for (int k = 0; k < kGroupCount; ++k) {
                const auto g = static_cast<size_t>(k);
                const GroupRange range = groupRange(config.groupStarts, k);
                const long long size = static_cast<long long>(range.high) - range.low + 1;
                if (size >= kGroupQuotas[g])
                    continue;
                const QString nextKey = k < kGroupCount - 1 ? kGroupKeys[g + 1] : QStringLiteral("l_pytania");
                add(FindingLevel::Error, configLine(kGroupKeys[g].toStdString()), [&] {
                    if (size <= 0) {
                        return QStringLiteral("grupa „%1”: początki grup nie rosną (%2=%3, %4=%5)")
                            .arg(kGroupNames[g], kGroupKeys[g])
                            .arg(config.groupStarts[g])
                            .arg(nextKey)
                            .arg(config.groupStarts[g + 1]);
                    }
                    return QStringLiteral("grupa „%1” (pytania %2–%3) ma %4, a test losuje z niej %5")
                        .arg(kGroupNames[g])
                        .arg(range.low)
                        .arg(range.high)
                        .arg(countedNoun(size, QStringLiteral("pytanie"), QStringLiteral("pytania"),
                                         QStringLiteral("pytań")))
                        .arg(kGroupQuotas[g]);
                });
            }
        }
        const int first = config.groupStarts[0];
        if (first > 1) {
            add(FindingLevel::Warning, configLine("e_teoretyczny"), [&] {
                return first == 2
                    ? QStringLiteral("pytanie 1 nie należy do żadnej grupy i nie trafi do testu")
                    : QStringLiteral("pytania 1–%1 nie należą do żadnej grupy i nie trafią do testu").arg(first - 1);
            });
        }
        if (config.adCount < 0) {
            add(FindingLevel::Error, configLine("adscount"),
                [&] { return QStringLiteral("[config] adscount=%1 jest ujemne").arg(config.adCount); });
        }
    }

    void checkSection(size_t index)
    {
        const Section& s = m_sections[index];
        if (s.sameNameBefore >= 0) {
            add(FindingLevel::Error, s.headerLine, [&] {
                return QStringLiteral("sekcja [%1] powtórzona — program czyta tylko pierwszą (wiersz %2)")
                    .arg(decoded(s.name))
                    .arg(m_sections[static_cast<size_t>(s.sameNameBefore)].headerLine);
            });
            return;
        }
        if (const std::optional<int> n = canonicalNumber(s.name)) {
            if (*n <= questionCount()) {
                ++m_questionsPresent;
                if (m_everything)
                    m_questionSeen.push_back(*n);
                checkQuestion(s, *n);
            } else {
                add(FindingLevel::Warning, s.headerLine, [&] {
                    return QStringLiteral("sekcja [%1] nie będzie pokazana: l_pytania=%2").arg(*n).arg(questionCount());
                });
            }
            return;
        }
        const QByteArray folded = foldedName(s.name);
        if (folded == "config")
            return;  // read first
        if (folded.startsWith("ad")) {
            const std::optional<int> n =
                canonicalNumber(std::string_view(folded.constData() + 2, static_cast<size_t>(folded.size() - 2)));
            if (n && *n <= adCount()) {
                ++m_adsPresent;
                if (m_everything)
                    m_adSeen.push_back(*n);
                checkAdvertisement(s, *n);
                return;
            }
            if (n) {
                add(FindingLevel::Warning, s.headerLine, [&] {
                    return QStringLiteral("sekcja [%1] nie będzie pokazana: adscount=%2")
                        .arg(decoded(s.name))
                        .arg(adCount());
                });
                return;
            }
        }
        add(FindingLevel::Warning, s.headerLine,
            [&] { return QStringLiteral("sekcja [%1] nie jest czytana przez program").arg(decoded(s.name)); });
    }

    void checkQuestion(const Section& s, int number)
    {
        const Subject where {Subject::Question, number};
        const std::array<KeyValue, 7> keys = readKeys(s, kQuestionKeys, where);
        static constexpr std::array<QuestionKey, 4> kRequired = {KeyQ, KeyA, KeyB, KeyC};
        static const std::array<QString, 4> kRequiredWhat = {
            QStringLiteral("treści pytania"), QStringLiteral("odpowiedzi A"), QStringLiteral("odpowiedzi B"),
            QStringLiteral("odpowiedzi C")};
        for (size_t r = 0; r < kRequired.size(); ++r) {
            if (!keys[kRequired[r]].present) {
                add(FindingLevel::Unusable, s.headerLine, [&] {
                    return where.prefix()
                        + QStringLiteral("brak klucza %1 (%2)")
                              .arg(decoded(kQuestionKeys[kRequired[r]]), kRequiredWhat[r]);
                });
            }
        }
        if (keys[KeyQ].present && keys[KeyQ].value.empty())
            add(FindingLevel::Warning, keys[KeyQ].line,
                [&] { return where.prefix() + QStringLiteral("pusta treść pytania (q)"); });

        const KeyValue& aa = keys[KeyAa];
        if (!aa.present) {
            add(FindingLevel::Unusable, s.headerLine,
                [&] { return where.prefix() + QStringLiteral("brak klucza aa — pytanie zawsze liczone jako błędne"); });
        } else if (aa.value.empty()) {
            add(FindingLevel::Unusable, aa.line, [&] {
                return where.prefix()
                    + QStringLiteral("puste aa — poprawne byłoby tylko niezaznaczenie żadnej odpowiedzi");
            });
        } else if (!isAnswerKey(aa.value)) {
            add(FindingLevel::Unusable, aa.line, [&] {
                return where.prefix()
                    + QStringLiteral("aa=„%1” nie jest kluczem odpowiedzi — pytania nie da się rozwiązać "
                                     "(dozwolone: a, b, c, ab, ac, bc, abc: małe litery w kolejności alfabetycznej)")
                          .arg(decoded(aa.value));
            });
        } else {
            for (const char letter : aa.value) {
                const KeyValue& answer = keys[static_cast<size_t>(KeyA + (letter - 'a'))];
                if (answer.present && answer.value.empty()) {
                    add(FindingLevel::Unusable, answer.line, [&] {
                        return where.prefix()
                            + QStringLiteral("aa=%1 wskazuje odpowiedź %2, która jest pusta")
                                  .arg(decoded(aa.value))
                                  .arg(QChar::fromLatin1(static_cast<char>(letter - 'a' + 'A')));
                    });
                }
            }
        }
        if (m_everything && keys[KeyP].present && !keys[KeyP].value.empty())
            m_result.pictures.push_back({number, keys[KeyP].line, readValue(keys[KeyP])});
        if (m_keepQuestions) {
            QuestionEntry entry;
            entry.number = number;
            entry.record.q = keys[KeyQ].present ? readValue(keys[KeyQ]) : kMissingQuestionText;
            entry.record.a = readValue(keys[KeyA]);
            entry.record.b = readValue(keys[KeyB]);
            entry.record.c = readValue(keys[KeyC]);
            entry.record.p = readValue(keys[KeyP]);
            entry.answerKey = readValue(keys[KeyAa]);
            entry.remark = readValue(keys[KeyRemark]);
            m_result.questions.push_back(std::move(entry));
        }
    }

    // A value as the reader returns it: cut to the length it reads.
    static QString readValue(const KeyValue& key)
    {
        return decoded(key.value.substr(0, std::min(key.value.size(), static_cast<size_t>(IniFile::kMaxValueLength))));
    }

    void checkAdvertisement(const Section& s, int number)
    {
        if (!m_everything)
            return;  // an advertisement only has to be there
        const Subject where {Subject::Advertisement, number};
        const std::array<KeyValue, 3> keys = readKeys(s, kAdKeys, where);
        const KeyValue& offset = keys[KeyOffset];
        if (offset.present && !isProfileInteger(offset.value)) {
            add(FindingLevel::Error, offset.line, [&] {
                return where.prefix()
                    + QStringLiteral("ofset=„%1” nie jest liczbą — program przyjmie 0").arg(decoded(offset.value));
            });
        }
    }

    // Numbers 1..count without a section, listed up to kMissingListed and then
    // summed up. Only numbers up to the number of sections in the file are looked
    // at one by one: a count beyond the file cannot be listed anyway.
    template <typename Name>
    void listMissing(int count, std::vector<int>& seen, int present, const Name& missingOne, const QString& summaryKey,
                     const QString& ofWhat)
    {
        if (count <= 0 || present >= count)
            return;
        if (!m_everything) {
            m_result.unusable = true;
            return;
        }
        std::sort(seen.begin(), seen.end());
        const long long missing = static_cast<long long>(count) - present;
        int listed = 0;
        size_t next = 0;
        const long long lookUpTo = std::min<long long>(count, static_cast<long long>(m_sections.size()));
        for (long long n = 1; n <= lookUpTo && listed < kMissingListed; ++n) {
            while (next < seen.size() && seen[next] < n)
                ++next;
            if (next < seen.size() && seen[next] == n)
                continue;
            add(FindingLevel::Unusable, 0, [&] { return missingOne(static_cast<int>(n)); });
            ++listed;
        }
        if (missing > listed) {
            add(FindingLevel::Unusable, 0, [&] {
                // "sekcji" is the genitive of one and of many alike.
                return QStringLiteral("%1=%2, a plik ma %3: brakuje jeszcze %4 sekcji %5")
                    .arg(summaryKey)
                    .arg(count)
                    .arg(countedNoun(static_cast<long long>(m_sections.size()), QStringLiteral("sekcję"),
                                     QStringLiteral("sekcje"), QStringLiteral("sekcji")))
                    .arg(missing - listed)
                    .arg(ofWhat);
            });
        }
    }

    void checkMissingQuestions()
    {
        if (stopped())
            return;
        listMissing(
            questionCount(), m_questionSeen, m_questionsPresent,
            [](int n) { return QStringLiteral("pytanie %1: brak sekcji [%1]").arg(n); }, QStringLiteral("l_pytania"),
            QStringLiteral("pytań"));
    }

    void checkMissingAdvertisements()
    {
        if (stopped())
            return;
        listMissing(
            adCount(), m_adSeen, m_adsPresent,
            [&](int n) { return QStringLiteral("reklama %1: brak sekcji [ad%1] (adscount=%2)").arg(n).arg(adCount()); },
            QStringLiteral("adscount"), QStringLiteral("reklam"));
    }

    const QByteArray& m_text;
    std::string_view m_data;
    bool m_everything;
    bool m_keepQuestions;
    DatabaseCheckResult m_result;
    DatabaseRecordCounts m_records;
    std::vector<Section> m_sections;
    QHash<QByteArray, int> m_firstByName;  // folded name -> index of its first section
    std::array<KeyValue, 9> m_config {};
    int m_configLine = 0;
    int m_questionsPresent = 0;
    int m_adsPresent = 0;
    std::vector<int> m_questionSeen;
    std::vector<int> m_adSeen;
};

}  // namespace

DatabaseCheckResult checkDatabaseText(const QByteArray& text, CheckDepth depth)
{
    return Checker(text, depth).run();
}

}  // namespace qm
