#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

// Reads an INI file the way the Windows profile functions do:
// - section and key names match without regard to letter case;
// - a value is the text after the first '=' up to the line end or a NUL byte,
//   blanks trimmed on both sides (space, tab, vertical tab, form feed and 0x1A),
//   and a value enclosed in a matching pair of ' or " loses that pair;
// - at most 2047 characters of a value are returned, a longer one is cut;
// - a missing section or key yields the caller's default; a key present with an
//   empty value yields the empty text;
// - text is Windows-1250.
// Beyond that:
// - a section that appears twice: only its first occurrence is read;
// - a key that appears twice in a section: its first occurrence wins;
// - lines whose first non-blank character is ';' are comments, and lines without
//   '=' outside a section header are ignored.
// The file is mapped for the life of the object and scanned lazily. The program
// reads its working copy once, into the question bank (QuestionBank); the database
// tool and the server read a file for one check.
class IniFile {
public:
    explicit IniFile(const QString& path);
    // Reads INI text held in memory (a downloaded database checked before use).
    struct FromMemory {};
    IniFile(const QByteArray& contents, FromMemory);
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // False when the file is missing or unreadable; every read then gives its default.
    bool isOpen() const { return m_open; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool sectionExists(const QString& section) const;
    // Finds every section now, so that no later read has to scan from the top.
    void indexAll() const;
    // Names of all sections in file order (first occurrences only).
    QStringList sectionNames() const;
    // How many distinct numbers N >= 1 name a section `prefix` followed by N in
    // decimal without leading zeros ("17", "ad3"; `prefix` in lower-case ASCII,
    // matched in any case, as the readers match names). Scans the rest of the file
    // first; the names found earlier are checked against the file again.
    qsizetype numberedSectionCount(std::string_view prefix) const;

    static constexpr int kMaxValueLength = 2047;

private:
    // Offsets into the file of one section found by the scan.
    struct SectionSpan {
        size_t nameBegin = 0;  // the name, trimmed, as in the file
        size_t nameLength = 0;
        size_t bodyBegin = 0;  // first byte after the header line
        size_t bodyEnd = 0;  // start of the next header line (or end of file)
        // Short ASCII names (question numbers, "config", "ad1") folded to lower
        // case, so that looking a section up does not touch every page of the file.
        static constexpr unsigned char kNotShort = 0xFF;
        std::array<char, 15> shortName {};
        unsigned char shortLength = kNotShort;
    };
    std::string_view nameOf(const SectionSpan& s) const { return m_data.substr(s.nameBegin, s.nameLength); }
    bool spanHasName(const SectionSpan& s, const QByteArray& wantedFolded) const;
    const SectionSpan* findSection(const QString& section) const;
    const SectionSpan* findSectionSpan(const QByteArray& wantedFolded) const;
    std::optional<std::string_view> findRawValue(const QString& section, const QString& key) const;
    std::optional<size_t> indexedSection(const QByteArray& wantedFolded, size_t from = 0) const;
    void scanUntil(const QByteArray& wantedFolded) const;
    void resetScan() const;
    bool shortNamesStillHold() const;
    void scanToTheEnd() const;

    QFile m_file;
    QByteArray m_copy;  // used when the file cannot be mapped (special files)
    std::string_view m_data;
    bool m_open = false;
    mutable std::vector<SectionSpan> m_sections;
    mutable size_t m_scanPos = 0;
    mutable bool m_scanDone = false;
    mutable QHash<QByteArray, size_t> m_firstShort;  // folded short name -> its first span
    mutable bool m_shortNonAscii = false;  // a short name with other than ASCII letters seen
    mutable QByteArray m_lastWanted;  // folded name of the last section found
    mutable size_t m_lastIndex = static_cast<size_t>(-1);
};

// The profile functions' integer rule: decimal with an optional sign, hexadecimal
// digits only after '$', or after "0x"/"0X" when the text has at least three
// characters. Anything else, or a number outside the signed 32-bit range (leading
// zeros aside), gives the default.
int parseProfileInteger(const QString& text, int defaultValue);

}  // namespace qm
