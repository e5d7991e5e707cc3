#include "model/HistoryStore.h"

#include "FullDiskVfs.h"
#include "support/FileModesBind.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds);
}

// A scored test over questions first..first+19 at positions 1..20; the listed
// questions were answered wrong.
TestRecord scoredTest(qint64 start, int version, std::initializer_list<int> wrong, int first = 1)
{
    const std::set<int> wrongSet(wrong);
    TestRecord r;
    r.started = at(start);
    r.secondsUsed = 600;
    r.databaseVersion = version;
    r.errors = static_cast<int>(wrongSet.size());
    r.outcome = r.errors <= kAllowedErrors ? TestOutcome::Passed : TestOutcome::Failed;
    for (int p = 1; p <= kTestLength; ++p) {
        TestPositionRecord& position = r.positions[static_cast<size_t>(p)];
        position.question = first + p - 1;
        position.right = !wrongSet.count(position.question);
        position.given = *position.right ? QStringLiteral("a") : QStringLiteral("b");
        position.expected = QStringLiteral("a");
    }
    return r;
}

// A test closed before the end: answers given, none of them scored.
TestRecord brokenOffTest(qint64 start, int version, int first = 1)
{
    TestRecord r = scoredTest(start, version, {}, first);
    r.outcome = TestOutcome::BrokenOff;
    r.errors = std::nullopt;
    r.secondsUsed = 45;
    for (int p = 1; p <= kTestLength; ++p) {
        r.positions[static_cast<size_t>(p)].right = std::nullopt;
        r.positions[static_cast<size_t>(p)].given = QString();
    }
    return r;
}

CheckRecord check(qint64 time, int version, int question, bool right)
{
    return {at(time), version, question, right, {}};
}

// Runs SQL on a file through a connection of its own, as another program would.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close(m_db); }
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    qint64 scalar(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        qint64 value = -1;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
};

// The store has turned itself off and reports why, once.
void expectFailure(HistoryStore& store, HistoryProblem problem)
{
    const std::optional<HistoryFailure> failure = store.takeFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->problem, problem);
    EXPECT_EQ(failure->path, store.filePath());
    EXPECT_TRUE(store.isDisabled());
    EXPECT_EQ(store.takeFailure(), std::nullopt);
}

class HistoryStoreTest : public ::testing::Test {
protected:
    QString dataDir() const { return m_root.path() + QStringLiteral("/share/quizmaro/"); }
    QString path() const { return dataDir() + kHistoryFileName; }

    QTemporaryDir m_root;
};

TEST_F(HistoryStoreTest, RecordsTestsAndReadsThemBackAfterARestart)
{
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, {3, 4})));
        TestRecord broken = brokenOffTest(2000, 7);
        broken.positions[4].expected = std::nullopt;  // a question without a key
        ASSERT_TRUE(store.recordTest(broken));
        ASSERT_TRUE(store.recordTest(scoredTest(1500, 6, {1, 2, 3, 4, 5})));
        EXPECT_EQ(store.takeFailure(), std::nullopt);
    }

    HistoryStore store(path());
    const std::vector<TestEntry> tests = store.tests();
    ASSERT_EQ(tests.size(), 3u);
    // Newest first by start time, whatever the order of recording.
    EXPECT_EQ(tests[0].started, at(2000));
    EXPECT_EQ(tests[0].outcome, TestOutcome::BrokenOff);
    EXPECT_EQ(tests[0].errors, std::nullopt);
    EXPECT_EQ(tests[0].secondsUsed, 45);
    EXPECT_EQ(tests[1].started, at(1500));
    EXPECT_EQ(tests[1].databaseVersion, 6);
    EXPECT_EQ(tests[1].outcome, TestOutcome::Failed);
    EXPECT_EQ(tests[1].errors, 5);
    EXPECT_EQ(tests[2].started, at(1000));
    EXPECT_EQ(tests[2].outcome, TestOutcome::Passed);
    EXPECT_EQ(tests[2].errors, 2);
    EXPECT_EQ(tests[2].secondsUsed, 600);
    EXPECT_EQ(tests[2].databaseVersion, 7);

    const std::vector<TestPositionRecord> scored = store.testPositions(tests[2].id);
    ASSERT_EQ(scored.size(), 20u);
    EXPECT_EQ(scored[0].question, 1);
    EXPECT_EQ(scored[0].given, QStringLiteral("a"));
    EXPECT_EQ(scored[0].expected, QStringLiteral("a"));
    EXPECT_EQ(scored[0].right, true);
    EXPECT_EQ(scored[3].question, 4);
    EXPECT_EQ(scored[3].given, QStringLiteral("b"));
    EXPECT_EQ(scored[3].right, false);
    EXPECT_EQ(scored[19].question, 20);

    const std::vector<TestPositionRecord> broken = store.testPositions(tests[0].id);
    ASSERT_EQ(broken.size(), 20u);
    EXPECT_EQ(broken[0].right, std::nullopt);
    EXPECT_EQ(broken[0].given, QString());
    EXPECT_EQ(broken[3].expected, std::nullopt);

    EXPECT_TRUE(store.testPositions(9999).empty());

    // The test recorded last, though another one started later.
    const std::optional<TestEntry> latest = store.latestTest();
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->id, tests[1].id);
    EXPECT_EQ(latest->errors, 5);
    EXPECT_EQ(store.takeFailure(), std::nullopt);
}

