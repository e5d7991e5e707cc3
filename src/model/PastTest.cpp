/*
 * Matches each recorded test position to a question in the database in use and builds the review's
 * Polish texts from it. pastTestReview indexes the bank by fingerprint once. It then copies each
 * record's answers and finds the current number by fingerprint, or by the recorded number only
 * under the same database version. pastPositionHeading and pastPositionDescription read the
 * resulting PastPosition.
 */
#include "model/PastTest.h"

#include "base/QuestionBank.h"

#include <QHash>
#include <QStringList>

namespace qm {

std::vector<PastPosition> pastTestReview(const std::vector<TestPositionRecord>& positions, const QuestionBank& bank,
                                         int testDatabaseVersion)
{
    // The questions in use by content, built once for the 20 look-ups.
    QHash<QByteArray, int> byFingerprint;
    // Numbers run 1..questionCount, and an entry is never replaced, so when two questions share a
    // fingerprint the lower number is the one found.
    for (int number = 1; number <= bank.questionCount(); ++number) {
        const QByteArray fingerprint = bank.fingerprint(number);
        if (!fingerprint.isEmpty() && !byFingerprint.contains(fingerprint))
            byFingerprint.insert(fingerprint, number);
    }
    const bool sameDatabase = testDatabaseVersion == bank.databaseVersion();

    std::vector<PastPosition> review;
    review.reserve(positions.size());
    int position = 0;
    for (const TestPositionRecord& record : positions) {
        PastPosition past;
        past.position = ++position;
        past.recordedNumber = record.question;
        past.given = record.given;
        past.expected = record.expected;
        past.right = record.right;
        // A record with a fingerprint is found only by content: if no current question carries it,
        // currentNumber stays nullopt even under the same database version.
        if (!record.fingerprint.isEmpty()) {
            if (const auto found = byFingerprint.constFind(record.fingerprint); found != byFingerprint.constEnd())
                past.currentNumber = *found;
        } else if (sameDatabase && record.question >= 1 && record.question <= bank.questionCount()) {
            // Recorded before answers carried their question's content: only the same
            // database version says that the number still means the same question.
            past.currentNumber = record.question;
        }
        // Texts are read only for a found question; otherwise question and remark keep their
        // defaults.
        if (past.currentNumber) {
            past.question = bank.question(*past.currentNumber);
            past.remark = bank.remark(*past.currentNumber);
        }
        review.push_back(std::move(past));
    }
    return review;
}

QString pastPositionHeading(const PastPosition& position)
{
    // Comparing the optional with an int is true only when it holds that very number, so an
    // unmatched position falls through to the later cases.
    if (position.currentNumber == position.recordedNumber)
        return QStringLiteral("Pytanie %1 (nr %2)").arg(position.position).arg(position.recordedNumber);
    if (position.currentNumber)
        return QStringLiteral("Pytanie %1 (nr %2, w obecnej bazie nr %3)")
            .arg(position.position)
            .arg(position.recordedNumber)
            .arg(*position.currentNumber);
    return QStringLiteral("Pytanie %1 (nr %2 w bazie z tego testu)")
        .arg(position.position)
        .arg(position.recordedNumber);
}

QString pastPositionDescription(const PastPosition& position)
{
    QStringList parts {position.given.isEmpty() ? QStringLiteral("bez odpowiedzi")
                                                : QStringLiteral("odpowiedź ") + position.given.toUpper()};
    if (!position.right)
        parts.append(QStringLiteral("nie oceniono (test przerwany)"));
    else
        parts.append(*position.right ? QStringLiteral("dobrze") : QStringLiteral("źle"));
    // The key is shown unless the answer was scored right, so it also appears in a broken-off
    // test, where right is nullopt.
    if (position.expected && !position.right.value_or(false))
        parts.append(QStringLiteral("poprawna: ") + position.expected->toUpper());
    return parts.join(QStringLiteral(", "));
}

}  // namespace qm
