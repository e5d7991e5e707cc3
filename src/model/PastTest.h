#pragma once

#include "base/QuestionDatabase.h"
#include "model/History.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

class QuestionBank;

// One position of a recorded test as its review shows it: what was asked, what was
// answered and what was right, with the question's texts from the database in use.
struct PastPosition {
    int position = 0;  // 1..20
    int recordedNumber = 0;  // the question's number when the test was taken
    // Where the same question (by content) is in the database in use; nullopt when it
    // has changed or gone since, or when the test's answers carry no fingerprint and
    // came from another database version.
    std::optional<int> currentNumber;
    QuestionRecord question;  // empty when currentNumber is nullopt
    QString remark;
    QString given;  // the letters marked, "" for none
    std::optional<QString> expected;  // the key as recorded with the test
    std::optional<bool> right;  // nullopt in a broken-off test
};

// The review of a recorded test (its positions as HistoryStore::testPositions
// gives them) against the database in use.
std::vector<PastPosition> pastTestReview(const std::vector<TestPositionRecord>& positions, const QuestionBank& bank,
                                         int testDatabaseVersion);

// "Pytanie 3 (nr 117)"; "Pytanie 3 (nr 117, w obecnej bazie nr 12)" for a question
// renumbered since; "Pytanie 3 (nr 117 w bazie z tego testu)" for one that is gone.
QString pastPositionHeading(const PastPosition& position);

// What the past-test window's map says of a position besides its number, for
// screen readers and the tooltip: "odpowiedź B, dobrze", "bez odpowiedzi, źle,
// poprawna: AC", "odpowiedź A, nie oceniono (test przerwany), poprawna: B".
QString pastPositionDescription(const PastPosition& position);

// Said in the question's place when its text is not in the database in use.
inline const QString kPastQuestionGone =
    QStringLiteral("Treść tego pytania nie jest dostępna: zmieniła się od tego testu albo pytania nie ma już w bazie.");

}  // namespace qm
