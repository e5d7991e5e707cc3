/*
 * Stores the settings for fetching learners' question reports from a server, and fetches them.
 * ReportsSettings loads and saves the server address and maker key in an INI file. reportsAddress
 * turns the address into the reports endpoint. fetchReports sends the key as a header through a
 * ReportSource such as fetchOverHttp and parses the JSON reply with parseReports. Failures come
 * back as message text in the result rather than as exceptions.
 */
#include "tools/editor/MakerReports.h"

#include "network/Http.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace qm::editor {

namespace {

// INI keys for the server address and the maker key, both in the reports section.
const QString kServerKey = QStringLiteral("reports/server");
const QString kMakerKey = QStringLiteral("reports/maker_key");

// Read and write for the owner only, with no group or other access.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

}  // namespace

// An empty path picks quizmaro/edytor.ini under the user's generic config location; missing keys
// load as empty strings.
ReportsSettings::ReportsSettings(QString file)
    : m_file(std::move(file))
{
    if (m_file.isEmpty())
        m_file = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                     .filePath(QStringLiteral("quizmaro/edytor.ini"));
    const QSettings settings(m_file, QSettings::IniFormat);
    m_server = settings.value(kServerKey).toString();
    m_key = settings.value(kMakerKey).toString();
}

bool ReportsSettings::store(const QString& server, const QString& key, QString* error)
{
    // A header carries ASCII only, and the server reads its server.ini in
    // Windows-1250: a key of printable ASCII is the same text on both sides.
    const QString trimmedKey = key.trimmed();
    // Rejects any character outside printable ASCII 0x21 to 0x7E, so spaces and Polish letters
    // fail; an empty key passes this check.
    if (std::any_of(trimmedKey.cbegin(), trimmedKey.cend(),
                    [](QChar c) { return c.unicode() < 0x21 || c.unicode() > 0x7E; })) {
        if (error)
            *error = QStringLiteral("klucz twórcy może mieć tylko litery bez polskich znaków, cyfry i znaki "
                                    "interpunkcyjne, bez odstępów");
        return false;
    }
    // The file is made owner-only before the key goes in, so it is never readable
    // by others, not even for a moment.
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QFile file(m_file);
    // Only a missing file is created here; an existing one is left for QSettings to update.
    if (!file.exists() && !file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    if (!QFile::setPermissions(m_file, kOwnerOnly)) {
        if (error)
            *error = QStringLiteral("nie można odebrać innym prawa odczytu pliku „%1”").arg(m_file);
        return false;
    }
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(kServerKey, server.trimmed());
    settings.setValue(kMakerKey, key.trimmed());
    settings.sync();
    // Permissions are set again after sync, so the file as written by QSettings also ends up
    // owner-only.
    QFile::setPermissions(m_file, kOwnerOnly);
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("nie można zapisać pliku „%1”").arg(m_file);
        return false;
    }
    // The values held in memory change only after the file was written without error.
    m_server = server.trimmed();
    m_key = key.trimmed();
    return true;
}

QString reportsAddress(const QString& server, QString* error)
{
    const QUrl url(server.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        if (error)
            *error =
                QStringLiteral("Adres serwera „%1” nie jest adresem http:// ani https:// z nazwą serwera.").arg(server);
        return QString();
    }
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    origin.setPort(url.port());
    origin.setPath(kMakerReportsPath);
    return origin.toString(QUrl::FullyEncoded);
}

// Adapts FetchWithHeaders to ReportsReply. A thrown HttpError becomes status 0 with its text in
// failure, which fetchReports reads as a failed connection.
ReportsReply fetchOverHttp(const QString& address, const QList<QByteArray>& headers)
{
    try {
        const HttpReply reply = FetchWithHeaders(address, headers);
        return {reply.status, reply.body, QString()};
    } catch (const HttpError& error) {
        return {0, QString(), QString::fromUtf8(error.what())};
    }
}

// Accepts only an object holding a "reports" array; otherwise ok is false and the list is empty.
// Missing or mistyped fields read as 0 or empty, and entries whose question number is not above 0
// are dropped. time is read as a double and truncated to whole seconds.
std::vector<QuestionReport> parseReports(const QString& json, bool* ok)
{
    std::vector<QuestionReport> reports;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &parseError);
    const bool valid = parseError.error == QJsonParseError::NoError && document.isObject()
        && document.object().value(QStringLiteral("reports")).isArray();
    if (ok)
        *ok = valid;
    if (!valid)
        return reports;
    for (const QJsonValue& value : document.object().value(QStringLiteral("reports")).toArray()) {
        const QJsonObject object = value.toObject();
        QuestionReport report;
        report.question = object.value(QStringLiteral("question")).toInt();
        report.time = qint64(object.value(QStringLiteral("time")).toDouble());
        report.databaseVersion = object.value(QStringLiteral("dv")).toString();
        report.text = object.value(QStringLiteral("text")).toString();
        if (report.question > 0)
            reports.push_back(std::move(report));
    }
    return reports;
}

// Checks the settings, builds the address and calls source with the key header, then maps the
// status. 0 means no connection, 403 a rejected key and 404 a server without reports. A 2xx reply
// is parsed, and any other status, or a 2xx body that fails to parse, gives an error naming the
// status.
ReportsResult fetchReports(const ReportsSettings& settings, const ReportSource& source)
{
    ReportsResult result;
    if (settings.server().isEmpty() || settings.key().isEmpty()) {
        result.error = QStringLiteral("Podaj adres serwera i klucz twórcy (Zgłoszenia → Ustawienia serwera…).");
        return result;
    }
    const QString address = reportsAddress(settings.server(), &result.error);
    if (address.isEmpty())
        return result;
    // The one header is the kMakerKeyHeader name, a colon and space, and the key in UTF-8; store
    // keeps that key to printable ASCII.
    const ReportsReply reply = source(address, {QByteArray(kMakerKeyHeader) + ": " + settings.key().toUtf8()});
    if (reply.status == 0) {
        result.error =
            QStringLiteral("Nie udało się połączyć z serwerem %1 (%2).").arg(settings.server(), reply.failure);
        return result;
    }
    if (reply.status == 403) {
        result.error = QStringLiteral("Serwer nie przyjął klucza twórcy. Sprawdź klucz w ustawieniach serwera "
                                      "(musi być taki sam jak maker_key w server.ini).");
        return result;
    }
    if (reply.status == 404) {
        result.error = QStringLiteral("Serwer nie udostępnia zgłoszeń: w jego server.ini nie ustawiono maker_key "
                                      "albo to nie jest serwer Quizmaro.");
        return result;
    }
    bool ok = false;
    if (reply.status / 100 == 2)
        result.reports = parseReports(reply.body, &ok);
    if (!ok)
        result.error =
            QStringLiteral("Serwer odpowiedział czymś, co nie jest listą zgłoszeń (status %1).").arg(reply.status);
    return result;
}

}  // namespace qm::editor
