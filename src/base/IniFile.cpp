#include "base/IniFile.h"

#include "base/Ansi.h"
#include "base/IniSyntax.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>

namespace qm {

namespace {

using ini::foldAscii;
using ini::headerName;
using ini::isBlank;
using ini::trimmed;

QByteArray foldedName(const QString& name)
{
    const QString t = name.trimmed();
    // Section and key names are nearly always ASCII (numbers, "config", "aa"):
    // fold those directly, without a code-page encoder per read.
    QByteArray ascii(t.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u >= 0x80) {
            // Names are matched in the file's code page; case folding beyond ASCII
            // goes through QString::toLower first so that "Ą" and "ą" meet too.
            bool ok = false;
            QByteArray encoded = encodeAnsi(t.toLower(), &ok);
            // A character the code page lacks cannot stand in the file: such a name
            // matches nothing, rather than the name without that character. No
            // name in the file holds a line feed.
            return ok ? encoded : QByteArrayLiteral("\n");
        }
        ascii[i] = foldAscii(static_cast<char>(u));
    }
    return ascii;
}

bool sameName(std::string_view inFile, const QByteArray& wantedFolded)
{
    if (inFile.size() != static_cast<size_t>(wantedFolded.size()))
        return false;
    for (size_t i = 0; i < inFile.size(); ++i) {
        const char a = inFile[i];
        const char b = wantedFolded[static_cast<qsizetype>(i)];
        if (foldAscii(a) == b)
            continue;
        if (static_cast<unsigned char>(a) < 0x80)
            return false;
        // Rare: a non-ASCII letter in a name. Compare the decoded texts.
        return decodeAnsi(QByteArrayView(inFile.data(), static_cast<qsizetype>(inFile.size()))).toLower()
            == decodeAnsi(wantedFolded);
    }
    return true;
}

// Returns the line starting at pos (without its line end) and moves pos past it.
std::string_view nextLine(std::string_view data, size_t& pos)
{
    const size_t begin = pos;
    const void* nl = std::memchr(data.data() + begin, '\n', data.size() - begin);
    size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data.data()) : data.size();
    pos = nl ? end + 1 : data.size();
    if (end > begin && data[end - 1] == '\r')
        --end;
    return data.substr(begin, end - begin);
}

// The start of the next header line at or after pos, or npos. Only '[' bytes are
// looked at (memchr), so the scan does not stop at every line of the questions'
// texts; a '[' counts when nothing but blanks stands before it on its line.
size_t nextHeaderLine(std::string_view data, size_t pos)
{
    while (pos < data.size()) {
        const void* hit = std::memchr(data.data() + pos, '[', data.size() - pos);
        if (!hit)
            return std::string_view::npos;
        const size_t bracket = static_cast<size_t>(static_cast<const char*>(hit) - data.data());
        size_t lineStart = bracket;
        while (lineStart > 0 && isBlank(data[lineStart - 1]))
            --lineStart;
        if (lineStart == 0 || data[lineStart - 1] == '\n') {
            size_t end = lineStart;
            if (headerName(nextLine(data, end)))
                return lineStart;
        }
        pos = bracket + 1;
    }
    return std::string_view::npos;
}

}  // namespace

IniFile::IniFile(const QString& path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        return;
    m_open = true;
    const qint64 size = m_file.size();
    if (size <= 0) {
        // An empty file, or one whose size the system does not report: read it plainly.
        m_copy = m_file.readAll();
        m_data = std::string_view(m_copy.constData(), static_cast<size_t>(m_copy.size()));
        return;
    }
    if (uchar* mapped = m_file.map(0, size)) {
        m_data = std::string_view(reinterpret_cast<const char*>(mapped), static_cast<size_t>(size));
    } else {
        m_copy = m_file.readAll();
        m_data = std::string_view(m_copy.constData(), static_cast<size_t>(m_copy.size()));
    }
}

IniFile::IniFile(const QByteArray& contents, FromMemory)
    : m_copy(contents)
    , m_open(true)
{
    m_data = std::string_view(m_copy.constData(), static_cast<size_t>(m_copy.size()));
}

