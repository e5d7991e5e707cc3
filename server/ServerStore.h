#pragma once

#include <QString>

#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

namespace qm::server {

// One program start as the status report announced it. The values are kept as
// the program sent them (decoded text), numbers included.
struct StartRecord {
    qint64 id = 0;
    qint64 time = 0;  // seconds since 1970-01-01 UTC
    QString s;  // installation
    QString u;  // user name
    QString sv;  // program version
    QString dv;  // database version
    QString d;  // program directory
};

// One accepted error report.
struct ReportRecord {
    qint64 id = 0;
    qint64 time = 0;
    int type = 0;  // 0: program fault or suggestion, 1: error in a question
    int question = 0;  // the question number of a type-1 report
    QString s;
    QString u;
    QString sv;
    QString dv;
    QString text;
};

// Recorded starts counted together: per day or per program and database version.
struct StartCount {
    QString day;  // yyyy-MM-dd in local time, for the count per day
    QString sv;  // program and database version as sent, for the count per version
    QString dv;
    qint64 starts = 0;
    qint64 installations = 0;  // different installation ids among them
};

struct StartsSummary {
    qint64 starts = 0;
    qint64 installations = 0;
    std::vector<StartCount> byDay;  // newest day first
    std::vector<StartCount> byVersion;  // newest program first, then newest database
};

// The server's SQLite database. Every statement binds its values; no text from a
// request is ever pasted into SQL. One connection, used under a lock, so the
// server's worker threads may share the store.
class ServerStore {
public:
    ServerStore() = default;
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // Opens (and on first use creates) the database file. False with errorString().
    bool open(const QString& path);
    // Opens an existing database file only to read it, as the maker's listings do:
    // nothing is created or changed, so a user who may only read the server's data
    // can list it. False with errorString().
    bool openForReading(const QString& path);
    QString errorString() const { return m_error; }

    bool recordStart(const StartRecord& start);
    // Stores the report unless the installation has already sent `dailyLimit`
    // reports in the 24 hours before its time; the check and the insert are one
    // step, so two reports arriving together cannot both slip past the limit.
    enum class AddResult {
        Added,
        OverLimit,
        Failed
    };
    AddResult addReport(const ReportRecord& report, int dailyLimit);

    // Newest first. A query that fails part way (a damaged page, an unreadable file)
    // sets *error to SQLite's message and returns the rows read before it; a listing
    // must not pass for complete when it is not.
    std::vector<StartRecord> starts(QString* error = nullptr) const;
    std::vector<ReportRecord> reports(QString* error = nullptr) const;
    // Counted by SQLite, so the summary of a long-running server does not load every
    // start.
    StartsSummary startsSummary(QString* error = nullptr) const;

private:
    bool exec(const char* sql);

    mutable std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    QString m_error;
};

}  // namespace qm::server