TEST_F(HistoryStoreTest, TestsWithTheSameStartListTheLaterRecordFirst)
{
    HistoryStore store(path());
    ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, {1})));
    ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, {1, 2})));
    const std::vector<TestEntry> tests = store.tests();
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0].errors, 2);
    EXPECT_GT(tests[0].id, tests[1].id);
}

// A history over two database versions, told in the order the user lived it.
class HistoryStoryTest : public HistoryStoreTest {
protected:
    void SetUp() override
    {
        HistoryStore store(path());
        // Version 6 came before an update; none of it counts for version 7.
        ASSERT_TRUE(store.recordTest(scoredTest(100, 6, {5, 6, 7, 8})));
        ASSERT_TRUE(store.recordCheck(check(150, 6, 40, false)));
        // Version 7.
        ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, {2, 3, 4})));
        ASSERT_TRUE(store.recordCheck(check(3000, 7, 2, true)));  // 2 leaves the review
        ASSERT_TRUE(store.recordTest(scoredTest(4000, 7, {3, 10, 11, 12, 13})));  // 4 right this time
        ASSERT_TRUE(store.recordCheck(check(5000, 7, 10, false)));
        ASSERT_TRUE(store.recordCheck(check(5001, 7, 10, true)));  // 10 leaves the review
        ASSERT_TRUE(store.recordCheck(check(5002, 7, 30, false)));  // only ever checked
        // Broken off: its answers were never judged and change nothing.
        ASSERT_TRUE(store.recordTest(brokenOffTest(6000, 7)));
    }
    static constexpr GroupStartArray kStarts = {1, 6, 11, 16, 21, 26, 40};
};

TEST_F(HistoryStoryTest, TalliesCountTheScoredAnswersOfOneVersion)
{
    HistoryStore store(path());
    const std::vector<QuestionTally> tallies = store.questionTallies(7);
    ASSERT_EQ(tallies.size(), 21u);  // questions 1..20 from the tests, 30 from a check
    EXPECT_EQ(tallies[0], (QuestionTally {1, 2, 0, 0, 0, false}));
    EXPECT_EQ(tallies[1], (QuestionTally {2, 2, 1, 1, 0, false}));
    EXPECT_EQ(tallies[2], (QuestionTally {3, 2, 2, 0, 0, true}));
    EXPECT_EQ(tallies[3], (QuestionTally {4, 2, 1, 0, 0, false}));
    EXPECT_EQ(tallies[9], (QuestionTally {10, 2, 1, 2, 1, false}));
    EXPECT_EQ(tallies[20], (QuestionTally {30, 0, 0, 1, 1, true}));

    const std::vector<QuestionTally> old = store.questionTallies(6);
    ASSERT_EQ(old.size(), 21u);
    EXPECT_EQ(old[20], (QuestionTally {40, 0, 0, 1, 1, true}));
    EXPECT_TRUE(store.questionTallies(8).empty());
}

