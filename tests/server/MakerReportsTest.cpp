// The listing of question reports for the maker's editor: guarded by the maker's
// key in a header, read-only, and without who sent a report.
#include "Listings.h"
#include "ServerCore.h"

#include "base/ReportCheck.h"
#include "network/Http.h"
#include "support/ReferenceServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::ReferenceServer;

// A report about question `n` as the program sends it.
void sendReport(const ReferenceServer& ref, int n, const QString& text)
{
    const QString s = QStringLiteral("inst-%1").arg(n);
    // The check value k is derived from the installation id s and the reference server's report
    // key, so the server accepts the report; the name and the text go in escaped.
    const QString address = ref.url(QStringLiteral("/script_bug.php?n=%1&s=%2&u=%3&sv=2046&dv=13&k=%4&d=%5")
                                        .arg(n)
                                        .arg(s, EscapeQueryValue(QStringLiteral("Jan Kowalski")),
                                             reportCheckValue(s, ref.reportKey()), EscapeQueryValue(text)));
    // A failing ASSERT here returns only from this helper; the calling test goes on to its own
    // checks.
    ASSERT_EQ(FetchText(address), QStringLiteral("OK"));
}

// Asks for the maker's listing with the given raw header lines and returns the status with the
// body.
HttpReply getReports(const ReferenceServer& ref, const QList<QByteArray>& headers)
{
    return FetchWithHeaders(ref.url(QString::fromLatin1(server::kMakerReportsPath)), headers);
}

TEST(MakerReports, ListsQuestionReportsOnlyForTheRightKey)
{
    ReferenceServer ref;
    sendReport(ref, 12, QStringLiteral("Odpowiedź B też jest poprawna, sprawdźcie"));
    // Question number 0 marks a report about the program, which the listing must leave out.
    sendReport(ref, 0, QStringLiteral("Program się zamyka przy starcie testu"));

    struct Case {
        const char* name;
        QString makerKey;  // in server.ini
        QList<QByteArray> headers;
        long status;
    };
    // An unset key gives 404 even when one is sent; a missing key, or one short by a single
    // letter, gives 403.
    const std::vector<Case> cases = {
        {"no key set on the server", QString(), {"X-Quizmaro-Maker-Key: cokolwiek"}, 404},
        {"no key sent", QStringLiteral("tajny klucz"), {}, 403},
        {"a wrong key", QStringLiteral("tajny klucz"), {"X-Quizmaro-Maker-Key: tajny kluc"}, 403},
        {"the right key", QStringLiteral("tajny klucz"), {"X-Quizmaro-Maker-Key: tajny klucz"}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The key changes between requests on the one server, so every case reads the same two
        // stored reports.
        ref.setMakerKey(c.makerKey);
        const HttpReply reply = getReports(ref, c.headers);
        EXPECT_EQ(reply.status, c.status);
        if (c.status != 200)
            continue;
        // Only a 200 has a body worth parsing; the reports sit in the array under "reports" of the
        // top object.
        const QJsonArray reports = QJsonDocument::fromJson(reply.body.toUtf8()).object().value(u"reports").toArray();
        ASSERT_EQ(reports.size(), 1);  // the report about the program is not a question's
        const QJsonObject report = reports.at(0).toObject();
        EXPECT_EQ(report.value(u"question").toInt(), 12);
        EXPECT_EQ(report.value(u"dv").toString(), QStringLiteral("13"));
        EXPECT_EQ(report.value(u"text").toString(), QStringLiteral("Odpowiedź B też jest poprawna, sprawdźcie"));
        // The sender's name and the installation id must appear nowhere in the body, not just
        // outside the fields read above.
        EXPECT_FALSE(reply.body.contains(QStringLiteral("Kowalski")));
        EXPECT_FALSE(reply.body.contains(QStringLiteral("inst-12")));
    }
}

TEST(MakerReports, ServerIniOffersTheSettingEmpty)
{
    QTemporaryDir dir;
    server::ServerOptions options;
    options.dataDir = dir.path();
    options.logRequests = false;
    server::MakerServer server(options);
    ASSERT_TRUE(server.open());
    EXPECT_EQ(server::readServerConfig(dir.path()).makerKey, QString());
    // Opening a fresh data directory leaves the key empty in server.ini, and an empty header then
    // still gets 404, so an empty key never matches.
    EXPECT_EQ(server.handleRequest({"GET", server::kMakerReportsPath, {{"X-Quizmaro-Maker-Key", ""}}}).status, 404);
}

}  // namespace
}  // namespace qm
