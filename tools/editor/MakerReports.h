#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace qm::editor {

// One learner's report about a question, as the server lists it.
struct QuestionReport {
    int question = 0;
    qint64 time = 0;  // seconds since 1970-01-01 UTC
    QString databaseVersion;
    QString text;
};

// The header that carries the maker's key, never the address (servers log those).
inline constexpr char kMakerKeyHeader[] = "X-Quizmaro-Maker-Key";
// The server's read-only listing of question reports.
inline const QString kMakerReportsPath = QStringLiteral("/maker/reports");

// The server's address and the maker's key, kept in the editor's settings file,
// which only its owner may read or write.
class ReportsSettings {
public:
    // The file; empty: the user's configuration folder.
    explicit ReportsSettings(QString file = QString());
    QString server() const { return m_server; }
    QString key() const { return m_key; }
    // Stores both; false with *error when the file cannot be written.
    bool store(const QString& server, const QString& key, QString* error = nullptr);
    QString file() const { return m_file; }

private:
    QString m_file;
    QString m_server;
    QString m_key;
};

// The address of the listing on the configured server: its origin (scheme, host,
// port) followed by the listing's path, and nothing else of what was typed, so the
// key goes only to that origin. Empty, with *error, for an address that is not
// http(s) with a host.
QString reportsAddress(const QString& server, QString* error = nullptr);

// What a fetch came back with.
struct ReportsReply {
    long status = 0;  // 0: no reply
    QString body;
    QString failure;  // why no reply came
};
// Sends a GET to the address with the headers; the real one is libcurl's.
using ReportSource = std::function<ReportsReply(const QString& address, const QList<QByteArray>& headers)>;
ReportsReply fetchOverHttp(const QString& address, const QList<QByteArray>& headers);

struct ReportsResult {
    std::vector<QuestionReport> reports;
    QString error;  // Polish, for the maker; empty on success
};
// Asks the configured server for the reports, sending the key only there.
ReportsResult fetchReports(const ReportsSettings& settings, const ReportSource& source);
// The listing's JSON: {"reports": [{"question": 12, "time": ..., "dv": "13", "text": "..."}]}.
std::vector<QuestionReport> parseReports(const QString& json, bool* ok = nullptr);

}  // namespace qm::editor
