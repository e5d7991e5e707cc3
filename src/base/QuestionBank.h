#pragma once

#include "base/QuestionDatabase.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace qm {

class IniFile;

// The question database as the program uses it: the working copy read once, after
// the start-up has written and checked it, by the INI reader and with its rules,
// and then handed to every window and rule that needs a question, a key, a remark,
// a picture name, the groups, the configuration or an advertisement. Nothing reads
// the working copy after that: the program works from one database per run (an
// update takes effect at the next start).
//
// A record is looked up by the number the readers would put into its section name;
// a number without such a section gives the readers' defaults
// (kMissingQuestionText for the question, the caller's default for the key).
class QuestionBank {
public:
    // An empty bank: no configuration, every question missing.
    QuestionBank() = default;
    // Reads the working copy; a missing or unreadable file gives the empty bank.
    static QuestionBank load(const QString& workingCopyPath);
    // The same from a reader already opened (the tests' databases in memory).
    static QuestionBank fromIni(const IniFile& ini);

    // `db_ver`, 0 when absent or not a number.
    int databaseVersion() const { return m_databaseVersion; }
    // The `config` section, with the groups' first questions and the counts.
    const DatabaseConfig& config() const { return m_config; }
    const GroupStartArray& groupStarts() const { return m_config.groupStarts; }
    int questionCount() const { return m_config.questionCount; }
    int adCount() const { return m_config.adCount; }
    // The records the copy really holds, for the start-up's damage check.
    const DatabaseRecordCounts& recordCounts() const { return m_records; }

    // As readQuestion reads it.
    QuestionRecord question(int number) const;
    // The answer key `aa` as readAnswerKey reads it with this default.
    QString answerKey(int number, const QString& defaultValue) const;
    // The key as the file has it, or nullopt when the record has none.
    std::optional<QString> answerKey(int number) const;
    // The remark `uwagi`, empty when the record has none.
    QString remark(int number) const;
    // questionFingerprint of the question as the file holds it.
    QByteArray fingerprint(int number) const;

    // An advertisement section "ad" + N as the file has it; the advertisement rules
    // turn it into what the information line shows.
    struct Advertisement {
        QString text;
        int offset = 0;  // `ofset` as an integer read, 0 by default
        QString url;
    };
    Advertisement advertisement(int number) const;

private:
    struct Entry {
        QuestionRecord record;
        std::optional<QString> answerKey;
        QString remark;
        QByteArray fingerprint;
    };
    const Entry* entry(int number) const;

    int m_databaseVersion = 0;
    DatabaseConfig m_config;
    DatabaseRecordCounts m_records;
    QHash<int, Entry> m_questions;
    QHash<int, Advertisement> m_ads;
};

}  // namespace qm