TEST_F(HistoryStoryTest, ReviewHoldsWhatWasAnsweredWrongAndNotRightSince)
{
    HistoryStore store(path());
    EXPECT_EQ(store.reviewQuestions(7), (std::vector<int> {3, 11, 12, 13, 30}));
    EXPECT_EQ(store.reviewQuestions(6), (std::vector<int> {5, 6, 7, 8, 40}));

    // A right check takes a question out; a wrong one brings it back.
    ASSERT_TRUE(store.recordCheck(check(7000, 7, 11, true)));
    ASSERT_TRUE(store.recordCheck(check(7001, 7, 1, false)));
    EXPECT_EQ(store.reviewQuestions(7), (std::vector<int> {1, 3, 12, 13, 30}));
    // A right answer in a test counts as much as a right check.
    ASSERT_TRUE(store.recordTest(scoredTest(8000, 7, {})));
    EXPECT_EQ(store.reviewQuestions(7), (std::vector<int> {30}));
}

TEST_F(HistoryStoryTest, OverviewHoldsEverythingTheResultsWindowShows)
{
    HistoryStore store(path());
    const ResultsOverview o = store.resultsOverview(7, kStarts);

    ASSERT_EQ(o.tests.size(), 4u);  // every version, broken off included
    EXPECT_EQ(o.tests.front().started, at(6000));
    EXPECT_EQ(o.tests.back().started, at(100));

    EXPECT_EQ(o.errorsOverTime, (std::vector<ErrorPoint> {{at(1000), 3}, {at(4000), 5}}));

    // Two scored tests over questions 1..20: ten answers in each of the first four groups.
    const struct {
        int answered;
        int wrong;
    } groups[] = {{10, 4}, {10, 1}, {10, 3}, {10, 0}, {0, 0}, {0, 0}};
    for (int k = 0; k < kGroupCount; ++k) {
        EXPECT_EQ(o.groupErrorRates[static_cast<size_t>(k)].answered, groups[k].answered) << k;
        EXPECT_EQ(o.groupErrorRates[static_cast<size_t>(k)].wrong, groups[k].wrong) << k;
    }

    std::vector<int> mostWrong;
    for (const QuestionTally& t : o.mostOftenWrong)
        mostWrong.push_back(t.question);
    EXPECT_EQ(mostWrong, (std::vector<int> {3, 10, 2, 4, 11, 12, 13, 30}));

    EXPECT_EQ(o.reviewQuestions, (std::vector<int> {3, 11, 12, 13, 30}));
}

TEST_F(HistoryStoryTest, ClearingForgetsEverythingAndRecordingGoesOn)
{
    HistoryStore store(path());
    ASSERT_TRUE(store.clear());
    EXPECT_TRUE(store.tests().empty());
    EXPECT_TRUE(store.questionTallies(7).empty());
    EXPECT_TRUE(store.questionTallies(6).empty());
    OtherConnection other(path());
    EXPECT_EQ(other.scalar("SELECT count(*) FROM answers"), 0);

    ASSERT_TRUE(store.recordCheck(check(9000, 7, 5, false)));
    EXPECT_EQ(store.reviewQuestions(7), (std::vector<int> {5}));
    EXPECT_EQ(store.takeFailure(), std::nullopt);
}

TEST_F(HistoryStoreTest, ReadingCreatesNothingAndTheFirstRecordMakesAPrivateFolder)
{
    HistoryStore store(path());
    EXPECT_TRUE(store.tests().empty());
    EXPECT_EQ(store.latestTest(), std::nullopt);
    EXPECT_TRUE(store.reviewQuestions(7).empty());
    EXPECT_TRUE(store.resultsOverview(7, {1, 2, 3, 4, 5, 6, 7}).tests.empty());
    EXPECT_TRUE(store.clear());
    EXPECT_FALSE(QFileInfo::exists(m_root.path() + QStringLiteral("/share")));
    EXPECT_EQ(store.takeFailure(), std::nullopt);

    ASSERT_TRUE(store.recordCheck(check(1, 7, 1, true)));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dataDir()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(path()));
}