void IniFile::scanUntil(const QByteArray& wantedFolded) const
{
    while (!m_scanDone) {
        const size_t lineStart = nextHeaderLine(m_data, m_scanPos);
        if (lineStart == std::string_view::npos) {
            if (!m_sections.empty())
                m_sections.back().bodyEnd = m_data.size();
            m_scanDone = true;
            return;
        }
        size_t bodyBegin = lineStart;
        const auto name = headerName(nextLine(m_data, bodyBegin));
        if (!m_sections.empty())
            m_sections.back().bodyEnd = lineStart;
        SectionSpan span {static_cast<size_t>(name->data() - m_data.data()), name->size(), bodyBegin, m_data.size()};
        if (name->size() <= span.shortName.size()
            && std::all_of(name->begin(), name->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            std::transform(name->begin(), name->end(), span.shortName.begin(), foldAscii);
            span.shortLength = static_cast<unsigned char>(name->size());
            // The first occurrence of a name is the one that is read.
            const QByteArray folded(span.shortName.data(), span.shortLength);
            if (!m_firstShort.contains(folded))
                m_firstShort.insert(folded, m_sections.size());
        } else if (name->size() <= span.shortName.size()) {
            m_shortNonAscii = true;
        }
        m_sections.push_back(span);
        m_scanPos = bodyBegin;
        if (!wantedFolded.isNull() && spanHasName(m_sections.back(), wantedFolded)) {
            // Its body ends at the next header; find it now so the span is exact.
            const size_t next = nextHeaderLine(m_data, bodyBegin);
            m_sections.back().bodyEnd = next == std::string_view::npos ? m_data.size() : next;
            return;
        }
    }
}

void IniFile::resetScan() const
{
    m_sections.clear();
    m_firstShort.clear();
    m_shortNonAscii = false;
    m_scanPos = 0;
    m_scanDone = false;
    m_lastIndex = static_cast<size_t>(-1);
}

bool IniFile::spanHasName(const SectionSpan& s, const QByteArray& wantedFolded) const
{
    if (s.shortLength != SectionSpan::kNotShort) {
        return static_cast<qsizetype>(s.shortLength) == wantedFolded.size()
            && std::memcmp(s.shortName.data(), wantedFolded.constData(), s.shortLength) == 0;
    }
    return sameName(nameOf(s), wantedFolded);
}

const IniFile::SectionSpan* IniFile::findSection(const QString& section) const
{
    const QByteArray wanted = foldedName(section);
    const SectionSpan* span = findSectionSpan(wanted);
    // A span's name was folded when the span was found, perhaps by an earlier
    // reader; a file changed in place since (through a writable mapping, or by a
    // writer that kept its size and times) may now hold another name there. The
    // name's bytes are compared before the position is used, and the file is
    // scanned afresh when they differ.
    if (span && !sameName(nameOf(*span), wanted)) {
        resetScan();
        span = findSectionSpan(wanted);
        if (span && !sameName(nameOf(*span), wanted))
            return nullptr;  // still changing under us
    }
    return span;
}

const IniFile::SectionSpan* IniFile::findSectionSpan(const QByteArray& wanted) const
{
    // A display reads several keys of one section in a row.
    if (m_lastIndex < m_sections.size() && wanted == m_lastWanted)
        return &m_sections[m_lastIndex];
    std::optional<size_t> index = indexedSection(wanted);
    if (!index && !m_scanDone) {
        const size_t from = m_sections.size();
        scanUntil(wanted);
        index = indexedSection(wanted, from);
    }
    if (!index)
        return nullptr;
    m_lastWanted = wanted;
    m_lastIndex = *index;
    return &m_sections[*index];
}

std::optional<size_t> IniFile::indexedSection(const QByteArray& wanted, size_t from) const
{
    // A short ASCII name (every question number, "config", "ad3") is found through
    // the index of first occurrences, so that reading a whole database in file order
    // does not search the sections found so far once per question. Only a short name
    // that holds other letters could match it without being in the index.
    const bool shortAscii = wanted.size() <= static_cast<qsizetype>(SectionSpan {}.shortName.size())
        && std::all_of(wanted.begin(), wanted.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (shortAscii && !m_shortNonAscii) {
        const auto it = m_firstShort.constFind(wanted);
        if (it == m_firstShort.constEnd() || *it < from)
            return std::nullopt;
        return *it;
    }
    for (size_t i = from; i < m_sections.size(); ++i) {
        if (spanHasName(m_sections[i], wanted))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string_view> IniFile::findRawValue(const QString& section, const QString& key) const
{
    if (!m_open)
        return std::nullopt;
    const SectionSpan* span = findSection(section);
    if (!span)
        return std::nullopt;
    const QByteArray wantedKey = foldedName(key);
    size_t pos = span->bodyBegin;
    while (pos < span->bodyEnd) {
        const std::string_view line = nextLine(m_data, pos);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, eq));
        if (!name.empty() && name.front() == ';')
            continue;
        if (sameName(name, wantedKey))
            return ini::rawValueOf(line.substr(eq + 1));
    }
    return std::nullopt;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto raw = findRawValue(section, key);
    if (!raw)
        return defaultValue;
    std::string_view value = ini::unquoted(*raw);
    if (value.size() > static_cast<size_t>(kMaxValueLength))
        value = value.substr(0, kMaxValueLength);
    return decodeAnsi(QByteArrayView(value.data(), static_cast<qsizetype>(value.size())));
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    // A missing key and an empty or malformed value all give the default.
    return parseProfileInteger(readString(section, key, QString()), defaultValue);
}

bool IniFile::sectionExists(const QString& section) const
{
    return m_open && findSection(section) != nullptr;
}

void IniFile::indexAll() const
{
    if (m_open)
        scanToTheEnd();
}

QStringList IniFile::sectionNames() const
{
    if (!m_open)
        return {};
    scanToTheEnd();
    QStringList names;
    QSet<QByteArray> seen;
    seen.reserve(static_cast<qsizetype>(m_sections.size()));
    for (const SectionSpan& s : m_sections) {
        QByteArray folded;
        const std::string_view name = nameOf(s);
        for (char c : name)
            folded.append(foldAscii(c));
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        names.append(decodeAnsi(QByteArrayView(name.data(), static_cast<qsizetype>(name.size()))));
    }
    return names;
}

void IniFile::scanToTheEnd() const
{
    if (m_scanDone)
        return;
    scanUntil(QByteArray());
}

// The spans found so far still name what they named then (a file changed in place
// through a writable mapping may not); only the short names can matter to a count
// of numbered sections.
bool IniFile::shortNamesStillHold() const
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const SectionSpan& s = m_sections[i];
        if (s.nameBegin + s.nameLength > m_data.size())
            return false;
        if (s.shortLength == SectionSpan::kNotShort)
            continue;
        const std::string_view name = nameOf(s);
        if (name.size() != s.shortLength
            || !std::equal(name.begin(), name.end(), s.shortName.begin(),
                           [](char inFile, char folded) { return foldAscii(inFile) == folded; }))
            return false;
    }
    return true;
}

