#include "model/HistoryStore.h"

#include "base/QuestionBank.h"
#include "base/Settings.h"
#include "model/TestRules.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <utility>

namespace qm {

namespace {

// Step i brings a file from schema version i to i + 1 (PRAGMA user_version). A
// new layout adds a step at the end; the steps already out there never change,
// since files written by every earlier release go through them.
const char* const kMigrations[] = {
    // 1: tests, answers and the tally of each question.
    //
    // `answers` holds the 20 positions of every test and every check in the
    // learning window in one table; each row carries its database version, since
    // a check belongs to no test. `question_tallies` sums the scored answers per
    // version and question and remembers whether the latest was wrong; it is
    // updated in the same transaction as the answers it sums, so the results
    // window reads a few hundred rows instead of every answer ever given.
    "CREATE TABLE tests ("
    "  id INTEGER PRIMARY KEY,"
    "  started INTEGER NOT NULL,"  // seconds since 1970-01-01 UTC
    "  seconds_used INTEGER NOT NULL,"
    "  database_version INTEGER NOT NULL,"
    "  errors INTEGER,"  // NULL when broken off: the test was never scored
    "  outcome INTEGER NOT NULL"  // TestOutcome: 0 passed, 1 failed, 2 broken off
    ");"
    "CREATE TABLE answers ("
    "  id INTEGER PRIMARY KEY,"
    "  test_id INTEGER REFERENCES tests (id),"  // NULL for a check in the learning window
    "  position INTEGER,"  // 1..20 in a test, NULL for a check
    "  time INTEGER NOT NULL,"  // a check's time; a test's end (start + time used)
    "  database_version INTEGER NOT NULL,"
    "  question INTEGER NOT NULL,"
    "  given TEXT,"  // test: answer key of the marked answers
    "  expected TEXT,"  // test: the question's key, NULL when it had none
    "  verdict INTEGER"  // 1 right, 0 wrong, NULL in a broken-off test
    ");"
    "CREATE INDEX answers_by_test ON answers (test_id, position);"
    "CREATE TABLE question_tallies ("
    "  database_version INTEGER NOT NULL,"
    "  question INTEGER NOT NULL,"
    "  test_answers INTEGER NOT NULL,"
    "  test_wrong INTEGER NOT NULL,"
    "  checks INTEGER NOT NULL,"
    "  checks_wrong INTEGER NOT NULL,"
    "  last_wrong INTEGER NOT NULL,"
    "  PRIMARY KEY (database_version, question)"
    ") WITHOUT ROWID;",
    // 2: answers carry their question's content identity.
    //
    // A database update may renumber questions, so the number alone does not say
    // which question an answer belongs to: questionFingerprint does. The answers of
    // before have none (NULL); those of the database version in use are given theirs
    // at the first use that knows that version's questions (fingerprint_fill holds a
    // row until then), those of other versions keep NULL, their questions can no
    // longer be told. `fingerprint_tallies` sums the scored answers per fingerprint,
    // as `question_tallies` does per version and number.
    "ALTER TABLE answers ADD COLUMN fingerprint BLOB;"  // 32 bytes, or NULL (see above)
    "CREATE TABLE fingerprint_tallies ("
    "  fingerprint BLOB PRIMARY KEY,"
    "  test_answers INTEGER NOT NULL,"
    "  test_wrong INTEGER NOT NULL,"
    "  checks INTEGER NOT NULL,"
    "  checks_wrong INTEGER NOT NULL,"
    "  last_wrong INTEGER NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE TABLE fingerprint_fill (pending INTEGER NOT NULL);"
    "INSERT INTO fingerprint_fill VALUES (1);",
    // 3: the learning plan's settings (StudySettings), one row per setting
    // (StudySetting); a setting without a row has its default. Kept with the answers
    // the plan is made from: one file holds the user's learning, and clearing the
    // history forgets the answers but not the plan.
    "CREATE TABLE study_settings (key INTEGER PRIMARY KEY, value INTEGER NOT NULL);",
};
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// questionFingerprint's length: a SHA-256.
const int kFingerprintBytes = QCryptographicHash::hashLength(QCryptographicHash::Sha256);

const char* const kInsertAnswer =
    "INSERT INTO answers (test_id, position, time, database_version, question, given, expected, verdict, fingerprint)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* const kAddToTally =
    "INSERT INTO question_tallies"
    " (database_version, question, test_answers, test_wrong, checks, checks_wrong, last_wrong)"
    " VALUES (?, ?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (database_version, question) DO UPDATE SET"
    "  test_answers = test_answers + excluded.test_answers,"
    "  test_wrong = test_wrong + excluded.test_wrong,"
    "  checks = checks + excluded.checks,"
    "  checks_wrong = checks_wrong + excluded.checks_wrong,"
    "  last_wrong = excluded.last_wrong";
const char* const kAddToFingerprintTally =
    "INSERT INTO fingerprint_tallies (fingerprint, test_answers, test_wrong, checks, checks_wrong, last_wrong)"
    " VALUES (?, ?, ?, ?, ?, ?)"
    " ON CONFLICT (fingerprint) DO UPDATE SET"
    "  test_answers = test_answers + excluded.test_answers,"
    "  test_wrong = test_wrong + excluded.test_wrong,"
    "  checks = checks + excluded.checks,"
    "  checks_wrong = checks_wrong + excluded.checks_wrong,"
    "  last_wrong = excluded.last_wrong";
// The tallies by content anew from the answers: the latest scored answer (the bare
// `verdict` beside max(id) is SQLite's value from that row) gives last_wrong.
const char* const kRebuildFingerprintTallies =
    "DELETE FROM fingerprint_tallies;"
    "INSERT INTO fingerprint_tallies (fingerprint, test_answers, test_wrong, checks, checks_wrong, last_wrong)"
    " SELECT fingerprint, test_answers, test_wrong, checks, checks_wrong, last_wrong FROM ("
    "  SELECT fingerprint, sum(test_id IS NOT NULL) AS test_answers,"
    "   sum(test_id IS NOT NULL AND verdict = 0) AS test_wrong, sum(test_id IS NULL) AS checks,"
    "   sum(test_id IS NULL AND verdict = 0) AS checks_wrong, max(id), verdict = 0 AS last_wrong"
    "  FROM answers WHERE fingerprint IS NOT NULL AND verdict IS NOT NULL GROUP BY fingerprint);";

class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_statement != nullptr; }

    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bind(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    template <class T>
    void bind(int index, const std::optional<T>& value)
    {
        if (value)
            bind(index, *value);
        else
            sqlite3_bind_null(m_statement, index);
    }
    // Empty is NULL.
    void bindBlob(int index, const QByteArray& bytes)
    {
        if (bytes.isEmpty())
            sqlite3_bind_null(m_statement, index);
        else
            sqlite3_bind_blob(m_statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, const std::optional<bool>& value)
    {
        bind(index, value ? std::optional<qint64>(*value ? 1 : 0) : std::nullopt);
    }
    void bind(int index, const std::optional<int>& value)
    {
        bind(index, value ? std::optional<qint64>(*value) : std::nullopt);
    }

    int step() { return sqlite3_step(m_statement); }
    // Runs a statement that returns no rows and makes it ready for the next values.
    bool run()
    {
        const bool done = step() == SQLITE_DONE;
        sqlite3_reset(m_statement);
        return done;
    }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    bool isTextOrNull(int column) const
    {
        const int type = sqlite3_column_type(m_statement, column);
        return type == SQLITE_TEXT || type == SQLITE_NULL;
    }
    // An integer column within [low, high]; nullopt for NULL, any other type, or a
    // value outside.
    std::optional<qint64> integerIn(int column, qint64 low, qint64 high) const
    {
        if (sqlite3_column_type(m_statement, column) != SQLITE_INTEGER)
            return std::nullopt;
        const qint64 value = integer(column);
        return value >= low && value <= high ? std::optional<qint64>(value) : std::nullopt;
    }
    std::optional<int> numberIn(int column, int low, int high) const
    {
        const std::optional<qint64> value = integerIn(column, low, high);
        return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    // A blob column of exactly `size` bytes; nullopt for NULL, any other type or size.
    std::optional<QByteArray> blobOf(int column, int size) const
    {
        if (sqlite3_column_type(m_statement, column) != SQLITE_BLOB
            || sqlite3_column_bytes(m_statement, column) != size)
            return std::nullopt;
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)), size);
    }
    // As blobOf, but the bytes are SQLite's own, valid until the next step.
    std::optional<QByteArray> blobInPlace(int column, int size) const
    {
        if (sqlite3_column_type(m_statement, column) != SQLITE_BLOB
            || sqlite3_column_bytes(m_statement, column) != size)
            return std::nullopt;
        return QByteArray::fromRawData(static_cast<const char*>(sqlite3_column_blob(m_statement, column)), size);
    }
    QString text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The counts of one scored answer from parameter `first` on (kAddToTally and
// kAddToFingerprintTally).
void bindCounts(Statement& statement, int first, bool inTest, bool right)
{
    statement.bind(first, inTest ? 1 : 0);
    statement.bind(first + 1, inTest && !right ? 1 : 0);
    statement.bind(first + 2, inTest ? 0 : 1);
    statement.bind(first + 3, !inTest && !right ? 1 : 0);
    statement.bind(first + 4, right ? 0 : 1);
}

// One scored answer into both tallies; the one by content only for an answer
// that carries its fingerprint.
bool addToTallies(Statement& byNumber, Statement& byContent, int databaseVersion, int question,
                  const QByteArray& fingerprint, bool inTest, bool right)
{
    byNumber.bind(1, databaseVersion);
    byNumber.bind(2, question);
    bindCounts(byNumber, 3, inTest, right);
    if (!byNumber.run())
        return false;
    if (fingerprint.isEmpty())
        return true;
    byContent.bindBlob(1, fingerprint);
    bindCounts(byContent, 2, inTest, right);
    return byContent.run();
}

HistoryProblem problemOf(int code, int systemErrno)
{
    if (code == SQLITE_CANTOPEN_SYMLINK)
        return HistoryProblem::Link;
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return HistoryProblem::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return HistoryProblem::Damaged;
    case SQLITE_FULL: return HistoryProblem::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return HistoryProblem::Unwritable;
    case SQLITE_IOERR:
        // SQLite reports most failed writes as plain I/O errors; the system's
        // own error tells a full disk or a read-only mount apart.
        if (systemErrno == ENOSPC || systemErrno == EDQUOT)
            return HistoryProblem::DiskFull;
        if (systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS)
            return HistoryProblem::Unwritable;
        return HistoryProblem::Other;
    default: return HistoryProblem::Other;
    }
}

// The rows are checked against what the program writes (testRecord, checkRecord and
// the tallies they add to): a value outside that was put there by something else,
// and the file is taken as damaged. One such value would otherwise reach the
// results window as it is: ten figures of errors, a negative time, a tally that
// overflows its sums.

// The last second of the year 9999, the last start a table cell can show.
constexpr qint64 kLastStart = 253'402'300'799;

// A row of `SELECT id, started, seconds_used, database_version, errors, outcome FROM tests`.
std::optional<TestEntry> readTestEntry(const Statement& row)
{
    const std::optional<qint64> started = row.integerIn(1, 0, kLastStart);
    const std::optional<int> secondsUsed = row.numberIn(2, 0, kTestSeconds);
    const std::optional<int> version = row.numberIn(3, INT_MIN, INT_MAX);
    const std::optional<int> outcome = row.numberIn(5, 0, static_cast<int>(TestOutcome::BrokenOff));
    const std::optional<int> errors = row.numberIn(4, 0, kTestLength);
    if (!started || !secondsUsed || !version || !outcome || (!errors && !row.isNull(4)))
        return std::nullopt;
    // A broken-off test has no errors; a scored one passed exactly when it had few enough.
    const auto scoredAs = [](int e) { return isPassed(e) ? TestOutcome::Passed : TestOutcome::Failed; };
    if (static_cast<TestOutcome>(*outcome) != (errors ? scoredAs(*errors) : TestOutcome::BrokenOff))
        return std::nullopt;
    TestEntry entry;
    entry.id = row.integer(0);
    // UTC: a conversion to local time per row would cost more than the whole query.
    entry.started = QDateTime::fromSecsSinceEpoch(*started, Qt::UTC);
    entry.secondsUsed = *secondsUsed;
    entry.databaseVersion = *version;
    entry.errors = errors;
    entry.outcome = static_cast<TestOutcome>(*outcome);
    return entry;
}

// A row of `SELECT position, question, given, expected, verdict, fingerprint FROM answers`
// for a test.
std::optional<TestPositionRecord> readTestPosition(const Statement& row)
{
    const std::optional<int> question = row.numberIn(1, 1, INT_MAX);
    const std::optional<int> verdict = row.numberIn(4, 0, 1);
    const std::optional<QByteArray> fingerprint = row.blobOf(5, kFingerprintBytes);
    if (!row.numberIn(0, 1, kTestLength) || !question || !row.isTextOrNull(2) || !row.isTextOrNull(3)
        || (!verdict && !row.isNull(4)) || (!fingerprint && !row.isNull(5)))
        return std::nullopt;
    TestPositionRecord position;
    position.question = *question;
    position.given = row.text(2);
    if (!row.isNull(3))
        position.expected = row.text(3);
    if (verdict)
        position.right = *verdict != 0;
    position.fingerprint = fingerprint.value_or(QByteArray());
    return position;
}

// Columns 1..5 of a tally row (test_answers, test_wrong, checks, checks_wrong,
// last_wrong): every row counts at least one answer, never more wrong answers than
// answers, and a latest answer that was wrong is among the wrong ones.
std::optional<QuestionTally> readCounts(const Statement& row, int question)
{
    const std::optional<int> testAnswers = row.numberIn(1, 0, INT_MAX);
    const std::optional<int> checks = row.numberIn(3, 0, INT_MAX);
    if (!testAnswers || !checks)
        return std::nullopt;
    const std::optional<int> testWrong = row.numberIn(2, 0, *testAnswers);
    const std::optional<int> checksWrong = row.numberIn(4, 0, *checks);
    const std::optional<int> lastWrong = row.numberIn(5, 0, 1);
    if (!testWrong || !checksWrong || !lastWrong)
        return std::nullopt;
    const QuestionTally tally {question, *testAnswers, *testWrong, *checks, *checksWrong, *lastWrong != 0};
    if (tally.answered() == 0 || (tally.lastWrong && tally.wrong() == 0))
        return std::nullopt;
    return tally;
}

// A row of `SELECT question, test_answers, ... FROM question_tallies`.
std::optional<QuestionTally> readTally(const Statement& row)
{
    const std::optional<int> question = row.numberIn(0, 1, INT_MAX);
    return question ? readCounts(row, *question) : std::nullopt;
}

// A row of `SELECT fingerprint, test_answers, ... FROM fingerprint_tallies`; the
// question number is left 0, the questions in use give it.
std::optional<std::pair<QByteArray, QuestionTally>> readFingerprintTally(const Statement& row)
{
    std::optional<QByteArray> fingerprint = row.blobOf(0, kFingerprintBytes);
    if (!fingerprint)
        return std::nullopt;
    const std::optional<QuestionTally> tally = readCounts(row, 0);
    if (!tally)
        return std::nullopt;
    return std::pair(std::move(*fingerprint), *tally);
}

// The rows of study_settings. The numbers are written into files: never reused.
enum class StudySetting {
    TargetPercent = 1,
    NewPerDay = 2,
    ExamDate = 3,  // the date's Julian day
    MinutesPerDay = 4,
};
// The exam dates a row may hold: the years a date field can show.
const qint64 kFirstExamDay = QDate(2000, 1, 1).toJulianDay();
const qint64 kLastExamDay = QDate(9999, 12, 31).toJulianDay();

// A row of `SELECT key, value FROM study_settings`: a known key with a value in
// its range.
std::optional<std::pair<StudySetting, qint64>> readStudySetting(const Statement& row)
{
    const std::optional<int> key = row.numberIn(0, 1, 4);
    if (!key)
        return std::nullopt;
    const auto setting = static_cast<StudySetting>(*key);
    std::optional<qint64> value;
    switch (setting) {
    case StudySetting::TargetPercent: value = row.integerIn(1, kLowestTargetPercent, kHighestTargetPercent); break;
    case StudySetting::NewPerDay: value = row.integerIn(1, 0, kMostNewPerDay); break;
    case StudySetting::ExamDate: value = row.integerIn(1, kFirstExamDay, kLastExamDay); break;
    case StudySetting::MinutesPerDay: value = row.integerIn(1, 0, kMostMinutesPerDay); break;
    }
    if (!value)
        return std::nullopt;
    return std::pair(setting, *value);
}

// A row of the scored answers' query (HistoryStore::scoredAnswers): the time, the
// verdict, the test's time used (NULL for a check) and the fingerprint.
struct ScoredRow {
    qint64 time = 0;
    bool right = false;
    std::optional<int> testSeconds;
    int question = 0;  // in the database in use; 0 for none
};
// `numberOf` pairs a fingerprint with its question in use.
std::optional<ScoredRow> readScoredRow(const Statement& row, const QHash<QByteArray, int>& numberOf)
{
    const std::optional<qint64> time = row.integerIn(0, 0, kLastStart + kTestSeconds);
    const std::optional<int> verdict = row.numberIn(1, 0, 1);
    const std::optional<int> inTest = row.numberIn(2, 0, 1);
    const std::optional<int> seconds = row.numberIn(3, 0, kTestSeconds);
    // Looked up in place, without a copy: this runs once per answer ever given.
    const std::optional<QByteArray> fingerprint = row.blobInPlace(4, kFingerprintBytes);
    if (!time || !verdict || !inTest || (*inTest && !seconds) || (!fingerprint && !row.isNull(4)))
        return std::nullopt;
    return ScoredRow {*time, *verdict != 0, *inTest ? seconds : std::nullopt,
                      fingerprint ? numberOf.value(*fingerprint) : 0};
}

// A check this soon after the check before it was answered in one sitting: the
// time between them is its answer time (reading, marking, checking). A longer gap
// is a pause, and the check's time unknown.
constexpr qint64 kLongestCheckSeconds = 300;

QString reasonText(const HistoryFailure& failure)
{
    switch (failure.problem) {
    case HistoryProblem::Damaged: return QStringLiteral("plik jest uszkodzony albo nie jest plikiem historii wyników.");
    case HistoryProblem::Locked: return QStringLiteral("plik jest zablokowany przez inny program.");
    case HistoryProblem::Unwritable:
        return QStringLiteral("brak uprawnień do zapisu pliku lub katalogu, w którym się znajduje.");
    case HistoryProblem::DiskFull: return QStringLiteral("brak miejsca na dysku.");
    case HistoryProblem::NewerVersion: return QStringLiteral("plik został zapisany przez nowszą wersję programu.");
    case HistoryProblem::Folder:
        return QStringLiteral("w miejscu pliku historii jest katalog o tej samej nazwie, a nie plik.");
    case HistoryProblem::Link:
        return QStringLiteral("w miejscu pliku historii jest dowiązanie symboliczne; historia wyników może być "
                              "tylko zwykłym plikiem w swoim katalogu.");
    case HistoryProblem::Other: break;
    }
    return QStringLiteral("nieoczekiwany błąd (%1).").arg(failure.detail);
}

}  // namespace