TEST_F(HistoryStoreTest, AnEmptyFileBecomesAHistory)
{
    // What a crash right after creating the file leaves behind.
    test::writeFile(path(), QByteArray());
    HistoryStore store(path());
    EXPECT_TRUE(store.recordTest(scoredTest(1, 7, {})));
    EXPECT_EQ(store.tests().size(), 1u);
}

// Each unusable file gives one failure, leaves the file exactly as it was, and
// leaves a store that records nothing and finds nothing.
TEST_F(HistoryStoreTest, UnusableFilesAreReportedOnceAndLeftAlone)
{
    const auto sqliteFile = [](const char* sql) {
        return [sql](const QString& file) {
            OtherConnection other(file);
            ASSERT_EQ(other.exec(sql), SQLITE_OK);
        };
    };
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        HistoryProblem problem;
    } cases[] = {
        {"a text file",
         [](const QString& file) { test::writeFile(file, QByteArray("[config]\ndb_ver=7\n").repeated(200)); },
         HistoryProblem::Damaged},
        {"another program's database", sqliteFile("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')"),
         HistoryProblem::Damaged},
        {"a later program's history",
         sqliteFile("CREATE TABLE tests (id INTEGER PRIMARY KEY); PRAGMA user_version = 99"),
         HistoryProblem::NewerVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
        c.make(path());
        const QByteArray before = test::readFile(path());

        HistoryStore store(path());
        EXPECT_TRUE(store.tests().empty());
        expectFailure(store, c.problem);

        EXPECT_FALSE(store.recordTest(scoredTest(1, 7, {})));
        EXPECT_FALSE(store.recordCheck(check(1, 7, 1, true)));
        EXPECT_FALSE(store.clear());
        EXPECT_TRUE(store.reviewQuestions(7).empty());
        EXPECT_EQ(store.takeFailure(), std::nullopt);  // no second warning for the calls after

        EXPECT_EQ(test::readFile(path()), before);
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files), QStringList {kHistoryFileName});
    }
}

