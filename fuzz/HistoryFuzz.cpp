// The results history with values from outside. The program records a small
// history, then the input changes it value by value, as another program or damage
// could (HistoryInput.h), and the store reads it back for everything the results
// window shows, computes and paints. A value the program never writes must be
// refused as damage; what is accepted lies within what the program writes; no sum
// overflows (UndefinedBehaviorSanitizer); and the errors chart paints any errors at
// all with a few grid lines (a hang is a finding, by libFuzzer's -timeout).
#include "FuzzSupport.h"
#include "HistoryInput.h"

#include "model/HistoryStore.h"
#include "model/ResultsRules.h"
#include "model/TestRules.h"
#include "widgets/Charts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>

namespace {

constexpr int kVersion = 7;
constexpr qm::GroupStartArray kGroupStarts = {1, 6, 11, 16, 21, 26, 31};
constexpr qint64 kFirstStart = 1'700'000'000;

// A folder in memory when the system has one: every run writes a file.
QString folder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/quizmaro-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quizmaro-fuzz-XXXXXX"));
    if (!dir.isValid())
        qm::fuzz::fail("cannot make a folder");
    return dir.path() + QLatin1Char('/');
}

void removeHistory(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

qm::TestRecord recordedTest(int n)
{
    qm::TestRecord test;
    test.started = QDateTime::fromSecsSinceEpoch(kFirstStart + n * 86'400, Qt::UTC);
    test.secondsUsed = 600 + n;
    test.databaseVersion = kVersion;
    const bool brokenOff = n % 3 == 2;
    int errors = 0;
    for (int p = 1; p <= qm::kTestLength; ++p) {
        qm::TestPositionRecord& position = test.positions[static_cast<size_t>(p)];
        position.question = (p + n * 7 - 1) % 30 + 1;
        position.expected = QStringLiteral("a");
        const bool right = (p + n) % 4 != 0;
        position.given = right ? QStringLiteral("a") : QStringLiteral("b");
        if (!brokenOff) {
            position.right = right;
            errors += right ? 0 : 1;
        }
    }
    if (!brokenOff) {
        test.errors = errors;
        test.outcome = qm::isPassed(errors) ? qm::TestOutcome::Passed : qm::TestOutcome::Failed;
    }
    return test;
}

// The bytes of a history the program recorded, made once per choice of byte 0.
QByteArray recordedHistory(std::uint8_t choice)
{
    static std::map<int, QByteArray> made;
    const int key = choice & 0x07;
    if (const auto it = made.find(key); it != made.end())
        return it->second;
    const QString path = folder() + QStringLiteral("zapisana.db");
    removeHistory(path);
    {
        qm::HistoryStore store(path);
        for (int n = 0; n <= (key & 0x03); ++n) {
            if (!store.recordTest(recordedTest(n)))
                qm::fuzz::fail("cannot record a test");
        }
        if ((key & 0x04) != 0) {
            const QDateTime time = QDateTime::fromSecsSinceEpoch(kFirstStart, Qt::UTC);
            if (!store.recordCheck({time, kVersion, 5, false, {}})
                || !store.recordCheck({time, kVersion, 30, true, {}}))
                qm::fuzz::fail("cannot record a check");
        }
        store.close();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qm::fuzz::fail("cannot read the history");
    return made[key] = file.readAll();
}

qint64 valueAt(const std::uint8_t* bytes)
{
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return static_cast<qint64>(value);
}

// The changes of the input, each one statement; one that breaks a constraint of
// the table changes nothing.
void applyChanges(const QString& path, const std::uint8_t* data, std::size_t size)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qm::fuzz::fail("cannot open the history");
    sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    for (std::size_t at = 1; at + qm::fuzz::kHistoryChangeSize <= size; at += qm::fuzz::kHistoryChangeSize) {
        const std::uint8_t* change = data + at;
        const qm::fuzz::HistoryColumn& column = qm::fuzz::kHistoryColumns[change[0] % qm::fuzz::kHistoryColumnCount];
        const auto kind = static_cast<qm::fuzz::HistoryValue>((change[0] / qm::fuzz::kHistoryColumnCount) % 4);
        // question_tallies has no rowid: its rows are found by their key.
        const bool tallies = std::strcmp(column.table, "question_tallies") == 0;
        const QByteArray key = tallies ? "database_version, question" : "rowid";
        const QByteArray sql = QByteArray("UPDATE ") + column.table + " SET " + column.column + " = ?1 WHERE (" + key
            + ") IN (SELECT " + key + " FROM " + column.table + " LIMIT 1 OFFSET ?2)";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
            qm::fuzz::fail("cannot prepare", QString::fromUtf8(sql));
        const qint64 value = valueAt(change + 2);
        switch (kind) {
        case qm::fuzz::HistoryValue::Integer: sqlite3_bind_int64(statement, 1, value); break;
        case qm::fuzz::HistoryValue::Null: sqlite3_bind_null(statement, 1); break;
        case qm::fuzz::HistoryValue::Real: sqlite3_bind_double(statement, 1, std::bit_cast<double>(value)); break;
        case qm::fuzz::HistoryValue::Text:
            sqlite3_bind_text(statement, 1, reinterpret_cast<const char*>(change + 2), 8, SQLITE_TRANSIENT);
            break;
        }
        sqlite3_bind_int(statement, 2, change[1]);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }
    if (sqlite3_close(db) != SQLITE_OK)
        qm::fuzz::fail("cannot close the history");
}

void checkTest(const qm::TestEntry& test)
{
    QM_FUZZ_CHECK(test.started.isValid());
    QM_FUZZ_CHECK(test.started.toSecsSinceEpoch() >= 0);
    QM_FUZZ_CHECK(test.started.date().year() <= 9999);
    QM_FUZZ_CHECK(test.secondsUsed >= 0 && test.secondsUsed <= qm::kTestSeconds);
    if (test.errors) {
        QM_FUZZ_CHECK(*test.errors >= 0 && *test.errors <= qm::kTestLength);
        QM_FUZZ_CHECK(test.outcome == (qm::isPassed(*test.errors) ? qm::TestOutcome::Passed : qm::TestOutcome::Failed));
    } else {
        QM_FUZZ_CHECK(test.outcome == qm::TestOutcome::BrokenOff);
    }
    (void)qm::testStartText(test.started);
    (void)qm::durationText(test.secondsUsed);
    (void)qm::spokenDurationText(test.secondsUsed);
    (void)qm::testErrorsText(test.errors);
}

void checkTally(const qm::QuestionTally& tally)
{
    QM_FUZZ_CHECK(tally.question >= 1);
    QM_FUZZ_CHECK(tally.testWrong >= 0 && tally.testWrong <= tally.testAnswers);
    QM_FUZZ_CHECK(tally.checksWrong >= 0 && tally.checksWrong <= tally.checks);
    QM_FUZZ_CHECK(tally.answered() >= 1 && tally.wrong() <= tally.answered());
    (void)qm::mostOftenWrongText(tally);
}

// The chart paints whatever it is given, on a scale of a few grid lines.
void paintChart(qm::ErrorsChart& chart, std::vector<qm::ErrorPoint> points)
{
    int most = 0;
    for (const qm::ErrorPoint& point : points)
        most = std::max(most, point.errors);
    const qm::ErrorsAxis axis = qm::errorsAxis(most);
    QM_FUZZ_CHECK(axis.top >= most && axis.step > 0 && axis.top % axis.step == 0 && axis.top / axis.step <= 10);
    (void)qm::errorsChartText(points);
    chart.setPoints(std::move(points));
    QImage picture(chart.size(), QImage::Format_ARGB32_Premultiplied);
    chart.render(&picture);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at the process's exit Qt's thread storage may already be gone.
    static const QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    // The chart's fonts and every glyph it can write, once: the font libraries keep
    // what they load for the rest of the process, which would otherwise show as a
    // leak of the first input that paints it.
    std::vector<qm::ErrorPoint> digits;
    for (qint64 n = 0; n < 12; ++n)
        digits.push_back({QDateTime::fromSecsSinceEpoch(n * 40'000'000, Qt::UTC), static_cast<int>(n * 123'456'789)});
    qm::ErrorsChart chart(QStringLiteral("ErrorChart"), nullptr);
    chart.resize(371, 186);
    paintChart(chart, digits);
    paintChart(chart, {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Like the application, never destroyed.
    static qm::ErrorsChart& chart = *new qm::ErrorsChart(QStringLiteral("ErrorChart"), nullptr);
    chart.resize(371, 186);

    const QString path = folder() + qm::kHistoryFileName;
    removeHistory(path);
    {
        QFile file(path);
        const QByteArray recorded = recordedHistory(data[0]);
        if (!file.open(QIODevice::WriteOnly) || file.write(recorded) != recorded.size())
            qm::fuzz::fail("cannot write the history");
    }
    applyChanges(path, data, size);

    qm::HistoryStore store(path);
    const std::vector<qm::TestEntry> tests = store.tests();
    const std::optional<qm::TestEntry> latest = store.latestTest();
    const qm::ResultsOverview overview = store.resultsOverview(kVersion, kGroupStarts);
    const std::vector<qm::TestPositionRecord> positions = store.testPositions(tests.empty() ? 1 : tests.front().id);
    if (const std::optional<qm::HistoryFailure> failure = store.takeFailure()) {
        // The file is a sound database; only the values in it can be wrong.
        QM_FUZZ_CHECK(failure->problem == qm::HistoryProblem::Damaged, failure->detail);
        QM_FUZZ_CHECK(store.tests().empty() && store.resultsOverview(kVersion, kGroupStarts).tests.empty());
    }

    for (const qm::TestEntry& test : tests)
        checkTest(test);
    if (latest)
        checkTest(*latest);
    for (const qm::TestPositionRecord& position : positions)
        QM_FUZZ_CHECK(position.question >= 1);
    for (const qm::QuestionTally& tally : overview.mostOftenWrong)
        checkTally(tally);
    for (const qm::ErrorPoint& point : overview.errorsOverTime)
        QM_FUZZ_CHECK(point.errors >= 0 && point.errors <= qm::kTestLength);
    for (const qm::GroupErrorRate& rate : overview.groupErrorRates) {
        QM_FUZZ_CHECK(rate.wrong >= 0 && rate.wrong <= rate.answered);
        QM_FUZZ_CHECK(!rate.rate() || (*rate.rate() >= 0 && *rate.rate() <= 1));
        (void)qm::errorRateText(rate);
    }
    (void)qm::testsSummaryText(overview.tests);
    (void)qm::groupRatesText(overview.groupErrorRates);
    paintChart(chart, overview.errorsOverTime);

    // The chart alone, with the input's values as errors, whatever a history holds.
    std::vector<qm::ErrorPoint> raw;
    for (std::size_t at = 1; at + qm::fuzz::kHistoryChangeSize <= size; at += qm::fuzz::kHistoryChangeSize)
        raw.push_back({QDateTime::fromSecsSinceEpoch(kFirstStart, Qt::UTC), static_cast<int>(valueAt(data + at + 2))});
    paintChart(chart, std::move(raw));
    return 0;
}
