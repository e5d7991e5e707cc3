// A question keeps its history across database versions by its content: the
// fingerprint that every answer carries, and the fill of the answers recorded
// before answers carried it.
#include "model/HistoryStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace qm;

namespace {

// A stand-in for questionFingerprint: one 32-byte identity per content.
QByteArray content(const char* text)
{
    return QCryptographicHash::hash(QByteArray(text), QCryptographicHash::Sha256);
}

// The questions of a database version: number -> content.
using Questions = std::map<int, const char*>;

void tell(HistoryStore& store, int version, const Questions& questions)
{
    std::vector<std::pair<int, QByteArray>> fingerprints;
    for (const auto& [number, text] : questions)
        fingerprints.emplace_back(number, content(text));
    store.setQuestions(version, std::move(fingerprints));
}

CheckRecord check(qint64 time, int version, int question, const char* text, bool right)
{
    return {QDateTime::fromSecsSinceEpoch(time), version, question, right, content(text)};
}

// A scored test over questions 1..20 of `questions` (content "q<n>" for those not
// listed); `wrong` lists the numbers answered wrong.
TestRecord scoredTest(qint64 start, int version, const Questions& questions, std::vector<int> wrong)
{
    TestRecord r;
    r.started = QDateTime::fromSecsSinceEpoch(start);
    r.secondsUsed = 600;
    r.databaseVersion = version;
    r.errors = static_cast<int>(wrong.size());
    r.outcome = *r.errors <= kAllowedErrors ? TestOutcome::Passed : TestOutcome::Failed;
    for (int p = 1; p <= kTestLength; ++p) {
        TestPositionRecord& position = r.positions[static_cast<size_t>(p)];
        position.question = p;
        const bool right = std::find(wrong.begin(), wrong.end(), p) == wrong.end();
        position.right = right;
        position.given = right ? QStringLiteral("a") : QStringLiteral("b");
        position.expected = QStringLiteral("a");
        const auto it = questions.find(p);
        position.fingerprint = it != questions.end() ? content(it->second) : content(("q" + std::to_string(p)).c_str());
    }
    return r;
}

class Sql {
public:
    explicit Sql(const QString& path)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
    }
    ~Sql() { sqlite3_close(m_db); }
    void exec(const char* sql) { EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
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

// A history as the release before fingerprints wrote it: checks of version 7
// (question 1 wrong then right then wrong, question 2 right) and of version 6
// (question 1 wrong), with their tallies.
void writeHistoryBeforeFingerprints(const QString& path)
{
    Sql sql(path);
    sql.exec("CREATE TABLE tests (id INTEGER PRIMARY KEY, started INTEGER NOT NULL, seconds_used INTEGER NOT NULL,"
             " database_version INTEGER NOT NULL, errors INTEGER, outcome INTEGER NOT NULL);"
             "CREATE TABLE answers (id INTEGER PRIMARY KEY, test_id INTEGER REFERENCES tests (id), position INTEGER,"
             " time INTEGER NOT NULL, database_version INTEGER NOT NULL, question INTEGER NOT NULL, given TEXT,"
             " expected TEXT, verdict INTEGER);"
             "CREATE INDEX answers_by_test ON answers (test_id, position);"
             "CREATE TABLE question_tallies (database_version INTEGER NOT NULL, question INTEGER NOT NULL,"
             " test_answers INTEGER NOT NULL, test_wrong INTEGER NOT NULL, checks INTEGER NOT NULL,"
             " checks_wrong INTEGER NOT NULL, last_wrong INTEGER NOT NULL, PRIMARY KEY (database_version, question))"
             " WITHOUT ROWID;"
             "INSERT INTO answers (time, database_version, question, verdict) VALUES"
             " (100, 7, 1, 0), (200, 7, 1, 1), (300, 7, 1, 0), (400, 7, 2, 1), (500, 6, 1, 0);"
             "INSERT INTO question_tallies VALUES (7, 1, 0, 0, 3, 2, 1), (7, 2, 0, 0, 1, 0, 0), (6, 1, 0, 0, 1, 1, 1);"
             "PRAGMA user_version = 1;");
}

class HistoryIdentityTest : public ::testing::Test {
protected:
    QString path() const { return m_root.path() + QStringLiteral("/historia.db"); }
    QTemporaryDir m_root;
};

TEST_F(HistoryIdentityTest, AnUpdateKeepsTheHistoryOfEachUnchangedQuestionWhateverItsNumber)
{
    const Questions v7 = {{1, "alfa"}, {2, "beta"}, {3, "gamma"}};
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, v7, {1, 3})));
        ASSERT_TRUE(store.recordCheck(check(2000, 7, 3, "gamma", true)));
        ASSERT_TRUE(store.recordCheck(check(3000, 7, 2, "beta", false)));
    }
    const QuestionTally alfa {0, 1, 1, 0, 0, true};
    const QuestionTally beta {0, 1, 0, 1, 1, true};
    const QuestionTally gamma {0, 1, 1, 1, 0, false};
    const auto numbered = [](QuestionTally t, int number) {
        t.question = number;
        return t;
    };
    const struct {
        const char* update;
        Questions v8;
        std::vector<QuestionTally> tallies;  // of the questions numbered 1..3 and 5..7 below
        std::vector<int> review;
    } cases[] = {
        {"nothing renumbered",
         {{1, "alfa"}, {2, "beta"}, {3, "gamma"}},
         {numbered(alfa, 1), numbered(beta, 2), numbered(gamma, 3)},
         {1, 2}},
        {"renumbered",
         {{5, "gamma"}, {6, "alfa"}, {7, "beta"}},
         {numbered(gamma, 5), numbered(alfa, 6), numbered(beta, 7)},
         {6, 7}},
        // A changed text or key is another question: it starts afresh.
        {"one changed, one renumbered",
         {{1, "alfa, poprawiona"}, {2, "gamma"}, {3, "beta"}},
         {numbered(gamma, 2), numbered(beta, 3)},
         {3}},
    };
    for (const auto& c : cases) {
        HistoryStore store(path());
        tell(store, 8, c.v8);
        const std::vector<QuestionTally> tallies = store.questionTallies(8);
        std::vector<QuestionTally> ofTheQuestions;
        for (const QuestionTally& t : tallies) {
            if (c.v8.count(t.question))
                ofTheQuestions.push_back(t);
        }
        EXPECT_EQ(ofTheQuestions, c.tallies) << c.update;
        EXPECT_EQ(store.reviewQuestions(8), c.review) << c.update;
        EXPECT_EQ(store.questionsWithHistory(), static_cast<int>(c.tallies.size())) << c.update;
        // The version recorded under is still there by number, as recorded.
        EXPECT_EQ(store.questionTallies(7).size(), 20u) << c.update;
        EXPECT_EQ(store.takeFailure(), std::nullopt) << c.update;
    }
}