// A value the program never writes is damage, found by whichever read meets it:
// one failure, nothing of the history shown, the file as it was. The largest and
// smallest values the program does write read as they are.
TEST_F(HistoryStoreTest, ValuesTheProgramNeverWritesAreDamage)
{
    const struct {
        const char* name;
        const char* sql;
        bool damaged;
    } cases[] = {
        {"errors beyond the questions of a test", "UPDATE tests SET errors = 1000000000", true},
        {"negative errors", "UPDATE tests SET errors = -1", true},
        {"errors as text", "UPDATE tests SET errors = 'dwa'", true},
        {"errors as a fraction", "UPDATE tests SET errors = 2.5", true},
        {"time beyond the test's 30 minutes", "UPDATE tests SET seconds_used = 1801", true},
        {"negative time", "UPDATE tests SET seconds_used = -5", true},
        {"a start after the year 9999", "UPDATE tests SET started = 253402300800", true},
        {"a start before 1970", "UPDATE tests SET started = -1", true},
        {"a version beyond int", "UPDATE tests SET database_version = 4294967303", true},
        {"an unknown outcome", "UPDATE tests SET outcome = 7", true},
        {"passed with ten errors", "UPDATE tests SET errors = 10", true},
        {"failed without errors", "UPDATE tests SET outcome = 1", true},
        {"broken off with errors", "UPDATE tests SET outcome = 2", true},
        {"scored without errors", "UPDATE tests SET errors = NULL", true},
        {"a negative tally", "UPDATE question_tallies SET test_answers = -1 WHERE question = 1", true},
        {"a tally beyond int", "UPDATE question_tallies SET checks = 3000000000 WHERE question = 1", true},
        {"more wrong than answered", "UPDATE question_tallies SET test_wrong = 2 WHERE question = 1", true},
        {"more wrong checks than checks", "UPDATE question_tallies SET checks_wrong = 2 WHERE question = 30", true},
        {"a tally of nothing", "UPDATE question_tallies SET checks = 0, checks_wrong = 0 WHERE question = 30", true},
        {"last_wrong neither 0 nor 1", "UPDATE question_tallies SET last_wrong = 5 WHERE question = 1", true},
        {"question 0 in a tally", "UPDATE question_tallies SET question = 0 WHERE question = 1", true},
        {"an unknown verdict", "UPDATE answers SET verdict = 3 WHERE position = 1", true},
        {"a position beyond 20", "UPDATE answers SET position = 21 WHERE position = 20", true},
        {"question 0 in a test", "UPDATE answers SET question = 0 WHERE position = 1", true},
        {"the limits the program writes",
         "UPDATE tests SET errors = 20, outcome = 1, seconds_used = 1800, started = 253402300799,"
         " database_version = -2147483648;"
         "UPDATE question_tallies SET database_version = -2147483648, test_answers = 2147483647,"
         " test_wrong = 2147483647 WHERE question = 1;"
         "UPDATE question_tallies SET database_version = -2147483648",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataDir()).removeRecursively();
        {
            HistoryStore store(path());
            ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, {2})));
            ASSERT_TRUE(store.recordCheck(check(2000, 7, 30, true)));
        }
        {
            OtherConnection other(path());
            ASSERT_EQ(other.exec(c.sql), SQLITE_OK);
            ASSERT_EQ(other.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        }
        const QByteArray before = test::readFile(path());
        const int version = c.damaged ? 7 : INT_MIN;

        HistoryStore store(path());
        const std::vector<TestEntry> tests = store.tests();
        const std::optional<TestEntry> latest = store.latestTest();
        const std::vector<QuestionTally> tallies = store.questionTallies(version);
        const std::vector<TestPositionRecord> positions = store.testPositions(tests.empty() ? 1 : tests[0].id);
        if (c.damaged) {
            EXPECT_TRUE(tests.empty() || !latest || tallies.empty() || positions.empty());
            expectFailure(store, HistoryProblem::Damaged);
            EXPECT_TRUE(store.tests().empty());
            EXPECT_TRUE(store.questionTallies(version).empty());
        } else {
            EXPECT_EQ(store.takeFailure(), std::nullopt);
            ASSERT_EQ(tests.size(), 1u);
            EXPECT_EQ(tests[0].errors, 20);
            EXPECT_EQ(tests[0].secondsUsed, 1800);
            EXPECT_EQ(tests[0].started, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
            ASSERT_EQ(tallies.size(), 21u);
            EXPECT_EQ(tallies[0].wrong(), INT_MAX);
            EXPECT_EQ(positions.size(), 20u);
        }
        EXPECT_EQ(test::readFile(path()), before);
    }
}

TEST_F(HistoryStoreTest, AFileHeldByAnotherProgramTurnsTheHistoryOffAndStaysWhole)
{
    {
        HistoryStore first(path());
        ASSERT_TRUE(first.recordTest(scoredTest(1, 7, {2})));
    }
    HistoryOptions quick;
    quick.busyTimeoutMs = 10;

    {
        // The other program is in the middle of writing.
        OtherConnection other(path());
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        HistoryStore store(path(), quick);
        EXPECT_FALSE(store.recordTest(scoredTest(2, 7, {})));
        expectFailure(store, HistoryProblem::Locked);
        ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
        // Off for the rest of the run, even once the file is free again.
        EXPECT_FALSE(store.recordCheck(check(3, 7, 1, true)));
        EXPECT_TRUE(store.tests().empty());
    }
    {
        // The other program keeps the file to itself: not even reading works.
        OtherConnection other(path());
        ASSERT_EQ(other.exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT"), SQLITE_OK);
        HistoryStore store(path(), quick);
        EXPECT_TRUE(store.tests().empty());
        expectFailure(store, HistoryProblem::Locked);
    }

    HistoryStore after(path());
    ASSERT_EQ(after.tests().size(), 1u);
    EXPECT_EQ(after.reviewQuestions(7), (std::vector<int> {2}));
}

TEST_F(HistoryStoreTest, AFolderThatCannotBeMadeTurnsTheHistoryOff)
{
    // A file stands where the folder should be.
    test::writeFile(m_root.path() + QStringLiteral("/share"), QByteArray("x"));
    HistoryStore store(path());
    EXPECT_TRUE(store.tests().empty());
    EXPECT_EQ(store.takeFailure(), std::nullopt);  // reading alone fails nothing
    EXPECT_FALSE(store.recordTest(scoredTest(1, 7, {})));
    expectFailure(store, HistoryProblem::Unwritable);
}

TEST_F(HistoryStoreTest, WriteProtectedFolderOrFileTurnsTheHistoryOff)
{
    const QByteArray dir = QFile::encodeName(dataDir());
    const QByteArray file = QFile::encodeName(path());
    const qm::test::FileModesBind modes;
    ASSERT_TRUE(modes.isBound());

    // The folder exists but takes no new file.
    QDir().mkpath(dataDir());
    ASSERT_EQ(::chmod(dir.constData(), 0500), 0);
    {
        HistoryStore store(path());
        EXPECT_FALSE(store.recordTest(scoredTest(1, 7, {})));
        expectFailure(store, HistoryProblem::Unwritable);
    }
    ASSERT_EQ(::chmod(dir.constData(), 0700), 0);

    // The file exists but is write-protected.
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.recordTest(scoredTest(1, 7, {})));
    }
    ASSERT_EQ(::chmod(file.constData(), 0400), 0);
    HistoryStore store(path());
    EXPECT_FALSE(store.recordTest(scoredTest(2, 7, {})));
    expectFailure(store, HistoryProblem::Unwritable);
}

