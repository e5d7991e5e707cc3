// The working copy made from arbitrary database files: the copy written to disk, the
// copy made in memory (for a downloaded database) and the rule of the file format
// must all give the same bytes; scrambling and unscrambling must give back the
// text; and the check of a downloaded database must cope with anything.
#include "FuzzSupport.h"

#include "base/WorkingCopy.h"
#include "model/OnlineRules.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The format, byte by byte: CR is skipped without advancing the alternation, the
// first 0x1A ends the file, the offsets are subtracted alternately and every line
// feed is written as CR LF.
QByteArray expectedCopy(const QByteArray& scrambled)
{
    QByteArray out;
    bool odd = false;
    for (const char c : scrambled) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x0D)
            continue;
        if (byte == 0x1A)
            break;
        const auto plain = static_cast<unsigned char>(byte - (odd ? qm::kScrambleOffset2 : qm::kScrambleOffset1));
        odd = !odd;
        if (plain == '\n')
            out += '\r';
        out += static_cast<char>(plain);
    }
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qm::fuzz::fail("cannot read", path);
    return file.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const QString databasePath = dir.filePath(QStringLiteral("baza.db"));
    static const QString copyPath = dir.filePath(QStringLiteral("e_database.dbx"));

    const QByteArray database = qm::fuzz::bytesOf(data, size);
    const QByteArray inMemory = qm::unscrambleToWorkingCopy(database);
    QM_FUZZ_CHECK(inMemory == expectedCopy(database));

    QFile file(databasePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(database) != database.size())
        qm::fuzz::fail("cannot write", databasePath);
    file.close();
    qm::WriteWorkingCopy(databasePath, copyPath);
    QM_FUZZ_CHECK(readAll(copyPath) == inMemory);

    // The input as plain text: what the database tool packs must come back, with
    // CR LF line ends, whenever the packed bytes avoid CR and 0x1A (the tool refuses
    // the texts that would not).
    const QByteArray packed = qm::scramble(database);
    QM_FUZZ_CHECK(packed.size() == database.size());
    if (!packed.contains('\r') && !packed.contains('\x1A')) {
        QByteArray withCrLf = database;
        withCrLf.replace("\n", "\r\n");
        QM_FUZZ_CHECK(qm::unscrambleToWorkingCopy(packed) == withCrLf);
    }

    // A downloaded database is checked before it replaces the installed one.
    (void)qm::isUsableDatabase(database);
    (void)qm::isUsableDatabase(packed);
    return 0;
}