QString historyWarningText(const HistoryFailure& failure)
{
    return QStringLiteral("Nie można korzystać z historii wyników.\n\nPlik: %1\nPrzyczyna: %2\n\n"
                          "Program działa dalej bez historii wyników: do końca pracy nie zapisuje "
                          "ani nie pokazuje wyników. Plik historii pozostaje bez zmian.")
        .arg(failure.path, reasonText(failure));
}

HistoryStore::HistoryStore(QString filePath, HistoryOptions options)
    : m_path(std::move(filePath))
    , m_options(std::move(options))
{
}

HistoryStore::~HistoryStore()
{
    sqlite3_close_v2(m_db);
}

std::optional<HistoryFailure> HistoryStore::takeFailure()
{
    if (!m_failure || m_failureTaken)
        return std::nullopt;
    m_failureTaken = true;
    return m_failure;
}

bool HistoryStore::fail(HistoryProblem problem, const QString& detail)
{
    if (!m_failure)
        m_failure = HistoryFailure {problem, m_path, detail};
    if (m_db) {
        // Whatever the failed step had begun goes: the file keeps the last complete record.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_state = State::Disabled;
    return false;
}

bool HistoryStore::failFromDatabase()
{
    if (!m_db)
        return fail(HistoryProblem::Other, QStringLiteral("out of memory"));
    return fail(problemOf(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db)),
                QString::fromUtf8(sqlite3_errmsg(m_db)));
}

