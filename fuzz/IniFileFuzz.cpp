// The INI reader on arbitrary working copies. The same text is read from memory,
// from a file, from the file again (the second reader starts from what the first
// one found), and from the file after it has been rewritten in place with other
// text of the same size: the start-up rewrites the working copy the same way, and
// the file system may give both texts the same time stamp. Every read must agree
// with the read from memory.
#include "FuzzSupport.h"

#include "base/Ansi.h"
#include "base/IniFile.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

using qm::IniFile;

struct Query {
    QString section;
    QString key;
};

// Sections and keys worth asking for: those the text holds (so that reads find
// something), upper-case forms (names match without regard to case), and a few the
// program reads whether they exist or not. Each section is asked for a few of the
// keys, in turn, so that a large file does not make every input slow.
std::vector<Query> queriesFor(const QByteArray& text, const QStringList& sections)
{
    constexpr qsizetype kMaxSections = 16;
    constexpr qsizetype kMaxKeys = 12;
    constexpr qsizetype kKeysPerSection = 3;
    QStringList keys = {QStringLiteral("q"), QStringLiteral("aa"), QStringLiteral("db_ver"), QStringLiteral("brak")};
    QSet<QString> seen(keys.begin(), keys.end());
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = qm::decodeAnsi(line.left(eq)).trimmed();
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        keys << key << key.toUpper();
        if (keys.size() >= kMaxKeys)
            break;
    }
    QStringList names = sections.mid(0, kMaxSections);
    for (qsizetype i = 0, n = std::min<qsizetype>(names.size(), 4); i < n; ++i)
        names << names[i].toUpper();
    names << QStringLiteral("config") << QStringLiteral("1") << QStringLiteral("ad1") << QStringLiteral("nie_ma");

    std::vector<Query> queries;
    for (qsizetype i = 0; i < names.size(); ++i) {
        for (qsizetype j = 0; j < kKeysPerSection; ++j)
            queries.push_back({names[i], keys[(i + j) % keys.size()]});
    }
    return queries;
}

// A default that no value read from a file can equal (values hold no line break).
const QString kAbsent = QStringLiteral("\n");

void expectSameReads(const IniFile& reader, const IniFile& reference, const std::vector<Query>& queries, size_t first,
                     size_t step)
{
    for (size_t i = first; i < queries.size(); i += step) {
        const Query& q = queries[i];
        const QString detail = QStringLiteral("[%1] %2").arg(q.section, q.key);
        QM_FUZZ_CHECK(reader.sectionExists(q.section) == reference.sectionExists(q.section), detail);
        QM_FUZZ_CHECK(reader.readString(q.section, q.key, kAbsent) == reference.readString(q.section, q.key, kAbsent),
                      detail);
        QM_FUZZ_CHECK(reader.readInteger(q.section, q.key, -7) == reference.readInteger(q.section, q.key, -7), detail);
    }
}

// Promises of the reader that hold for any text.
void expectReaderRules(const IniFile& ini, const QStringList& sections, const std::vector<Query>& queries)
{
    for (const QString& name : sections) {
        // A listed section can be found by its name. Left out: names with white space
        // other than blanks at their ends (only blanks are trimmed in the file), and
        // names with control characters or bytes the code page does not define, which
        // have no text form that encodes back to the same bytes.
        const bool plain = std::all_of(name.begin(), name.end(),
                                       [](QChar c) { return c.isPrint() && c != QChar::ReplacementCharacter; });
        if (plain && name == name.trimmed())
            QM_FUZZ_CHECK(ini.sectionExists(name), name);
    }
    for (const Query& q : queries) {
        const QString value = ini.readString(q.section, q.key, kAbsent);
        QM_FUZZ_CHECK(value == kAbsent || value.size() <= IniFile::kMaxValueLength);
        QM_FUZZ_CHECK(ini.readInteger(q.section, q.key, -7)
                      == qm::parseProfileInteger(value == kAbsent ? QString() : value, -7));
    }
}

const QString& workingCopyPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("e_database.dbx"));
    return path;
}

// Truncates and writes, keeping the file's inode, as the start-up does.
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qm::fuzz::fail("cannot write the working copy", path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = qm::fuzz::bytesOf(data, size);
    const IniFile memory(text, IniFile::FromMemory {});
    const QStringList sections = memory.sectionNames();
    const std::vector<Query> queries = queriesFor(text, sections);
    expectReaderRules(memory, sections, queries);

    const QString& path = workingCopyPath();
    writeInPlace(path, text);
    {
        const IniFile first(path);
        expectSameReads(first, memory, queries, 1, 2);
    }
    {
        const IniFile second(path);
        expectSameReads(second, memory, queries, 0, 1);
        QM_FUZZ_CHECK(second.sectionNames() == sections);
    }

    // The same size, other sections in other places.
    const QByteArray rotated = text.mid(text.size() / 2) + text.left(text.size() / 2);
    writeInPlace(path, rotated);
    const IniFile rotatedMemory(rotated, IniFile::FromMemory {});
    const IniFile third(path);
    expectSameReads(third, rotatedMemory, queriesFor(rotated, rotatedMemory.sectionNames()), 0, 1);
    return 0;
}