TEST_F(HistoryIdentityTest, WithNothingRenumberedTheTalliesAreThoseByNumber)
{
    const Questions v7;  // the default contents "q<n>": every question its own
    {
        HistoryStore store(path());
        ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, v7, {1, 4, 9})));
        ASSERT_TRUE(store.recordTest(scoredTest(2000, 7, v7, {4, 5})));
        ASSERT_TRUE(store.recordCheck(check(3000, 7, 9, "q9", true)));
    }
    HistoryStore byNumber(path());
    const std::vector<QuestionTally> expected = byNumber.questionTallies(7);
    const ResultsOverview expectedOverview = byNumber.resultsOverview(7, {1, 4, 8, 12, 15, 18, 20});

    HistoryStore byContent(path());
    std::vector<std::pair<int, QByteArray>> fingerprints;
    for (int n = 1; n <= 20; ++n)
        fingerprints.emplace_back(n, content(("q" + std::to_string(n)).c_str()));
    byContent.setQuestions(7, fingerprints);
    EXPECT_EQ(byContent.questionTallies(7), expected);
    const ResultsOverview overview = byContent.resultsOverview(7, {1, 4, 8, 12, 15, 18, 20});
    EXPECT_EQ(overview.mostOftenWrong, expectedOverview.mostOftenWrong);
    EXPECT_EQ(overview.reviewQuestions, expectedOverview.reviewQuestions);
    for (size_t k = 0; k < overview.groupErrorRates.size(); ++k) {
        EXPECT_EQ(overview.groupErrorRates[k].answered, expectedOverview.groupErrorRates[k].answered) << k;
        EXPECT_EQ(overview.groupErrorRates[k].wrong, expectedOverview.groupErrorRates[k].wrong) << k;
    }
    EXPECT_EQ(byContent.questionsWithHistory(), 20);
    EXPECT_EQ(overview.questionsWithHistory, 20);
    EXPECT_EQ(overview.questionCount, 20);
    // Not told which questions are in use: no such figures.
    EXPECT_EQ(expectedOverview.questionCount, 0);
}

