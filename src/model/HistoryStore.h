#pragma once

#include "base/QuestionDatabase.h"
#include "model/History.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace qm {

// The history file in the user's data folder (Settings::userDataDir).
inline const QString kHistoryFileName = QStringLiteral("historia.db");

// Why the history could not be used. The program then runs without it.
enum class HistoryProblem {
    Damaged,  // not a database, a database of some other program, a corrupted one, or
              // one holding a value the program never writes (errors beyond 20, ...)
    Locked,  // another process holds the file
    Unwritable,  // the folder or the file cannot be created or written
    DiskFull,  // a write ran out of space; the interrupted record was rolled back
    NewerVersion,  // written by a later version of the program; left as it is
    Folder,  // a folder stands where the file should be
    Link,  // a symbolic link stands where the file should be; never followed
    Other,
};

struct HistoryFailure {
    HistoryProblem problem = HistoryProblem::Other;
    QString path;
    QString detail;  // SQLite's or the system's own words, for an error report
};

// The one warning about a history that cannot be used.
QString historyWarningText(const HistoryFailure& failure);

struct HistoryOptions {
    // How long a write waits for another process that holds the file. Short: the
    // user is waiting for the test window to close, and a history is not worth more.
    int busyTimeoutMs = 250;
    // SQLite's file-system layer by name; empty for the default one. Tests use a
    // layer that runs out of space on demand.
    QByteArray vfs;
};

// The results history of one user: an SQLite file that remembers every test that
// ended and every answer check in the learning window, and answers the questions
// of the results window and of the review.
//
// The file is opened on first use, so the start-up does not wait for it; reading
// a history that does not exist yet creates nothing, neither the file nor its
// folder. The first failure (see HistoryProblem) closes the file and turns the
// store into one that records nothing and finds nothing; takeFailure hands the
// failure out once, for the one warning. Each test is written in one transaction,
// so a failure never leaves half a test behind.
//
// Only a plain file at the given name is used: a link there is refused, never
// followed. Rows are checked as they are read; the whole file is checked once per
// run before anything in it changes (the first record, or a file that must change
// to be read). Records go to SQLite's write-ahead log; close() puts them into the
// file itself, before the process ends.
//
// One thread only, like the windows that use it.
class HistoryStore {
public:
    explicit HistoryStore(QString filePath, HistoryOptions options = {});
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    QString filePath() const { return m_path; }

    // The database in use, told once at the start-up: its version and each question's
    // questionFingerprint. With it, what the store says per question about that version
    // (tallies, review, most often wrong) pairs answers with questions by content, so
    // an update that renumbers a question keeps its history and one that changes its
    // texts or key starts it afresh; and the answers recorded before answers carried
    // the fingerprint are paired, once, with this version's questions.
    void setQuestions(const QuestionBank& bank);
    void setQuestions(int databaseVersion, std::vector<std::pair<int, QByteArray>> fingerprints);

    bool recordTest(const TestRecord& test);
    bool recordCheck(const CheckRecord& check);
    // Forgets every test and check ("Wyczyść historię"). True also when there was
    // nothing to forget.
    bool clear();

    // Every recorded test, newest first (by start time), of every database version.
    std::vector<TestEntry> tests();
    // The test recorded last, whatever its start time; nullopt before the first.
    // What the main window's last-test lines show after a restart.
    std::optional<TestEntry> latestTest();
    // The positions 1..20 of one test, in order; empty for an unknown test.
    std::vector<TestPositionRecord> testPositions(qint64 testId);
    // Per question, in question order, the scored answers under one database version.
    // For the version told by setQuestions: every scored answer ever given to a
    // question of the same content, under whatever number and version; for any other
    // version the answers recorded under it by number.
    std::vector<QuestionTally> questionTallies(int databaseVersion);
    // How many questions of the database told by setQuestions have at least one
    // scored answer (test or check) in the history; 0 before setQuestions.
    int questionsWithHistory();
    // The review of one's own mistakes under one database version (reviewQuestions in History.h).
    std::vector<int> reviewQuestions(int databaseVersion);
    // The results window's contents: all tests, and the chart, the group rates and
    // the most-often-wrong list over the given database version.
    ResultsOverview resultsOverview(int databaseVersion, const GroupStartArray& groupStarts);

    // Every scored answer to a question of the database told by setQuestions (paired
    // by content, as the tallies are), in the order they were recorded: the order the
    // user gave them (a test's answers as it ended), whatever the clock said; empty
    // before setQuestions.
    std::vector<ScoredAnswer> scoredAnswers();
    // The learning plan's settings; the defaults until some are saved.
    StudySettings studySettings();
    bool setStudySettings(const StudySettings& settings);

    // Writes everything from the log into the file and closes it; the next use opens
    // it again. To be called before the process ends: the program ends without any
    // clean-up, and the file alone, without its log, would lack the latest records.
    void close();

    // True once a failure has turned the store off for the rest of the run.
    bool isDisabled() const { return m_state == State::Disabled; }
    // The failure that turned the store off, the first time it is asked for;
    // nullopt afterwards and while the store works.
    std::optional<HistoryFailure> takeFailure();

private:
    enum class State {
        Closed,
        Open,
        Disabled
    };
    bool open(bool create);
    // Checks the whole file, puts it into write-ahead logging and brings its layout
    // up to date, once per run: before the first change of any kind.
    bool prepareForWriting();
    bool migrate();
    // open, and the answers of before the fingerprints paired with the questions in
    // use, if that is still to be done and the questions are known.
    bool use(bool create);
    bool fillFingerprints();
    // The tallies by content, under the numbers of the questions in use.
    std::vector<QuestionTally> talliesOfQuestionsInUse();
    // The log into the file, and the log emptied.
    void checkpoint();
    // Turn the store off for the rest of the run, keeping the first failure; always false.
    bool fail(HistoryProblem problem, const QString& detail);
    bool failFromDatabase();
    bool exec(const char* sql);
    std::optional<qint64> scalar(const char* sql);
    std::optional<QByteArray> text(const char* sql);
    // Every row of a query with at most one parameter, each read by `read`; nothing
    // when the query fails, which turns the store off.
    template <class Read>
    auto selectAll(const char* sql, std::optional<qint64> parameter, Read read);

    QString m_path;
    HistoryOptions m_options;
    sqlite3* m_db = nullptr;
    State m_state = State::Closed;
    bool m_prepared = false;
    std::optional<int> m_questionsVersion;  // setQuestions
    std::vector<std::pair<int, QByteArray>> m_fingerprints;  // by question number
    bool m_fillChecked = false;
    std::optional<HistoryFailure> m_failure;
    bool m_failureTaken = false;
};

}  // namespace qm
