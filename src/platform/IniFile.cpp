/*
 * Reads an INI file in place. The constructor maps the file into memory, or copies it when mapping
 * fails or the size is unknown, and m_data views those bytes for the object's lifetime. Sections
 * are found lazily: scanUntil walks headers only as far as the wanted one and records each
 * section's body span in m_sections, which findSection searches before scanning further.
 * findRawValue then walks only that body for the key, and readString and readInteger turn the raw
 * bytes into text or a number. Names match case-insensitively in the file's code page, and the
 * first matching section and key win.
 */
#include "platform/IniFile.h"

#include "platform/Ansi.h"

#include <cstring>

namespace qm {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    // Trailing '\r' goes along with blanks, so lines from CRLF files compare like LF ones.
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

char foldAscii(char c)
{
    // Only A-Z fold here; bytes above 0x7F pass unchanged and are left to sameName's slower
    // comparison.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

QByteArray foldedName(const QString& name)
{
    // Names are matched in the file's code page; case folding beyond ASCII goes
    // through QString::toLower first so that "Ą" and "ą" meet too.
    return encodeAnsi(name.trimmed().toLower());
}

bool sameName(std::string_view inFile, const QByteArray& wantedFolded)
{
    // Unequal byte lengths never count as the same name, not even in the decoded comparison below.
    if (inFile.size() != static_cast<size_t>(wantedFolded.size()))
        return false;
    for (size_t i = 0; i < inFile.size(); ++i) {
        const char a = inFile[i];
        const char b = wantedFolded[static_cast<qsizetype>(i)];
        // Only the file's byte is folded, since the wanted side is folded already: "AD1" against
        // "ad1" matches byte by byte.
        if (foldAscii(a) == b)
            continue;
        // An ASCII byte that still differs after folding settles the mismatch without any
        // decoding.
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
    // The last line may have no '\n'; pos then moves to the end of the data.
    const void* nl = std::memchr(data.data() + begin, '\n', data.size() - begin);
    size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data.data()) : data.size();
    pos = nl ? end + 1 : data.size();
    // Only one '\r' just before the '\n' is removed, so "a\r\r\n" keeps one.
    if (end > begin && data[end - 1] == '\r')
        --end;
    return data.substr(begin, end - begin);
}

// A header line: optional blanks, '[', name, ']'. Returns the trimmed name.
std::optional<std::string_view> headerName(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '[')
        return std::nullopt;
    // Text after ']' is ignored: "  [ ad1 ] ; note" yields "ad1". A line with '[' and no ']' is
    // not a header.
    const size_t close = line.find(']', i + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimmed(line.substr(i + 1, close - i - 1));
}

} // namespace

IniFile::IniFile(const QString& path)
    : m_file(path)
{
    // An unopenable file leaves m_open false, and every lookup then reports nothing found.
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
    // The mapping lasts as long as m_file, so the views in m_data and m_sections stay valid as
    // long as this object.
    if (uchar* mapped = m_file.map(0, size)) {
        m_data = std::string_view(reinterpret_cast<const char*>(mapped), static_cast<size_t>(size));
    } else {
        // When mapping fails the whole file is read into m_copy instead; lookups behave the same
        // either way.
        m_copy = m_file.readAll();
        m_data = std::string_view(m_copy.constData(), static_cast<size_t>(m_copy.size()));
    }
}

IniFile::IniFile(const QByteArray& contents, FromMemory)
    : m_copy(contents)
    , m_open(true)
{
    // m_copy is a member, so m_data points into this object's own copy of the contents.
    m_data = std::string_view(m_copy.constData(), static_cast<size_t>(m_copy.size()));
}

void IniFile::scanUntil(const QByteArray& wantedFolded) const
{
    // m_scanPos and m_sections persist between calls, so each scan resumes where the last one
    // stopped.
    while (!m_scanDone) {
        if (m_scanPos >= m_data.size()) {
            // At the end of the data, the last header's body runs to the end of the file.
            if (!m_sections.empty())
                m_sections.back().bodyEnd = m_data.size();
            m_scanDone = true;
            return;
        }
        const size_t lineStart = m_scanPos;
        const std::string_view line = nextLine(m_data, m_scanPos);
        const auto name = headerName(line);
        if (!name)
            continue;
        // A new header ends the body of the section before it at the start of this header line.
        if (!m_sections.empty())
            m_sections.back().bodyEnd = lineStart;
        // Until its end is known, a new section's body is taken to run to the end of the data.
        m_sections.push_back({*name, m_scanPos, m_data.size()});
        // A null wanted name, as sectionNames passes, never stops the scan, so the whole file gets
        // indexed.
        if (!wantedFolded.isNull() && sameName(*name, wantedFolded)) {
            // Its body ends at the next header; find it now so the span is exact.
            size_t pos = m_scanPos;
            while (pos < m_data.size()) {
                const size_t start = pos;
                if (headerName(nextLine(m_data, pos))) {
                    m_sections.back().bodyEnd = start;
                    break;
                }
            }
            // m_scanPos stays just past the found header; a later scan meets the next header again
            // and sets the same body end.
            return;
        }
    }
}

const IniFile::SectionSpan* IniFile::findSection(const QString& section) const
{
    // Sections already known are searched first; only when none matches does the scan go on, and
    // only the sections it adds are checked.
    const QByteArray wanted = foldedName(section);
    for (const SectionSpan& s : m_sections) {
        if (sameName(s.name, wanted))
            return &s;
    }
    const size_t known = m_sections.size();
    scanUntil(wanted);
    for (size_t i = known; i < m_sections.size(); ++i) {
        if (sameName(m_sections[i].name, wanted))
            return &m_sections[i];
    }
    return nullptr;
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
        // Lines without '=' are skipped, blank ones included.
        if (eq == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, eq));
        // A key starting with ';' marks a comment line, even when the line contains '='.
        if (!name.empty() && name.front() == ';')
            continue;
        if (sameName(name, wantedKey))
            return trimmed(line.substr(eq + 1));
    }
    return std::nullopt;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto raw = findRawValue(section, key);
    if (!raw)
        return defaultValue;
    std::string_view value = *raw;
    // One pair of matching quotes is removed: "abc" and 'abc' give abc, while "abc' stays as it
    // is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    // The length limit counts bytes in the code page, before decoding.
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