TEST_F(HistoryIdentityTest, TheMigrationFillsTheAnswersOfTheVersionInUseOnly)
{
    writeHistoryBeforeFingerprints(path());
    {
        HistoryStore store(path());
        tell(store, 7, {{1, "alfa"}, {2, "beta"}, {3, "gamma"}});
        EXPECT_EQ(store.questionTallies(7),
                  (std::vector<QuestionTally> {{1, 0, 0, 3, 2, true}, {2, 0, 0, 1, 0, false}}));
        EXPECT_EQ(store.questionsWithHistory(), 2);
        // Version 6 is read by number, as it was recorded.
        EXPECT_EQ(store.questionTallies(6), (std::vector<QuestionTally> {{1, 0, 0, 1, 1, true}}));
        EXPECT_EQ(store.takeFailure(), std::nullopt);
    }
    Sql sql(path());
    EXPECT_EQ(sql.scalar("PRAGMA user_version"), 3);
    EXPECT_EQ(sql.scalar("SELECT count(*) FROM answers WHERE database_version = 7 AND length(fingerprint) = 32"), 4);
    // Version 6's questions cannot be told any more.
    EXPECT_EQ(sql.scalar("SELECT count(*) FROM answers WHERE database_version = 6 AND fingerprint IS NULL"), 1);
    EXPECT_EQ(sql.scalar("SELECT count(*) FROM fingerprint_fill"), 0);

    // The next update renumbers question 1: its history goes along, without version 6's answer.
    HistoryStore store(path());
    tell(store, 8, {{3, "alfa"}});
    EXPECT_EQ(store.questionTallies(8), (std::vector<QuestionTally> {{3, 0, 0, 3, 2, true}}));
}

TEST_F(HistoryIdentityTest, AFillCutShortByTheEndOfARunIsFinishedAtTheNextStart)
{
    writeHistoryBeforeFingerprints(path());
    {
        // A run that ends before the store learns the questions: the layout is new,
        // the old answers are not paired yet, new ones carry their fingerprint.
        HistoryStore store(path());
        ASSERT_TRUE(store.recordCheck(check(600, 7, 1, "alfa", true)));
        store.close();
    }
    {
        Sql sql(path());
        EXPECT_EQ(sql.scalar("PRAGMA user_version"), 3);
        EXPECT_EQ(sql.scalar("SELECT count(*) FROM fingerprint_fill"), 1);
        EXPECT_EQ(sql.scalar("SELECT count(*) FROM answers WHERE fingerprint IS NULL"), 5);
    }
    HistoryStore store(path());
    tell(store, 7, {{1, "alfa"}, {2, "beta"}});
    // The old answers and the new one together; the latest, right, takes 1 out of the review.
    EXPECT_EQ(store.questionTallies(7), (std::vector<QuestionTally> {{1, 0, 0, 4, 2, false}, {2, 0, 0, 1, 0, false}}));
    EXPECT_TRUE(store.reviewQuestions(7).empty());
    EXPECT_EQ(store.takeFailure(), std::nullopt);
    store.close();
    Sql sql(path());
    EXPECT_EQ(sql.scalar("SELECT count(*) FROM fingerprint_fill"), 0);
    EXPECT_EQ(sql.scalar("SELECT count(*) FROM answers WHERE fingerprint IS NULL"), 1);  // version 6's
}

TEST_F(HistoryIdentityTest, CountsOnlyQuestionsWithAScoredAnswer)
{
    HistoryStore store(path());
    EXPECT_EQ(store.questionsWithHistory(), 0);  // the questions are not known yet
    TestRecord brokenOff = scoredTest(1000, 7, {}, {});
    brokenOff.outcome = TestOutcome::BrokenOff;
    brokenOff.errors = std::nullopt;
    for (TestPositionRecord& position : brokenOff.positions)
        position.right = std::nullopt;
    ASSERT_TRUE(store.recordTest(brokenOff));
    ASSERT_TRUE(store.recordCheck(check(2000, 7, 1, "q1", false)));
    ASSERT_TRUE(store.recordCheck(check(3000, 7, 2, "q2", true)));
    tell(store, 7, {{1, "q1"}, {2, "q2"}, {3, "q3"}});
    EXPECT_EQ(store.questionsWithHistory(), 2);
}

TEST_F(HistoryIdentityTest, AFingerprintOfAnotherLengthIsDamage)
{
    {
        HistoryStore store(path());
        tell(store, 7, {{1, "alfa"}});  // the fill done: the tallies are read as they are
        ASSERT_TRUE(store.recordCheck(check(100, 7, 1, "alfa", false)));
        store.close();
    }
    Sql(path()).exec("UPDATE fingerprint_tallies SET fingerprint = x'0102'");
    HistoryStore store(path());
    tell(store, 7, {{1, "alfa"}});
    EXPECT_TRUE(store.questionTallies(7).empty());
    const std::optional<HistoryFailure> failure = store.takeFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->problem, HistoryProblem::Damaged);
}

}  // namespace

