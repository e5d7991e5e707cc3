/*
 * Holds the readers' rules for the question database. It reads one question record, its key and
 * its remark by the section named with the number. It fingerprints a question by its content, and
 * turns the group starts from `config` into inclusive ranges, checked against each group's test
 * quota. It reads the `config` section and version, then collects damage reasons in key order. The
 * three-argument check adds record counts to the zero checks, so a claimed count larger than the
 * file can hold is refused.
 */
#include "base/QuestionDatabase.h"

#include "base/IniFile.h"

#include <QCryptographicHash>

#include <limits>

namespace qm {

// The order fixes the index that kGroupNames, kGroupQuotas and groupStarts share.
// readDatabaseConfig fills the starts in this order.
const std::array<QString, kGroupCount> kGroupKeys = {
    QStringLiteral("e_teoretyczny"), QStringLiteral("e_praktyczny"), QStringLiteral("i_instrukcja"),
    QStringLiteral("p_techniczne"),  QStringLiteral("r_drogowy"),    QStringLiteral("znaki"),
};

const std::array<QString, kGroupCount> kGroupNames = {
    QStringLiteral("Egzamin teoretyczny"), QStringLiteral("Egzamin praktyczny"), QStringLiteral("Inne - instrukcja"),
    QStringLiteral("Pytania techniczne"),  QStringLiteral("Ruch drogowy"),       QStringLiteral("Znaki drogowe"),
};

QuestionRecord readQuestion(const IniFile& ini, int number)
{
    // The section name is always the plain decimal spelling, "7" and never "07".
    const QString section = QString::number(number);
    QuestionRecord r;
    r.q = ini.readString(section, QStringLiteral("q"), kMissingQuestionText);
    r.a = ini.readString(section, QStringLiteral("a"), QString());
    r.b = ini.readString(section, QStringLiteral("b"), QString());
    r.c = ini.readString(section, QStringLiteral("c"), QString());
    r.p = ini.readString(section, QStringLiteral("p"), QString());
    return r;
}

QString readAnswerKey(const IniFile& ini, int number, const QString& defaultValue)
{
    return ini.readString(QString::number(number), QStringLiteral("aa"), defaultValue);
}

QString readRemark(const IniFile& ini, int number)
{
    return ini.readString(QString::number(number), QStringLiteral("uwagi"), QString());
}

QByteArray questionFingerprint(const QuestionRecord& record, const QString& answerKey)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Changing this order changes every fingerprint, so results kept by the old fingerprints would
    // no longer find their questions.
    for (const QString* text : {&record.q, &record.a, &record.b, &record.c, &answerKey, &record.p}) {
        const QByteArray bytes = text->toUtf8();
        // The length first, so that no two different sets of texts run together
        // into the same bytes.
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return hash.result();
}

QByteArray questionFingerprint(const IniFile& ini, int number)
{
    return questionFingerprint(readQuestion(ini, number), readAnswerKey(ini, number, QString()));
}

GroupRange groupRange(const GroupStartArray& starts, int group)
{
    const auto k = static_cast<size_t>(group);
    const int low = starts[k];
    // The last group runs up to and including the question count. With starts[5]=120 and
    // starts[6]=130, it is 120..130.
    if (group == kGroupCount - 1)
        return {low, starts[kGroupCount]};
    // The next start less one, without overflow when a damaged file puts the
    // smallest integer there (the group is then simply empty).
    const int next = starts[k + 1];
    // With starts[4]=100 and starts[5]=120, group 4 is 100..119.
    return {low, next == std::numeric_limits<int>::min() ? next : next - 1};
}

std::optional<int> firstGroupShortOfQuota(const GroupStartArray& starts)
{
    for (int k = 0; k < kGroupCount; ++k) {
        const GroupRange r = groupRange(starts, k);
        // 64-bit arithmetic: starts are arbitrary 32-bit numbers from the file.
        const long long size = static_cast<long long>(r.high) - r.low + 1;
        // Trace: starts 1 and 3 give group 0 the range 1..2, size 2, below its quota of 3, so 0 is
        // returned. Starts that descend give a size of 0 or less and fail the same way.
        if (size < kGroupQuotas[static_cast<size_t>(k)])
            return k;
    }
    return std::nullopt;
}

DatabaseConfig readDatabaseConfig(const IniFile& ini)
{
    DatabaseConfig c;
    for (size_t k = 0; k < kGroupKeys.size(); ++k)
        c.groupStarts[k] = ini.readInteger(kConfigSection, kGroupKeys[k], 0);
    c.groupStarts[kGroupCount] = ini.readInteger(kConfigSection, QStringLiteral("l_pytania"), 0);
    // `l_pytania` is kept twice: as the end of the last group and as the count.
    c.questionCount = c.groupStarts[kGroupCount];
    c.adCount = ini.readInteger(kConfigSection, QStringLiteral("adscount"), 0);
    return c;
}

int readDatabaseVersion(const IniFile& ini)
{
    return ini.readInteger(kConfigSection, QStringLiteral("db_ver"), 0);
}

std::vector<DamageReason> databaseDamageReasons(const DatabaseConfig& config, int databaseVersion)
{
    std::vector<DamageReason> reasons;
    const auto zero = [&](const QString& key) {
        // One message for all three cases, because readInteger's default of 0 does not tell them
        // apart.
        reasons.push_back({key, key + QStringLiteral(": brak, 0 lub nie liczba")});
    };
    // The reasons come out in the order db_ver, l_pytania, then the group starts. `adscount` is
    // not judged here, so 0 advertisements passes.
    if (databaseVersion == 0)
        zero(QStringLiteral("db_ver"));
    if (config.questionCount == 0)
        zero(QStringLiteral("l_pytania"));
    for (int k = 0; k < kGroupCount; ++k) {
        if (config.groupStarts[static_cast<size_t>(k)] == 0)
            zero(kGroupKeys[static_cast<size_t>(k)]);
    }
    return reasons;
}

bool isDatabaseDamaged(const DatabaseConfig& config, int databaseVersion)
{
    return !databaseDamageReasons(config, databaseVersion).empty();
}

DatabaseRecordCounts countDatabaseRecords(const IniFile& ini)
{
    // Question sections and "ad" sections are counted separately by their name prefix.
    return {ini.numberedSectionCount(""), ini.numberedSectionCount("ad")};
}

std::vector<DamageReason> databaseDamageReasons(const DatabaseConfig& config, int databaseVersion,
                                                const DatabaseRecordCounts& records)
{
    std::vector<DamageReason> reasons = databaseDamageReasons(config, databaseVersion);
    // Only a claim larger than the records is refused; a file with more sections passes. For
    // example, l_pytania=131 with 130 sections gives "l_pytania=131, a sekcji pytań jest 130".
    if (config.questionCount > records.questions) {
        reasons.push_back(
            {QStringLiteral("l_pytania"),
             QStringLiteral("l_pytania=%1, a sekcji pytań jest %2").arg(config.questionCount).arg(records.questions)});
    }
    // A negative `adscount` is never larger than the count of ad sections, so it passes like 0.
    if (config.adCount > records.ads) {
        reasons.push_back(
            {QStringLiteral("adscount"),
             QStringLiteral("adscount=%1, a sekcji reklam jest %2").arg(config.adCount).arg(records.ads)});
    }
    return reasons;
}

bool isDatabaseDamaged(const DatabaseConfig& config, int databaseVersion, const DatabaseRecordCounts& records)
{
    return !databaseDamageReasons(config, databaseVersion, records).empty();
}

}  // namespace qm