QStringList IniFile::sectionNames() const
{
    if (!m_open)
        return {};
    // A null wanted name makes scanUntil index every section still unscanned.
    scanUntil(QByteArray());
    QStringList names;
    QList<QByteArray> seen;
    for (const SectionSpan& s : m_sections) {
        // Duplicates are found with ASCII folding only, so "Ad1" after "ad1" is dropped and the
        // first spelling is kept.
        QByteArray folded;
        for (char c : s.name)
            folded.append(foldAscii(c));
        if (seen.contains(folded))
            continue;
        seen.append(folded);
        names.append(decodeAnsi(QByteArrayView(s.name.data(), static_cast<qsizetype>(s.name.size()))));
    }
    return names;
}

int parseProfileInteger(const QString& text, int defaultValue)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return defaultValue;
    bool ok = false;
    // Hexadecimal needs '$' or a "0x"/"0X" prefix; "0x" alone falls through to decimal, fails
    // there and gives the default.
    if (s.startsWith(QLatin1Char('$')) || (s.size() >= 3 && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X"))))) {
        const QString digits = s.mid(s.startsWith(QLatin1Char('$')) ? 1 : 2);
        // A bare "$", more than eight digits or a sign after the prefix gives the default: "$-1"
        // and "$123456789" both do.
        if (digits.isEmpty() || digits.size() > 8 || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            return defaultValue;
        // Up to 32 bits of hexadecimal; $FFFFFFFF reads as -1, as the profile functions do.
        const uint value = digits.toUInt(&ok, 16);
        return ok ? static_cast<int>(value) : defaultValue;
    }
    // A decimal value outside int's range fails toInt and gives the default.
    const int value = s.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

} // namespace qm