TEST_F(HistoryIdentityTest, ScoredAnswersComeInTimeOrderUnderTheNumbersInUseWithTheirAnswerTimes)
{
    {
        HistoryStore store(path());
        // A test ending at 1600 (600 s used: 30 s a position) with question 2 wrong.
        ASSERT_TRUE(store.recordTest(scoredTest(1000, 7, {{1, "alfa"}, {2, "beta"}}, {2})));
        // Checks: one sitting (40 s, then 25 s apart), then one after a long pause.
        ASSERT_TRUE(store.recordCheck(check(2000, 7, 1, "alfa", true)));
        ASSERT_TRUE(store.recordCheck(check(2040, 7, 2, "beta", false)));
        ASSERT_TRUE(store.recordCheck(check(2065, 7, 5, "q5", true)));
        ASSERT_TRUE(store.recordCheck(check(9000, 7, 2, "beta", true)));
    }
    HistoryStore store(path());
    EXPECT_TRUE(store.scoredAnswers().empty()) << "before the questions in use are known";
    // An update renumbers beta to 9 and changes q5's text: its answer is another question's.
    tell(store, 8, {{1, "alfa"}, {9, "beta"}, {5, "q5, poprawione"}});
    const std::vector<ScoredAnswer> answers = store.scoredAnswers();
    struct Expected {
        int question;
        qint64 time;
        bool right;
        bool inTest;
        double seconds;
    };
    const std::vector<Expected> expected = {
        {1, 1600, true, true, 30},   {9, 1600, false, true, 30}, {1, 2000, true, false, 0},
        {9, 2040, false, false, 40}, {9, 9000, true, false, 0},
    };
    ASSERT_EQ(answers.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answers[i].question, expected[i].question) << i;
        EXPECT_EQ(answers[i].time, expected[i].time) << i;
        EXPECT_EQ(answers[i].right, expected[i].right) << i;
        EXPECT_EQ(answers[i].inTest, expected[i].inTest) << i;
        EXPECT_DOUBLE_EQ(answers[i].seconds, expected[i].seconds) << i;
    }
    EXPECT_EQ(store.takeFailure(), std::nullopt);
}

TEST_F(HistoryIdentityTest, StudySettingsAreKeptAcrossRunsAndAClearingOfTheHistory)
{
    {
        HistoryStore store(path());
        EXPECT_EQ(store.studySettings(), StudySettings {}) << "defaults before any are saved";
        ASSERT_TRUE(store.setStudySettings({85, 10, QDate(2027, 3, 1), 30}));
        ASSERT_TRUE(store.recordCheck(check(2000, 7, 1, "alfa", true)));
        ASSERT_TRUE(store.clear());
    }
    HistoryStore store(path());
    EXPECT_EQ(store.studySettings(), (StudySettings {85, 10, QDate(2027, 3, 1), 30}));
    // No exam date any more; values beyond the offered ranges are saved at the nearest end.
    ASSERT_TRUE(store.setStudySettings({150, -3, QDate(), 9999}));
    EXPECT_EQ(store.studySettings(), (StudySettings {kHighestTargetPercent, 0, QDate(), kMostMinutesPerDay}));
    EXPECT_EQ(store.takeFailure(), std::nullopt);
}

TEST_F(HistoryIdentityTest, AStudySettingTheProgramNeverWritesIsDamage)
{
    const char* const rows[] = {
        "REPLACE INTO study_settings VALUES (1, 40)",  // a target under the lowest
        "REPLACE INTO study_settings VALUES (3, 5)",  // an exam date in antiquity
        "REPLACE INTO study_settings VALUES (9, 1)",  // no such setting
        "REPLACE INTO study_settings VALUES (2, 'dużo')",
    };
    int file = 0;
    for (const char* row : rows) {
        const QString history = m_root.path() + QStringLiteral("/historia-%1.db").arg(++file);
        {
            HistoryStore store(history);
            ASSERT_TRUE(store.setStudySettings({}));
            store.close();
        }
        Sql(history).exec(row);
        HistoryStore store(history);
        EXPECT_EQ(store.studySettings(), StudySettings {}) << row;
        const std::optional<HistoryFailure> failure = store.takeFailure();
        ASSERT_TRUE(failure.has_value()) << row;
        EXPECT_EQ(failure->problem, HistoryProblem::Damaged) << row;
    }
}
