// The quizmaro-server command itself: serving until stopped, and the report listing.
#include "ServerCore.h"

#include "base/ReportCheck.h"
#include "base/Settings.h"
#include "network/Http.h"
#include "support/ReferenceServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString kServer = QStringLiteral(QUIZMARO_SERVER_BINARY);

TEST(ServerCommand, ServesUntilTerminated)
{
    QTemporaryDir data;
    QProcess process;
    process.setReadChannel(QProcess::StandardError);
    process.start(kServer, {"--port", "0", "--data", data.path()});
    ASSERT_TRUE(process.waitForStarted());

    QString output;
    const QRegularExpression announced(R"(on http://127\.0\.0\.1:(\d+)/)");
    QRegularExpressionMatch match;
    while (!(match = announced.match(output)).hasMatch()) {
        ASSERT_TRUE(process.waitForReadyRead(10000)) << output.toStdString();
        output += QString::fromUtf8(process.readAllStandardError());
    }
    const QString base = "http://127.0.0.1:" + match.captured(1);
    EXPECT_EQ(FetchText(base + "/script_update.php?s=x&sv=2046&dv=7"), server::kUpToDateMessage);

    process.terminate();  // SIGTERM
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    output += QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(output.contains("GET /script_update.php 200"));
    EXPECT_FALSE(output.contains("sv=2046")) << "the query is not logged";
    EXPECT_TRUE(output.contains("stopped"));
}

QString runReports(const QString& dataDir, int* exitCode)
{
    QProcess process;
    process.start(kServer, {"reports", "--data", dataDir});
    process.waitForFinished(10000);
    *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(ServerCommand, ListsStoredReportsNewestFirst)
{
    QTemporaryDir data;
    {
        test::ReferenceServer ref(data.path());
        const QString k = reportCheckValue("inst", ref.reportKey());
        for (const char* text : {"Pierwsze zgłoszenie", "Drugie zgłoszenie"})
            ASSERT_EQ(FetchText(ref.url("/script_bug.php?n=0&s=inst&u=&sv=2046&dv=7&k=") + k + "&d="
                                + EscapeQueryValue(QString::fromUtf8(text))),
                      "OK");
    }
    int exitCode = -1;
    const QString listing = runReports(data.path(), &exitCode);
    EXPECT_EQ(exitCode, 0);
    const qsizetype second = listing.indexOf(QString::fromUtf8("Drugie zgłoszenie"));
    const qsizetype first = listing.indexOf(QString::fromUtf8("Pierwsze zgłoszenie"));
    ASSERT_GE(second, 0);
    EXPECT_LT(second, first);
}

TEST(ServerCommand, RefusesWhatItCannotDo)
{
    QTemporaryDir data;
    int exitCode = -1;
    runReports(data.filePath("nowhere"), &exitCode);
    EXPECT_EQ(exitCode, 1);

    for (const QStringList& args : {QStringList {"--port", "x"}, QStringList {"--port", "70000"},
                                    QStringList {"--what"}, QStringList {"--data"}}) {
        QProcess process;
        process.start(kServer, args);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 2) << args.join(' ').toStdString();
    }
}

} // namespace
} // namespace qm