qsizetype IniFile::numberedSectionCount(std::string_view prefix) const
{
    if (!m_open)
        return 0;
    if (!shortNamesStillHold())
        resetScan();
    scanToTheEnd();

    // Every number that fits 32 bits fits a short name, even after "ad": the
    // folded copies are enough, and no page of the file is read for them.
    std::vector<int> numbers;
    for (const SectionSpan& s : m_sections) {
        if (s.shortLength == SectionSpan::kNotShort || s.shortLength <= prefix.size())
            continue;
        std::string_view name(s.shortName.data(), s.shortLength);
        if (!name.starts_with(prefix))
            continue;
        name.remove_prefix(prefix.size());
        if (name.front() < '1' || name.front() > '9')
            continue;  // a leading zero, a sign or no number at all
        int number = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size())
            numbers.push_back(number);
    }
    // A database lists its records in ascending order; only repeated or shuffled
    // sections need the sort.
    if (std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>()) != numbers.end()) {
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    }
    return static_cast<qsizetype>(numbers.size());
}

int parseProfileInteger(const QString& text, int defaultValue)
{
    // Only ASCII blanks go. QString::trimmed would also drop a non-breaking space
    // (byte 0xA0 of Windows-1250), which the profile functions keep, so that
    // "\xA012\xA0" would read as 12 where it is no number at all.
    const auto isAsciiSpace = [](QChar c) { return c.unicode() < 0x80 && c.isSpace(); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isAsciiSpace(text[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(text[end - 1]))
        --end;
    const QStringView s = QStringView(text).sliced(begin, end - begin);
    if (s.isEmpty())
        return defaultValue;
    bool ok = false;
    const bool dollar = s.startsWith(QLatin1Char('$'));
    if (dollar || (s.size() >= 3 && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"))))) {
        const QStringView digits = s.mid(dollar ? 1 : 2);
        // Nothing but hexadecimal digits may follow the prefix (QString's own
        // conversion would also take blanks, a sign or a second "0x").
        const auto isHexDigit = [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        };
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isHexDigit))
            return defaultValue;
        // Up to 32 bits, leading zeros not counted; $FFFFFFFF reads as -1, as the
        // profile functions do.
        const uint value = digits.toUInt(&ok, 16);
        return ok ? static_cast<int>(value) : defaultValue;
    }
    const int value = s.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

}  // namespace qm
