// The quizmaro-server command itself: serving until stopped, refusing a taken port,
// and the maker's listings.
#include "ServerCore.h"

#include "base/ReportCheck.h"
#include "base/Settings.h"
#include "network/Http.h"
#include "support/ReferenceServer.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

const QString kServer = QStringLiteral(QUIZMARO_SERVER_BINARY);

struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CommandRun run(const QStringList& args)
{
    QProcess process;
    process.start(kServer, args);
    CommandRun result;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        result.err = "did not finish";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

TEST(ServerCommand, ServesUntilTerminated)
{
    QTemporaryDir data;
    QProcess process;
    process.setReadChannel(QProcess::StandardError);
    process.start(kServer, {"--port", "0", "--data", data.path()});
    ASSERT_TRUE(process.waitForStarted());

    QString output;
    const QRegularExpression announced(R"(adres http://127\.0\.0\.1:(\d+)/)");
    QRegularExpressionMatch match;
    while (!(match = announced.match(output)).hasMatch()) {
        ASSERT_TRUE(process.waitForReadyRead(10000)) << output.toStdString();
        output += QString::fromUtf8(process.readAllStandardError());
    }
    const QString base = "http://127.0.0.1:" + match.captured(1);
    EXPECT_EQ(FetchText(base + "/script_update.php?s=x&sv=2046&dv=7"), server::kUpToDateMessage);
    EXPECT_EQ(FetchText(base + "/script_bug.php?n=0&s=x&u=&sv=2046&dv=7&k=ZLA&d=0123456789"), "PARAM");

    process.terminate();  // SIGTERM
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    output += QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(output.contains("GET /script_update.php 200\n"));
    // The reason of a refused report goes on its line.
    EXPECT_TRUE(
        output.contains(QString::fromUtf8("GET /script_bug.php 200 — zgłoszenie odrzucone: zła wartość kontrolna\n")))
        << output.toStdString();
    EXPECT_FALSE(output.contains("sv=2046")) << "the query is not logged";
    EXPECT_FALSE(output.contains("ZLA")) << "the query is not logged";
    EXPECT_TRUE(output.contains("zatrzymany"));
}

// A second server on the port of a running one would share the requests with it,
// each answering from its own data directory.
TEST(ServerCommand, RefusesATakenPort)
{
    test::ReferenceServer first;
    QTemporaryDir otherData;
    const CommandRun second = run({"--port", QString::number(first.port()), "--data", otherData.path()});
    EXPECT_EQ(second.exitCode, 1) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(QString::fromUtf8("jest już zajęty"))) << second.err.toStdString();
    EXPECT_EQ(FetchText(first.url("/script_update.php?s=x&sv=2046&dv=7")), server::kUpToDateMessage);
}

struct ListingCase {
    const char* name;
    QStringList command;
    std::function<void(test::ReferenceServer&)> prepare;  // data for the listing
    QStringList expected;  // in stdout, in this order
};

void PrintTo(const ListingCase& c, std::ostream* os)
{
    *os << c.name;
}

class Listings : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listings, PrintWhatTheServerKeeps)
{
    const ListingCase& c = GetParam();
    QTemporaryDir data;
    {
        test::ReferenceServer ref(data.path());
        c.prepare(ref);
    }
    const CommandRun listing = run(c.command + QStringList {"--data", data.path()});
    EXPECT_EQ(listing.exitCode, 0) << listing.err.toStdString();
    qsizetype from = 0;
    for (const QString& text : c.expected) {
        const qsizetype at = listing.out.indexOf(text, from);
        EXPECT_GE(at, from) << text.toStdString() << " in\n" << listing.out.toStdString();
        from = std::max(from, at);
    }
    EXPECT_FALSE(listing.out.contains(QChar(0x1B))) << "no escape sequence reaches the terminal";
}

void sendReports(test::ReferenceServer& ref, const QStringList& texts)
{
    const QString k = reportCheckValue("inst", ref.reportKey());
    for (const QString& text : texts) {
        ASSERT_EQ(
            FetchText(ref.url("/script_bug.php?n=0&s=inst&u=&sv=2046&dv=7&k=") + k + "&d=" + EscapeQueryValue(text)),
            "OK");
    }
}

void sendStarts(test::ReferenceServer& ref, const QStringList& installations)
{
    for (const QString& s : installations)
        FetchText(ref.url("/script_log.php?online&s=") + EscapeQueryValue(s) + "&u=&sv=2046&dv=7&d=C:/");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Listings,
    ::testing::Values(
        ListingCase {"ReportsNewestFirst",
                     {"reports"},
                     [](test::ReferenceServer& ref) {
                         sendReports(ref,
                                     {QString::fromUtf8("Pierwsze zgłoszenie\x1B[31m"),
                                      QString::fromUtf8("Drugie zgłoszenie")});
                     },
                     {QString::fromUtf8("2 zgłoszenia, od najnowszego"), QString::fromUtf8("Drugie zgłoszenie"),
                      QString::fromUtf8("Pierwsze zgłoszenie?[31m")}},
        ListingCase {"NoReports", {"reports"}, [](test::ReferenceServer&) {}, {QString::fromUtf8("Brak zgłoszeń.")}},
        ListingCase {"Starts",
                     {"starts"},
                     [](test::ReferenceServer& ref) {
                         sendStarts(ref, {"a", "b", "a"});
                     },
                     {QString::fromUtf8("Razem: 3 uruchomienia, 2 instalacje"), QString::fromUtf8("Według dni:"),
                      QString::fromUtf8("Według wersji programu i bazy:"),
                      QString::fromUtf8("program 2046, baza 7: 3 uruchomienia, 2 instalacje")}},
        ListingCase {"Published",
                     {"published"},
                     [](test::ReferenceServer& ref) {
                         ref.publish(9);
                         ref.publish(12);
                     },
                     {"baza_12.db  db_ver 12  ", QString::fromUtf8("← oferowana"), "baza_9.db   db_ver 9\n"}}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

TEST(ServerCommand, HelpIsPolishAndSucceeds)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const CommandRun help = run({option});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.err.isEmpty());
        for (const char* text : {"Użycie:", "quizmaro-server reports", "quizmaro-server starts",
                                 "quizmaro-server published", "--port", "Kody wyjścia"})
            EXPECT_TRUE(help.out.contains(QString::fromUtf8(text))) << text;
    }
}

TEST(ServerCommand, RefusesWhatItCannotDo)
{
    QTemporaryDir data;
    for (const char* command : {"reports", "starts", "published"}) {
        SCOPED_TRACE(command);
        const CommandRun listing = run({command, "--data", data.filePath("nowhere")});
        EXPECT_EQ(listing.exitCode, 1);
        EXPECT_TRUE(listing.out.isEmpty());
        EXPECT_FALSE(listing.err.isEmpty());
    }

    for (const QStringList& args :
         {QStringList {"--port", "x"}, QStringList {"--port", "70000"}, QStringList {"--what"}, QStringList {"--data"},
          QStringList {"reports", "--port", "1"}, QStringList {"--data", data.path(), "starts"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CommandRun wrong = run(args);
        EXPECT_EQ(wrong.exitCode, 2);
        EXPECT_TRUE(wrong.err.contains(QString::fromUtf8("Użycie:")));
    }
}

}  // namespace
}  // namespace qm
