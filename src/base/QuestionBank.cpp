/*
 * Reads every question record and advertisement of a working copy once, into hashes keyed by the
 * number the readers use. It reads with the same functions the readers use, so the bank gives
 * exactly what a direct read would. load opens the file and hands it to fromIni. fromIni reads the
 * version and configuration, indexes the reader, counts the records, then walks the section names
 * in file order. Each accessor returns the stored entry, or the readers' defaults for a number
 * with no section.
 */
#include "base/QuestionBank.h"

#include "base/IniFile.h"

namespace qm {

namespace {

// The number a section's name spells as the readers spell it (QString::number), or
// nullopt: "07" or "+7" is no section the readers would ever ask for.
std::optional<int> sectionNumber(QStringView name)
{
    bool ok = false;
    const int number = name.toInt(&ok);
    // toInt fails on non-digits and on overflow. The round trip rejects other spellings: "07"
    // parses to 7, but QString::number(7) is "7", so the result is nullopt. "-3" survives the
    // round trip, so negative numbers are accepted.
    if (!ok || name != QString::number(number))
        return std::nullopt;
    return number;
}

}  // namespace

QuestionBank QuestionBank::load(const QString& workingCopyPath)
{
    const IniFile ini(workingCopyPath);
    return fromIni(ini);
}

QuestionBank QuestionBank::fromIni(const IniFile& ini)
{
    QuestionBank bank;
    bank.m_databaseVersion = readDatabaseVersion(ini);
    bank.m_config = readDatabaseConfig(ini);
    // Indexing comes before the count and before the loop's many reads, so neither rereads the
    // file.
    ini.indexAll();
    bank.m_records = countDatabaseRecords(ini);

    // Every record the readers could be asked for, each read once with the readers'
    // own rules, in file order.
    for (const QString& name : ini.sectionNames()) {
        // The name is trimmed before parsing, so a padded section name still counts as its number.
        const QString trimmedName = name.trimmed();
        if (const std::optional<int> number = sectionNumber(trimmedName)) {
            // A number already taken is skipped, because the reads go by number and would give the
            // same record again.
            if (bank.m_questions.contains(*number))
                continue;
            Entry entry;
            entry.record = readQuestion(ini, *number);
            // A key that really says "BUG" is told from a missing one by a second
            // read with another default.
            const QString key = readAnswerKey(ini, *number, QStringLiteral("BUG"));
            // Trace: with `aa` missing, the first read gives "BUG" and the second "XXX", so
            // answerKey stays nullopt. With `aa=BUG`, the second read also gives "BUG", so the key
            // is kept.
            if (key != QStringLiteral("BUG")
                || readAnswerKey(ini, *number, QStringLiteral("XXX")) != QStringLiteral("XXX"))
                entry.answerKey = key;
            entry.remark = readRemark(ini, *number);
            // A missing key is fingerprinted as empty, which matches questionFingerprint(ini,
            // number), which reads `aa` with an empty default.
            entry.fingerprint = questionFingerprint(entry.record, entry.answerKey.value_or(QString()));
            bank.m_questions.insert(*number, std::move(entry));
            continue;
        }
        const QString lower = trimmedName.toLower();
        if (!lower.startsWith(QLatin1String("ad")))
            continue;
        // Lowering first lets "AD7" count as ad 7. The section is rebuilt as "ad7" for the reads,
        // and "ad07" is rejected.
        const std::optional<int> number = sectionNumber(QStringView(lower).mid(2));
        if (!number || bank.m_ads.contains(*number))
            continue;
        const QString section = QStringLiteral("ad") + QString::number(*number);
        Advertisement ad;
        ad.text = ini.readString(section, QStringLiteral("text"), QString());
        ad.offset = ini.readInteger(section, QStringLiteral("ofset"), 0);
        ad.url = ini.readString(section, QStringLiteral("url"), QString());
        bank.m_ads.insert(*number, ad);
    }
    return bank;
}

const QuestionBank::Entry* QuestionBank::entry(int number) const
{
    const auto it = m_questions.constFind(number);
    return it == m_questions.constEnd() ? nullptr : &*it;
}

QuestionRecord QuestionBank::question(int number) const
{
    if (const Entry* e = entry(number))
        return e->record;
    // Only q carries a default, kMissingQuestionText; the other fields stay empty, as in
    // readQuestion.
    QuestionRecord missing;
    missing.q = kMissingQuestionText;
    return missing;
}

QString QuestionBank::answerKey(int number, const QString& defaultValue) const
{
    return answerKey(number).value_or(defaultValue);
}

std::optional<QString> QuestionBank::answerKey(int number) const
{
    const Entry* e = entry(number);
    // nullopt both for a number with no record and for a record with no key.
    return e ? e->answerKey : std::nullopt;
}

QString QuestionBank::remark(int number) const
{
    const Entry* e = entry(number);
    return e ? e->remark : QString();
}

QByteArray QuestionBank::fingerprint(int number) const
{
    if (const Entry* e = entry(number))
        return e->fingerprint;
    // Every missing number gives the same fingerprint: the placeholder record with an empty key.
    return questionFingerprint(question(number), QString());
}

QuestionBank::Advertisement QuestionBank::advertisement(int number) const
{
    // An absent number gives a default Advertisement: empty texts and offset 0.
    return m_ads.value(number);
}

}  // namespace qm
