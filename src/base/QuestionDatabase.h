#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace qm {

class IniFile;

inline const QString kConfigSection = QStringLiteral("config");
inline const QString kMissingQuestionText = QStringLiteral("Błąd odczytu z bazy danych!");

// One question record with the readers' defaults for missing keys.
struct QuestionRecord {
    QString q;  // question text
    QString a;
    QString b;
    QString c;
    QString p;  // picture name, relative to the database file's directory
};
QuestionRecord readQuestion(const IniFile& ini, int number);
// The answer key `aa` with the caller's default ("BUG" to compare, "XXX"/"Err" to show).
QString readAnswerKey(const IniFile& ini, int number, const QString& defaultValue);
// The remark `uwagi`, empty when the record has none.
QString readRemark(const IniFile& ini, int number);

// A question's identity by its content, the same under any number: the results
// history keeps a question's results by it, and comparing two databases pairs
// questions by it, so a renumbering is a move and not a change.
// It covers exactly the question text `q`, the answers `a`, `b` and `c`, the
// answer key `aa` and the picture name `p`, each as the readers return it (the
// blanks around a value and one pair of enclosing quotation marks dropped, cut
// at IniFile::kMaxValueLength characters; letter case kept): any of them changed
// is another question, for a learner sees it or is scored by it. The remark
// `uwagi` and the number are not covered: a corrected explanation leaves the
// question the same. The result is 32 bytes (SHA-256 over the six texts in UTF-8,
// each preceded by its length).
QByteArray questionFingerprint(const QuestionRecord& record, const QString& answerKey);
// The same read from the database: readQuestion, and `aa` with a missing key
// taken as empty.
QByteArray questionFingerprint(const IniFile& ini, int number);

// The six question groups, in the order of the `config` keys.
inline constexpr int kGroupCount = 6;
// Configuration keys of the first question of each group.
extern const std::array<QString, kGroupCount> kGroupKeys;
// Names shown in the learning window's group list.
extern const std::array<QString, kGroupCount> kGroupNames;
// Questions a test draws from each group.
inline constexpr std::array<int, kGroupCount> kGroupQuotas = {3, 3, 4, 3, 4, 3};

// Elements 0..5: first question of each group; element 6: the question count.
using GroupStartArray = std::array<int, kGroupCount + 1>;

struct GroupRange {
    int low = 0;
    int high = 0;  // inclusive
    int size() const { return high - low + 1; }
};
// Group k covers its own start up to one less than the next start; the last group
// ends at the question count.
GroupRange groupRange(const GroupStartArray& starts, int group);
// The first group whose range cannot supply its test quota (too few questions, or
// starts that do not ascend); nullopt when every group can.
std::optional<int> firstGroupShortOfQuota(const GroupStartArray& starts);

// The `config` section as the start-up loads it.
struct DatabaseConfig {
    GroupStartArray groupStarts {};
    int questionCount = 0;
    int adCount = 0;
};
DatabaseConfig readDatabaseConfig(const IniFile& ini);
// `db_ver`, 0 when absent or not a number.
int readDatabaseVersion(const IniFile& ini);
// Damaged when the version, the question count or any group start is 0.
bool isDatabaseDamaged(const DatabaseConfig& config, int databaseVersion);

// One reason why the start-up calls a database damaged, for the maker: the
// program's own message names none, so the tool and the server say which.
struct DamageReason {
    QString key;  // the `config` key at fault: db_ver, l_pytania, a group start or adscount
    QString text;  // Polish, with the values: "l_pytania=131, a sekcji pytań jest 130"
};
// Every reason isDatabaseDamaged finds, in the order of the keys; none when the
// database is not damaged.
std::vector<DamageReason> databaseDamageReasons(const DatabaseConfig& config, int databaseVersion);

// The records a working copy really holds: sections named by a question number
// ("1", "2", ...) and advertisement sections ("ad1", ...), each number once.
struct DatabaseRecordCounts {
    qsizetype questions = 0;
    qsizetype ads = 0;
};
// Linear in the file; on a reader that has indexed the file (IniFile::indexAll)
// it reads nothing of the file again.
DatabaseRecordCounts countDatabaseRecords(const IniFile& ini);
// The start-up's check: damaged as above, and also when `l_pytania` claims more
// questions or `adscount` more advertisements than the file holds records for. A
// damaged or hostile count (two billion questions) is thus refused before anything
// is built or looped per claimed question. A negative `adscount` means no
// advertisements, as 0 does. Group starts are not judged here: the test refuses a
// group that cannot supply its quota, and the learning window leads a start outside
// the questions to the nearest one, so a database with an odd start stays usable.
bool isDatabaseDamaged(const DatabaseConfig& config, int databaseVersion, const DatabaseRecordCounts& records);
std::vector<DamageReason> databaseDamageReasons(const DatabaseConfig& config, int databaseVersion,
                                                const DatabaseRecordCounts& records);

inline const QString kDamagedDatabaseMessage =
    QStringLiteral("Plik bazy danych jest uszkodzony!\n\nAby naprawić problem:\n"
                   "- dokonaj aktualizacji bazy danych (poproś producenta o jej przesłanie)\n"
                   "- zainstaluj program ponownie z oryginalnego nośnika lub\n"
                   "  z instalatora pobranego z oficjalnej strony internetowej programu.");

}  // namespace qm