// Whichever write of the transaction finds the disk full, the test is either
// recorded whole or not at all, and the earlier history stays readable.
TEST_F(HistoryStoreTest, AFullDiskMidTestRollsTheTestBackAndKeepsTheHistory)
{
    test::FullDiskVfs vfs;
    HistoryOptions options;
    options.vfs = test::FullDiskVfs::kName;
    {
        HistoryStore store(path(), options);
        ASSERT_TRUE(store.recordTest(scoredTest(1, 7, {1})));
        ASSERT_TRUE(store.recordTest(scoredTest(2, 7, {2})));
    }
    const QString baseline = m_root.filePath(QStringLiteral("baseline.db"));
    ASSERT_TRUE(QFile::copy(path(), baseline));

    int failures = 0;
    bool recorded = false;
    for (long long budget = 0; !recorded && budget < 1'000'000; budget += 1024) {
        SCOPED_TRACE(budget);
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path() + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(baseline, path()));
        {
            HistoryStore store(path(), options);
            ASSERT_EQ(store.tests().size(), 2u);  // opened while there is room
            vfs.setWriteBudget(budget);
            recorded = store.recordTest(scoredTest(3, 7, {3}));
            vfs.setWriteBudget(std::nullopt);
            if (!recorded) {
                ++failures;
                expectFailure(store, HistoryProblem::DiskFull);
            }
        }
        OtherConnection check(path());
        EXPECT_EQ(check.scalar("SELECT count(*) FROM tests"), recorded ? 3 : 2);
        EXPECT_EQ(check.scalar("SELECT count(*) FROM answers"), recorded ? 60 : 40);
        EXPECT_EQ(check.scalar("SELECT sum(test_answers) FROM question_tallies"), recorded ? 60 : 40);
        EXPECT_EQ(check.scalar("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"), 0);
    }
    EXPECT_TRUE(recorded);
    EXPECT_GT(failures, 1);  // the disk filled up at more than one point of the commit
    EXPECT_GT(vfs.refusedWrites(), 0);
}

