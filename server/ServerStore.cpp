#include "ServerStore.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace qm::server {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return Statement(statement);
}

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// A query's statement; when it cannot be prepared, SQLite's message goes to *error
// (when the caller asked for it) and the query fails.
Statement prepareQuery(sqlite3* db, const char* sql, QString* error)
{
    Statement statement = db ? prepare(db, sql) : nullptr;
    if (!statement && error && error->isEmpty())
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "the database is not open");
    return statement;
}

// Whether the statement gave its next row. The end of the rows is no error; any
// other result (a damaged page, an unreadable file) stops the query and gives
// SQLite's message in *error: a listing must not pass for complete when it is not.
bool nextRow(sqlite3* db, sqlite3_stmt* statement, QString* error)
{
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE && error && error->isEmpty())
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

QString columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

constexpr qint64 kDaySeconds = 24 * 60 * 60;

// The rows of a query that groups the starts: the grouping columns first, read by
// `readKey`, then the number of starts and of different installations.
std::vector<StartCount> countStarts(sqlite3* db, const char* sql,
                                    const std::function<void(sqlite3_stmt* row, StartCount& count)>& readKey,
                                    QString* error)
{
    std::vector<StartCount> counts;
    Statement statement = prepareQuery(db, sql, error);
    while (statement && nextRow(db, statement.get(), error)) {
        const int columns = sqlite3_column_count(statement.get());
        StartCount c;
        readKey(statement.get(), c);
        c.starts = sqlite3_column_int64(statement.get(), columns - 2);
        c.installations = sqlite3_column_int64(statement.get(), columns - 1);
        counts.push_back(c);
    }
    return counts;
}

}  // namespace

ServerStore::~ServerStore()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool ServerStore::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    m_error = QString::fromUtf8(message ? message : "SQLite error");
    sqlite3_free(message);
    return false;
}

bool ServerStore::open(const QString& path)
{
    std::lock_guard lock(m_mutex);
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        m_error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "cannot open the database");
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // The "reports" command reads while the server writes.
    sqlite3_busy_timeout(m_db, 5000);
    return exec("PRAGMA journal_mode=WAL;"
                "CREATE TABLE IF NOT EXISTS starts ("
                "  id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL,"
                "  s TEXT NOT NULL, u TEXT NOT NULL, sv TEXT NOT NULL, dv TEXT NOT NULL, d TEXT NOT NULL);"
                "CREATE TABLE IF NOT EXISTS reports ("
                "  id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL,"
                "  type INTEGER NOT NULL, question INTEGER NOT NULL,"
                "  s TEXT NOT NULL, u TEXT NOT NULL, sv TEXT NOT NULL, dv TEXT NOT NULL, text TEXT NOT NULL);"
                "CREATE INDEX IF NOT EXISTS reports_by_installation ON reports (s, time);");
}