bool HistoryStore::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failFromDatabase();
}

std::optional<qint64> HistoryStore::scalar(const char* sql)
{
    Statement statement(m_db, sql);
    if (statement && statement.step() == SQLITE_ROW)
        return statement.integer(0);
    failFromDatabase();
    return std::nullopt;
}

std::optional<QByteArray> HistoryStore::text(const char* sql)
{
    Statement statement(m_db, sql);
    if (statement && statement.step() == SQLITE_ROW)
        return statement.text(0).toUtf8();
    failFromDatabase();
    return std::nullopt;
}

template <class Read>
auto HistoryStore::selectAll(const char* sql, std::optional<qint64> parameter, Read read)
{
    using Row = typename decltype(read(std::declval<const Statement&>()))::value_type;
    using Rows = std::vector<Row>;
    if (!use(false))
        return Rows();
    Statement select(m_db, sql);
    if (!select) {
        failFromDatabase();
        return Rows();
    }
    if (parameter)
        select.bind(1, *parameter);
    Rows rows;
    int rc = SQLITE_ROW;
    while ((rc = select.step()) == SQLITE_ROW) {
        std::optional<Row> row = read(select);
        if (!row) {
            fail(HistoryProblem::Damaged,
                 QStringLiteral("a value the program never writes, in: ") + QLatin1String(sql));
            return Rows();
        }
        rows.push_back(std::move(*row));
    }
    if (rc != SQLITE_DONE) {
        // Half a list would be a wrong list: nothing instead.
        failFromDatabase();
        return Rows();
    }
    return rows;
}

