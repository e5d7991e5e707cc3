/*
 * Builds the history the benchmarks read and keeps one recorded copy to reuse. fillSampleHistory
 * records each test drawn by sampleTest, then the checks that follow it, all from one generator
 * with a fixed seed. copySampleHistory records under a temporary name, renames the file into place
 * and copies it to the path asked for.
 */
#include "SampleHistory.h"

#include "model/HistoryStore.h"
#include "model/TestRules.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace qm::bench {

QByteArray sampleFingerprint(int question)
{
    // SHA-256 of the number's decimal text: question 7 hashes "7".
    return QCryptographicHash::hash(QByteArray::number(question), QCryptographicHash::Sha256);
}

TestRecord sampleTest(std::mt19937& random, qint64 start)
{
    TestState state;
    drawTest(state, kSampleGroupStarts);
    std::bernoulli_distribution wrong(0.125);
    std::bernoulli_distribution brokenOff(0.05);
    // Drawn once per test. A broken-off test keeps its answers, but right, errors and outcome stay
    // unset.
    const bool scored = !brokenOff(random);

    TestRecord r;
    r.started = QDateTime::fromSecsSinceEpoch(start);
    r.secondsUsed = 1200;
    r.databaseVersion = kSampleVersion;
    int errors = 0;
    for (int p = 1; p <= kTestLength; ++p) {
        // Positions run from 1 to kTestLength, so index 0 is never written.
        TestPositionRecord& position = r.positions[static_cast<size_t>(p)];
        position.question = state.TestQuestions[static_cast<size_t>(p)];
        position.expected = QStringLiteral("ab");
        position.fingerprint = sampleFingerprint(position.question);
        const bool right = !wrong(random);
        position.given = right ? QStringLiteral("ab") : QStringLiteral("a");
        if (scored) {
            position.right = right;
            errors += right ? 0 : 1;
        }
    }
    if (scored) {
        r.errors = errors;
        r.outcome = isPassed(errors) ? TestOutcome::Passed : TestOutcome::Failed;
    }
    return r;
}

bool fillSampleHistory(HistoryStore& store)
{
    std::mt19937 random(2012);
    std::uniform_int_distribution<int> question(1, kSampleQuestionCount);
    std::bernoulli_distribution right(0.7);
    for (int i = 0; i < kSampleTests; ++i) {
        // One test a day: test 2 starts at 1,700,000,000 + 2 × 86,400 = 1,700,172,800.
        const qint64 start = kSampleFirstStart + qint64(i) * 86'400;
        if (!store.recordTest(sampleTest(random, start)))
            return false;
        // 20,000 / 10,000 gives two checks per test, an hour after its start and one second apart.
        for (int c = 0; c < kSampleChecks / kSampleTests; ++c) {
            const int number = question(random);
            const CheckRecord check {QDateTime::fromSecsSinceEpoch(start + 3600 + c), kSampleVersion, number,
                                     right(random), sampleFingerprint(number)};
            if (!store.recordCheck(check))
                return false;
        }
    }
    return true;
}

bool copySampleHistory(const QString& path)
{
    const QString cached = QStringLiteral(QUIZMARO_SAMPLE_HISTORY);
    if (!QFileInfo::exists(cached)) {
        // Recorded under another name first, so that an interrupted run leaves no
        // half history behind to be reused.
        const QString partial = cached + QStringLiteral(".part");
        QFile::remove(partial);
        {
            // The inner scope closes the store before the rename.
            HistoryStore store(partial);
            if (!fillSampleHistory(store))
                return false;
        }
        // The history's write-ahead log is folded in when the last connection closes.
        if (!QFile::rename(partial, cached))
            return false;
    }
    // QFile::copy does not overwrite an existing file.
    QFile::remove(path);
    return QFile::copy(cached, path);
}

}  // namespace qm::bench