// A link planted at the file's name, whether it leads to a history elsewhere or to
// nothing yet, is refused with the warning: nothing is read or written at either end.
TEST_F(HistoryStoreTest, ALinkInPlaceOfTheFileIsRefused)
{
    const QString elsewhere = m_root.filePath(QStringLiteral("gdzie indziej/"));
    const QString target = elsewhere + QStringLiteral("cel.db");
    for (bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "to a history" : "to nothing");
        QDir(dataDir()).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(dataDir());
        QDir().mkpath(elsewhere);
        if (targetExists) {
            HistoryStore other(target);
            ASSERT_TRUE(other.recordTest(scoredTest(1, 7, {})));
        }
        const QStringList targetFiles = QDir(elsewhere).entryList(QDir::Files);
        const QByteArray targetBytes = targetExists ? test::readFile(target) : QByteArray();
        ASSERT_TRUE(QFile::link(target, path()));

        HistoryStore store(path());
        EXPECT_TRUE(store.tests().empty());
        expectFailure(store, HistoryProblem::Link);
        EXPECT_FALSE(store.recordTest(scoredTest(2, 7, {})));

        EXPECT_TRUE(QFileInfo(path()).isSymLink());
        EXPECT_EQ(QDir(dataDir()).entryList(QDir::Files | QDir::System), QStringList {kHistoryFileName});
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), targetFiles);
        if (targetExists) {
            EXPECT_EQ(test::readFile(target), targetBytes);
        }
    }
}

// Links among the folders above the file are the user's own arrangement (a home
// folder on another disk): the history works through them.
TEST_F(HistoryStoreTest, ALinkedDataFolderIsUsed)
{
    const QString real = m_root.filePath(QStringLiteral("dysk/quizmaro"));
    QDir().mkpath(real);
    QDir().mkpath(m_root.filePath(QStringLiteral("share")));
    ASSERT_TRUE(QFile::link(real, m_root.filePath(QStringLiteral("share/quizmaro"))));
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.recordTest(scoredTest(1, 7, {})));
        EXPECT_EQ(store.tests().size(), 1u);
        EXPECT_EQ(store.takeFailure(), std::nullopt);
    }
    EXPECT_TRUE(QFileInfo(real + QLatin1Char('/') + kHistoryFileName).isFile());
}

TEST_F(HistoryStoreTest, AFolderInPlaceOfTheFileIsToldAsSuch)
{
    QDir().mkpath(path());
    HistoryStore store(path());
    EXPECT_FALSE(store.recordTest(scoredTest(1, 7, {})));
    expectFailure(store, HistoryProblem::Folder);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_TRUE(QDir(path()).isEmpty());
}

// A history of 40 tests whose first page of answers is damaged: a page that neither
// the results window's reads nor the next record touch. `journalMode` is the one the
// file is left in: WAL, as the program leaves it, or another program's choice.
QByteArray historyWithDamagedAnswers(const QString& path, const char* journalMode)
{
    {
        HistoryStore store(path);
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(store.recordTest(scoredTest(1000 + i, 7, {2})));
    }
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        OtherConnection other(path);
        EXPECT_EQ(other.exec((QByteArray("PRAGMA journal_mode = ") + journalMode).constData()), SQLITE_OK);
        EXPECT_GE(other.scalar("SELECT count(*) FROM dbstat WHERE name = 'answers' AND pagetype = 'leaf'"), 2);
        page = other.scalar("SELECT pageno FROM dbstat WHERE name = 'answers' AND pagetype = 'leaf' ORDER BY path");
        pageSize = other.scalar("PRAGMA page_size");
    }
    EXPECT_GT(page, 1);
    QByteArray bytes = test::readFile(path);
    // The cell pointers point past the end of the page.
    bytes.replace((page - 1) * pageSize + 8, 64, QByteArray(64, '\xFF'));
    test::writeFile(path, bytes);
    return bytes;
}

// The first record of a run checks the whole file first: a damaged one gets the
// warning and no record, and stays exactly as it was.
TEST_F(HistoryStoreTest, DamageIsFoundBeforeTheFirstRecord)
{
    const QByteArray damaged = historyWithDamagedAnswers(path(), "WAL");
    HistoryStore store(path());
    EXPECT_EQ(store.tests().size(), 40u);  // no read meets the damaged page
    EXPECT_EQ(store.takeFailure(), std::nullopt);
    EXPECT_FALSE(store.recordTest(scoredTest(5000, 7, {})));
    expectFailure(store, HistoryProblem::Damaged);
    EXPECT_FALSE(store.recordCheck(check(5001, 7, 1, true)));
    EXPECT_EQ(test::readFile(path()), damaged);
}