bool HistoryStore::open(bool create)
{
    if (m_state == State::Open)
        return true;
    if (m_state == State::Disabled)
        return false;

    // What stands at the file's own name, not where a link would lead: the history
    // is never read or written through a link, which could put the file, its log
    // and its index anywhere the user may write.
    const QFileInfo file(m_path);
    if (file.isSymLink())
        return fail(HistoryProblem::Link, QStringLiteral("a symbolic link to ") + file.symLinkTarget());
    if (file.exists()) {
        if (file.isDir())
            return fail(HistoryProblem::Folder, QStringLiteral("a folder"));
        // A pipe or a device would make the first read wait for ever.
        if (!file.isFile())
            return fail(HistoryProblem::Damaged, QStringLiteral("not a regular file"));
    } else {
        // Nothing recorded yet: reading finds nothing, and only a write makes the folder.
        if (!create)
            return false;
        if (!makeUserDataDir(file.absolutePath()))
            return fail(HistoryProblem::Unwritable, QStringLiteral("cannot create the folder ") + file.absolutePath());
    }

    // SQLite's NOFOLLOW refuses a link anywhere in the path, but links among the
    // folders above are the user's own arrangement (a home folder on another disk):
    // SQLite gets the folder's real path, and refuses only a link at the file's name,
    // also one planted between the look above and the opening.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString openedPath = (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | (create ? SQLITE_OPEN_CREATE : 0);
    const char* vfs = m_options.vfs.isEmpty() ? nullptr : m_options.vfs.constData();
    if (sqlite3_open_v2(QFile::encodeName(openedPath).constData(), &m_db, flags, vfs) != SQLITE_OK)
        return failFromDatabase();
    m_state = State::Open;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_options.busyTimeoutMs);
    // SQLite quietly opens a write-protected file for reading only; the first
    // record would fail anyway, and an early failure gives the clearer reason.
    if (sqlite3_db_readonly(m_db, "main") == 1)
        return fail(HistoryProblem::Unwritable, QStringLiteral("the file is write-protected"));

    // The first read of the file: a text file or a damaged one fails here.
    const std::optional<qint64> version = scalar("PRAGMA user_version");
    if (!version)
        return false;
    if (*version > kSchemaVersion)
        return fail(HistoryProblem::NewerVersion, QStringLiteral("schema version %1").arg(*version));
    if (*version == 0) {
        // Version 0 is a new, empty file; tables in it belong to some other program.
        const std::optional<qint64> objects = scalar("SELECT count(*) FROM sqlite_master");
        if (!objects)
            return false;
        if (*objects > 0)
            return fail(HistoryProblem::Damaged, QStringLiteral("not a results history"));
    }
    // A write-ahead log (prepareForWriting) with NORMAL syncing: recording a test
    // appends to the log and does not wait for the disk; only the occasional
    // checkpoint does (close, clear, and SQLite's own every 1000 pages). A crash or a
    // power cut can lose the last few records but never damages the earlier ones.
    // Waiting for the disk at every record (FULL, or the rollback journal) costs 5 to
    // 15 ms per test on an ordinary disk, for a statistic.
    if (!exec("PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON"))
        return false;

    // A file whose layout must change before it can be read (a new, empty one, or
    // one of an earlier release) is checked and prepared now. Any other is read as it
    // is, unchanged, and checked before its first record.
    return *version == kSchemaVersion || prepareForWriting();
}