bool ServerStore::openForReading(const QString& path)
{
    std::lock_guard lock(m_mutex);
    const auto openAs = [this](const QByteArray& name, int flags) {
        if (m_db)
            sqlite3_close(m_db);
        m_db = nullptr;
        const int result = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        if (result == SQLITE_OK) {
            sqlite3_busy_timeout(m_db, 5000);  // while the server writes
            // The first read opens the write-ahead log's files.
            if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK)
                return SQLITE_OK;
        }
        m_error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "cannot open the database");
        return m_db ? sqlite3_extended_errcode(m_db) & 0xFF : result;
    };
    int result = openAs(path.toUtf8(), SQLITE_OPEN_READONLY);
    // The store is in WAL mode. While the server runs, its log and shared-memory
    // files are there to read; once it has stopped they are gone, and a user who
    // may not write the folder cannot make them. With no log, everything is in the
    // file itself, which can then be read as it stands.
    if ((result == SQLITE_CANTOPEN || result == SQLITE_READONLY) && !QFile::exists(path + QStringLiteral("-wal")))
        result = openAs("file:" + QFile::encodeName(path).toPercentEncoding("/") + "?immutable=1",
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (result != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

bool ServerStore::recordStart(const StartRecord& start)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return false;
    Statement statement = prepare(m_db, "INSERT INTO starts (time, s, u, sv, dv, d) VALUES (?, ?, ?, ?, ?, ?)");
    if (!statement)
        return false;
    sqlite3_bind_int64(statement.get(), 1, start.time);
    bindText(statement.get(), 2, start.s);
    bindText(statement.get(), 3, start.u);
    bindText(statement.get(), 4, start.sv);
    bindText(statement.get(), 5, start.dv);
    bindText(statement.get(), 6, start.d);
    return sqlite3_step(statement.get()) == SQLITE_DONE;
}

ServerStore::AddResult ServerStore::addReport(const ReportRecord& report, int dailyLimit)
{
    std::lock_guard lock(m_mutex);
    if (!m_db)
        return AddResult::Failed;

    Statement count = prepare(m_db, "SELECT COUNT(*) FROM reports WHERE s = ? AND time > ? AND time <= ?");
    if (!count)
        return AddResult::Failed;
    bindText(count.get(), 1, report.s);
    sqlite3_bind_int64(count.get(), 2, report.time - kDaySeconds);
    sqlite3_bind_int64(count.get(), 3, report.time);
    if (sqlite3_step(count.get()) != SQLITE_ROW)
        return AddResult::Failed;
    if (sqlite3_column_int64(count.get(), 0) >= dailyLimit)
        return AddResult::OverLimit;

    Statement insert =
        prepare(m_db, "INSERT INTO reports (time, type, question, s, u, sv, dv, text) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert)
        return AddResult::Failed;
    sqlite3_bind_int64(insert.get(), 1, report.time);
    sqlite3_bind_int(insert.get(), 2, report.type);
    sqlite3_bind_int(insert.get(), 3, report.question);
    bindText(insert.get(), 4, report.s);
    bindText(insert.get(), 5, report.u);
    bindText(insert.get(), 6, report.sv);
    bindText(insert.get(), 7, report.dv);
    bindText(insert.get(), 8, report.text);
    return sqlite3_step(insert.get()) == SQLITE_DONE ? AddResult::Added : AddResult::Failed;
}

std::vector<StartRecord> ServerStore::starts(QString* error) const
{
    std::lock_guard lock(m_mutex);
    std::vector<StartRecord> result;
    Statement statement = prepareQuery(m_db, "SELECT id, time, s, u, sv, dv, d FROM starts ORDER BY id DESC", error);
    while (statement && nextRow(m_db, statement.get(), error)) {
        StartRecord r;
        r.id = sqlite3_column_int64(statement.get(), 0);
        r.time = sqlite3_column_int64(statement.get(), 1);
        r.s = columnText(statement.get(), 2);
        r.u = columnText(statement.get(), 3);
        r.sv = columnText(statement.get(), 4);
        r.dv = columnText(statement.get(), 5);
        r.d = columnText(statement.get(), 6);
        result.push_back(r);
    }
    return result;
}

std::vector<ReportRecord> ServerStore::reports(QString* error) const
{
    std::lock_guard lock(m_mutex);
    std::vector<ReportRecord> result;
    Statement statement =
        prepareQuery(m_db, "SELECT id, time, type, question, s, u, sv, dv, text FROM reports ORDER BY id DESC", error);
    while (statement && nextRow(m_db, statement.get(), error)) {
        ReportRecord r;
        r.id = sqlite3_column_int64(statement.get(), 0);
        r.time = sqlite3_column_int64(statement.get(), 1);
        r.type = sqlite3_column_int(statement.get(), 2);
        r.question = sqlite3_column_int(statement.get(), 3);
        r.s = columnText(statement.get(), 4);
        r.u = columnText(statement.get(), 5);
        r.sv = columnText(statement.get(), 6);
        r.dv = columnText(statement.get(), 7);
        r.text = columnText(statement.get(), 8);
        result.push_back(r);
    }
    return result;
}

StartsSummary ServerStore::startsSummary(QString* error) const
{
    std::lock_guard lock(m_mutex);
    StartsSummary summary;
    Statement total = prepareQuery(m_db, "SELECT COUNT(*), COUNT(DISTINCT s) FROM starts", error);
    if (total && nextRow(m_db, total.get(), error)) {
        summary.starts = sqlite3_column_int64(total.get(), 0);
        summary.installations = sqlite3_column_int64(total.get(), 1);
    }
    // The day in the maker's time zone, as the report listing shows times.
    summary.byDay = countStarts(
        m_db,
        "SELECT date(time, 'unixepoch', 'localtime') AS day, COUNT(*), COUNT(DISTINCT s)"
        " FROM starts GROUP BY day ORDER BY day DESC",
        [](sqlite3_stmt* row, StartCount& c) { c.day = columnText(row, 0); }, error);
    // Versions are stored as sent; numbers sort as numbers, anything else after them.
    summary.byVersion = countStarts(
        m_db,
        "SELECT sv, dv, COUNT(*), COUNT(DISTINCT s) FROM starts GROUP BY sv, dv"
        " ORDER BY CAST(sv AS INTEGER) DESC, sv DESC, CAST(dv AS INTEGER) DESC, dv DESC",
        [](sqlite3_stmt* row, StartCount& c) {
            c.sv = columnText(row, 0);
            c.dv = columnText(row, 1);
        },
        error);
    return summary;
}

}  // namespace qm::server