// A file in another program's journal mode (a rollback journal, as a restored copy
// may be) is read as it is, and checked before it is switched to the write-ahead
// log: a damaged one is left exactly as it was, its header included, as the
// warning says.
TEST_F(HistoryStoreTest, DamageIsFoundBeforeTheFileIsChanged)
{
    const QByteArray damaged = historyWithDamagedAnswers(path(), "DELETE");
    ASSERT_EQ(damaged.mid(18, 2), QByteArray("\x01\x01", 2));  // the rollback journal's version bytes
    HistoryStore store(path());
    EXPECT_EQ(store.tests().size(), 40u);
    EXPECT_EQ(test::readFile(path()), damaged);
    EXPECT_FALSE(store.recordCheck(check(5001, 7, 1, true)));
    expectFailure(store, HistoryProblem::Damaged);
    EXPECT_EQ(test::readFile(path()), damaged);
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")));
}

// The program ends without any clean-up but closes the store first: the file alone,
// which is what a backup copies, then holds every record.
TEST_F(HistoryStoreTest, TheFileAloneHoldsEverythingOnceClosed)
{
    HistoryStore store(path());
    ASSERT_TRUE(store.recordTest(scoredTest(1, 7, {2})));
    ASSERT_TRUE(store.recordCheck(check(2, 7, 5, false)));
    store.close();
    const QString copy = m_root.filePath(QStringLiteral("kopia.db"));
    ASSERT_TRUE(QFile::copy(path(), copy));
    OtherConnection backup(copy);
    EXPECT_EQ(backup.scalar("SELECT count(*) FROM tests"), 1);
    EXPECT_EQ(backup.scalar("SELECT count(*) FROM answers"), 21);
    // The store opens the file again at its next use.
    EXPECT_EQ(store.tests().size(), 1u);
    EXPECT_EQ(store.takeFailure(), std::nullopt);
}

// Clearing gives the room back at once, not at the next clean close: an empty file
// of a few pages and an empty log.
TEST_F(HistoryStoreTest, ClearingShrinksTheFileAndTheLog)
{
    HistoryStore store(path());
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(store.recordTest(scoredTest(i, 7, {1, 2})));
    const auto sizeOf = [](const QString& file) { return QFileInfo(file).size(); };
    const QString log = path() + QStringLiteral("-wal");
    const qint64 full = sizeOf(path()) + sizeOf(log);
    ASSERT_GT(full, 500'000);

    ASSERT_TRUE(store.clear());
    EXPECT_EQ(sizeOf(log), 0);
    EXPECT_LE(sizeOf(path()), 8 * 4096);
    EXPECT_TRUE(store.tests().empty());
}

TEST(HistoryWarning, NamesTheFileAndTheReason)
{
    const struct {
        HistoryProblem problem;
        const char* reason;
    } cases[] = {
        {HistoryProblem::Damaged, "plik jest uszkodzony albo nie jest plikiem historii wyników."},
        {HistoryProblem::Locked, "plik jest zablokowany przez inny program."},
        {HistoryProblem::Unwritable, "brak uprawnień do zapisu pliku lub katalogu, w którym się znajduje."},
        {HistoryProblem::DiskFull, "brak miejsca na dysku."},
        {HistoryProblem::NewerVersion, "plik został zapisany przez nowszą wersję programu."},
        {HistoryProblem::Folder, "w miejscu pliku historii jest katalog o tej samej nazwie, a nie plik."},
        {HistoryProblem::Link,
         "w miejscu pliku historii jest dowiązanie symboliczne; historia wyników może być "
         "tylko zwykłym plikiem w swoim katalogu."},
        {HistoryProblem::Other, "nieoczekiwany błąd (disk I/O error)."},
    };
    for (const auto& c : cases) {
        const QString text =
            historyWarningText({c.problem, QStringLiteral("/home/ala/historia.db"), QStringLiteral("disk I/O error")});
        EXPECT_TRUE(text.startsWith(QStringLiteral("Nie można korzystać z historii wyników.\n\n"
                                                   "Plik: /home/ala/historia.db\nPrzyczyna: ")
                                    + QString::fromUtf8(c.reason) + QStringLiteral("\n\n")))
            << text.toStdString();
    }
}

}  // namespace