bool HistoryStore::prepareForWriting()
{
    if (m_prepared)
        return true;
    // Every page of the file, before anything is changed or added: a damaged file
    // stays exactly as it is (the warning says so), and no test goes into a file
    // that could lose it. It reads the whole file once per run (HistoryBench,
    // BM_FirstRecordOfARun).
    const std::optional<QByteArray> check = text("PRAGMA quick_check(1)");
    if (!check)
        return false;
    if (*check != "ok")
        return fail(HistoryProblem::Damaged, QString::fromUtf8(*check));

    // The write-ahead log: a record appends to it, and readers in another copy of
    // the program never wait for a writer.
    if (!exec("PRAGMA journal_mode = WAL"))
        return false;
    const std::optional<qint64> version = scalar("PRAGMA user_version");
    if (!version || (*version < kSchemaVersion && !migrate()))
        return false;
    m_prepared = true;
    return true;
}

void HistoryStore::checkpoint()
{
    // Everything in the log goes into the file itself and the log is emptied, so the
    // file alone holds the whole history (a backup copies that one file) and the log
    // takes no room. It waits for the disk (15 ms on the benchmark's disk, against
    // 0.2 ms for a record), which is why it is not done after every record. A failure
    // here loses nothing, the records are safe in the log; a reader in another copy
    // of the program makes it wait at most the busy time-out.
    sqlite3_wal_checkpoint_v2(m_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void HistoryStore::close()
{
    if (m_state != State::Open)
        return;
    checkpoint();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_state = State::Closed;
    m_prepared = false;
}

bool HistoryStore::migrate()
{
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    // Read again under the write lock, in case another copy of the program got there first.
    const std::optional<qint64> version = scalar("PRAGMA user_version");
    if (!version)
        return false;
    if (*version > kSchemaVersion)
        return fail(HistoryProblem::NewerVersion, QStringLiteral("schema version %1").arg(*version));
    for (qint64 v = *version; v < kSchemaVersion; ++v) {
        if (!exec(kMigrations[v]))
            return false;
    }
    const QByteArray setVersion = "PRAGMA user_version = " + QByteArray::number(kSchemaVersion);
    return exec(setVersion.constData()) && exec("COMMIT");
}

void HistoryStore::setQuestions(const QuestionBank& bank)
{
    // The questions a test or the learning window can show; a damaged configuration
    // with an absurd count cannot make the list endless.
    constexpr int kMostQuestions = 100'000;
    std::vector<std::pair<int, QByteArray>> fingerprints;
    for (int number = 1; number <= std::min(bank.questionCount(), kMostQuestions); ++number)
        fingerprints.emplace_back(number, bank.fingerprint(number));
    setQuestions(bank.databaseVersion(), std::move(fingerprints));
}

void HistoryStore::setQuestions(int databaseVersion, std::vector<std::pair<int, QByteArray>> fingerprints)
{
    std::erase_if(fingerprints, [](const auto& entry) { return entry.second.isEmpty(); });
    std::sort(fingerprints.begin(), fingerprints.end());
    m_questionsVersion = databaseVersion;
    m_fingerprints = std::move(fingerprints);
    m_fillChecked = false;
}

bool HistoryStore::use(bool create)
{
    return open(create) && fillFingerprints();
}

bool HistoryStore::fillFingerprints()
{
    if (m_fillChecked || !m_questionsVersion)
        return true;
    const std::optional<qint64> pending = scalar("SELECT count(*) FROM fingerprint_fill");
    if (!pending)
        return false;
    if (*pending > 0) {
        // One transaction: a crash half-way leaves the marker, and a later start does
        // it all again.
        if (!prepareForWriting() || !exec("BEGIN IMMEDIATE"))
            return false;
        // Again under the write lock, in case another copy of the program got there first.
        const std::optional<qint64> stillPending = scalar("SELECT count(*) FROM fingerprint_fill");
        if (!stillPending)
            return false;
        if (*stillPending > 0) {
            if (!exec("CREATE TEMP TABLE fill_map (question INTEGER PRIMARY KEY, fingerprint BLOB NOT NULL)"))
                return false;
            {
                Statement insert(m_db, "INSERT INTO temp.fill_map (question, fingerprint) VALUES (?, ?)");
                Statement fill(m_db,
                               "UPDATE answers SET fingerprint = m.fingerprint FROM temp.fill_map AS m"
                               " WHERE answers.fingerprint IS NULL AND answers.database_version = ?"
                               " AND answers.question = m.question");
                if (!insert || !fill)
                    return failFromDatabase();
                for (const auto& [number, fingerprint] : m_fingerprints) {
                    insert.bind(1, number);
                    insert.bindBlob(2, fingerprint);
                    if (!insert.run())
                        return failFromDatabase();
                }
                fill.bind(1, *m_questionsVersion);
                if (!fill.run())
                    return failFromDatabase();
            }
            if (!exec(kRebuildFingerprintTallies) || !exec("DELETE FROM fingerprint_fill; DROP TABLE temp.fill_map"))
                return false;
        }
        if (!exec("COMMIT"))
            return false;
    }
    m_fillChecked = true;
    return true;
}

bool HistoryStore::recordTest(const TestRecord& test)
{
    if (!use(true) || !prepareForWriting() || !exec("BEGIN IMMEDIATE"))
        return false;

    const qint64 started = test.started.toSecsSinceEpoch();
    Statement insertTest(
        m_db, "INSERT INTO tests (started, seconds_used, database_version, errors, outcome) VALUES (?, ?, ?, ?, ?)");
    if (!insertTest)
        return failFromDatabase();
    insertTest.bind(1, started);
    insertTest.bind(2, test.secondsUsed);
    insertTest.bind(3, test.databaseVersion);
    insertTest.bind(4, test.errors);
    insertTest.bind(5, static_cast<qint64>(test.outcome));
    if (!insertTest.run())
        return failFromDatabase();
    const qint64 testId = sqlite3_last_insert_rowid(m_db);

    Statement insertAnswer(m_db, kInsertAnswer);
    Statement addToTally(m_db, kAddToTally);
    Statement addToFingerprintTally(m_db, kAddToFingerprintTally);
    if (!insertAnswer || !addToTally || !addToFingerprintTally)
        return failFromDatabase();
    for (int p = 1; p <= kTestLength; ++p) {
        const TestPositionRecord& position = test.positions[static_cast<std::size_t>(p)];
        insertAnswer.bind(1, testId);
        insertAnswer.bind(2, p);
        insertAnswer.bind(3, started + test.secondsUsed);
        insertAnswer.bind(4, test.databaseVersion);
        insertAnswer.bind(5, position.question);
        insertAnswer.bind(6, position.given);
        insertAnswer.bind(7, position.expected);
        insertAnswer.bind(8, position.right);
        insertAnswer.bindBlob(9, position.fingerprint);
        if (!insertAnswer.run())
            return failFromDatabase();
        if (position.right
            && !addToTallies(addToTally, addToFingerprintTally, test.databaseVersion, position.question,
                             position.fingerprint, true, *position.right))
            return failFromDatabase();
    }
    return exec("COMMIT");
}

bool HistoryStore::recordCheck(const CheckRecord& check)
{
    if (!use(true) || !prepareForWriting() || !exec("BEGIN IMMEDIATE"))
        return false;
    Statement insertAnswer(m_db, kInsertAnswer);
    Statement addToTally(m_db, kAddToTally);
    Statement addToFingerprintTally(m_db, kAddToFingerprintTally);
    if (!insertAnswer || !addToTally || !addToFingerprintTally)
        return failFromDatabase();
    insertAnswer.bind(3, check.time.toSecsSinceEpoch());
    insertAnswer.bind(4, check.databaseVersion);
    insertAnswer.bind(5, check.question);
    insertAnswer.bind(8, std::optional<bool>(check.right));
    insertAnswer.bindBlob(9, check.fingerprint);
    if (!insertAnswer.run()
        || !addToTallies(addToTally, addToFingerprintTally, check.databaseVersion, check.question, check.fingerprint,
                         false, check.right))
        return failFromDatabase();
    return exec("COMMIT");
}

bool HistoryStore::clear()
{
    if (!use(false))
        return !isDisabled();
    if (!prepareForWriting()
        || !exec("BEGIN IMMEDIATE; DELETE FROM fingerprint_tallies; DELETE FROM question_tallies; DELETE FROM answers;"
                 " DELETE FROM tests; COMMIT"))
        return false;
    // Hand the space back: thousands of tests leave megabytes of free pages, and the
    // deletion and the rebuilt file pass through the log, which would keep their size
    // until the next checkpoint. The history is already empty, so a failure here
    // changes nothing for the user.
    sqlite3_exec(m_db, "VACUUM", nullptr, nullptr, nullptr);
    checkpoint();
    return true;
}

std::vector<TestEntry> HistoryStore::tests()
{
    return selectAll("SELECT id, started, seconds_used, database_version, errors, outcome FROM tests"
                     " ORDER BY started DESC, id DESC",
                     std::nullopt, readTestEntry);
}

std::optional<TestEntry> HistoryStore::latestTest()
{
    const std::vector<TestEntry> latest = selectAll(
        "SELECT id, started, seconds_used, database_version, errors, outcome FROM tests ORDER BY id DESC LIMIT 1",
        std::nullopt, readTestEntry);
    if (latest.empty())
        return std::nullopt;
    return latest.front();
}

std::vector<TestPositionRecord> HistoryStore::testPositions(qint64 testId)
{
    return selectAll("SELECT position, question, given, expected, verdict, fingerprint FROM answers WHERE test_id = ?"
                     " ORDER BY position",
                     testId, readTestPosition);
}

std::vector<QuestionTally> HistoryStore::questionTallies(int databaseVersion)
{
    if (databaseVersion == m_questionsVersion)
        return talliesOfQuestionsInUse();
    return selectAll("SELECT question, test_answers, test_wrong, checks, checks_wrong, last_wrong FROM question_tallies"
                     " WHERE database_version = ? ORDER BY question",
                     databaseVersion, readTally);
}

std::vector<QuestionTally> HistoryStore::talliesOfQuestionsInUse()
{
    const std::vector<std::pair<QByteArray, QuestionTally>> rows = selectAll(
        "SELECT fingerprint, test_answers, test_wrong, checks, checks_wrong, last_wrong FROM fingerprint_tallies",
        std::nullopt, readFingerprintTally);
    QHash<QByteArray, QuestionTally> byContent;
    byContent.reserve(static_cast<qsizetype>(rows.size()));
    for (const auto& [fingerprint, tally] : rows)
        byContent.insert(fingerprint, tally);
    std::vector<QuestionTally> tallies;
    for (const auto& [number, fingerprint] : m_fingerprints) {
        const auto it = byContent.constFind(fingerprint);
        if (it == byContent.constEnd())
            continue;
        QuestionTally tally = *it;
        tally.question = number;
        tallies.push_back(tally);
    }
    return tallies;
}

int HistoryStore::questionsWithHistory()
{
    if (!m_questionsVersion)
        return 0;
    return static_cast<int>(talliesOfQuestionsInUse().size());
}

std::vector<int> HistoryStore::reviewQuestions(int databaseVersion)
{
    return qm::reviewQuestions(questionTallies(databaseVersion));
}

ResultsOverview HistoryStore::resultsOverview(int databaseVersion, const GroupStartArray& groupStarts)
{
    ResultsOverview overview;
    overview.tests = tests();
    const std::vector<QuestionTally> tallies = questionTallies(databaseVersion);
    // All or nothing: a history that failed half-way shows as no history.
    if (isDisabled())
        return {};
    overview.errorsOverTime = errorsOverTime(overview.tests, databaseVersion);
    overview.groupErrorRates = groupErrorRates(tallies, groupStarts);
    overview.mostOftenWrong = mostOftenWrong(tallies);
    overview.reviewQuestions = qm::reviewQuestions(tallies);
    if (databaseVersion == m_questionsVersion) {
        // The tallies are then those of the questions in use, one per question answered.
        overview.questionCount = static_cast<int>(m_fingerprints.size());
        overview.questionsWithHistory = static_cast<int>(tallies.size());
    }
    return overview;
}

std::vector<ScoredAnswer> HistoryStore::scoredAnswers()
{
    if (!m_questionsVersion)
        return {};
    QHash<QByteArray, int> numberOf;
    numberOf.reserve(static_cast<qsizetype>(m_fingerprints.size()));
    for (const auto& [number, fingerprint] : m_fingerprints)
        numberOf.insert(fingerprint, number);
    // Every scored answer, also those whose question cannot be told any more: the
    // time between two checks is an answer time whichever questions they were. In
    // the order recorded (the row id), which needs no sort of every answer ever given
    // and stays right when the clock was set back.
    const std::vector<ScoredRow> rows =
        selectAll("SELECT a.time, a.verdict, a.test_id IS NOT NULL, t.seconds_used, a.fingerprint"
                  " FROM answers AS a LEFT JOIN tests AS t ON t.id = a.test_id"
                  " WHERE a.verdict IS NOT NULL ORDER BY a.id",
                  std::nullopt, [&numberOf](const Statement& row) { return readScoredRow(row, numberOf); });
    std::vector<ScoredAnswer> answers;
    answers.reserve(rows.size());
    std::optional<qint64> previousCheck;
    for (const ScoredRow& row : rows) {
        double seconds = 0;
        if (row.testSeconds) {
            seconds = double(*row.testSeconds) / kTestLength;
        } else {
            if (previousCheck && row.time - *previousCheck > 0 && row.time - *previousCheck <= kLongestCheckSeconds)
                seconds = double(row.time - *previousCheck);
            previousCheck = row.time;
        }
        if (row.question > 0)
            answers.push_back({row.question, row.time, row.right, row.testSeconds.has_value(), seconds});
    }
    return answers;
}

StudySettings HistoryStore::studySettings()
{
    StudySettings settings;
    for (const auto& [setting, value] :
         selectAll("SELECT key, value FROM study_settings ORDER BY key", std::nullopt, readStudySetting)) {
        switch (setting) {
        case StudySetting::TargetPercent: settings.targetPercent = int(value); break;
        case StudySetting::NewPerDay: settings.newPerDay = int(value); break;
        case StudySetting::ExamDate: settings.examDate = QDate::fromJulianDay(value); break;
        case StudySetting::MinutesPerDay: settings.minutesPerDay = int(value); break;
        }
    }
    return settings;
}

bool HistoryStore::setStudySettings(const StudySettings& settings)
{
    if (!use(true) || !prepareForWriting() || !exec("BEGIN IMMEDIATE; DELETE FROM study_settings"))
        return false;
    Statement insert(m_db, "INSERT INTO study_settings (key, value) VALUES (?, ?)");
    if (!insert)
        return failFromDatabase();
    const auto put = [&insert](StudySetting setting, qint64 value) {
        insert.bind(1, static_cast<qint64>(setting));
        insert.bind(2, value);
        return insert.run();
    };
    // Clamped into the ranges a read accepts: what is written can always be read.
    if (!put(StudySetting::TargetPercent,
             std::clamp(settings.targetPercent, kLowestTargetPercent, kHighestTargetPercent))
        || !put(StudySetting::NewPerDay, std::clamp(settings.newPerDay, 0, kMostNewPerDay))
        || !put(StudySetting::MinutesPerDay, std::clamp(settings.minutesPerDay, 0, kMostMinutesPerDay)))
        return failFromDatabase();
    if (settings.examDate.isValid()
        && !put(StudySetting::ExamDate, std::clamp(settings.examDate.toJulianDay(), kFirstExamDay, kLastExamDay)))
        return failFromDatabase();
    return exec("COMMIT");
}

}  // namespace qm
