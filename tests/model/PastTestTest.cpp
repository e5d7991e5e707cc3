#include "model/PastTest.h"

#include "base/IniFile.h"
#include "base/QuestionBank.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

QuestionBank bankOf(const char* ini)
{
    return QuestionBank::fromIni(IniFile(QByteArray(ini), IniFile::FromMemory {}));
}

// The database a test was taken on (version 7) and the one in use after an update
// (version 8): "Drugie" moved from 2 to 3 unchanged, "Trzecie" moved to 2 with
// another key, "Pierwsze" stayed.
const char* const kTaken = "[config]\ndb_ver=7\nl_pytania=3\n"
                           "[1]\nq=Pierwsze\na=A1\nb=B1\nc=C1\naa=a\nuwagi=Uwaga pierwsza\n"
                           "[2]\nq=Drugie\na=A2\nb=B2\nc=C2\naa=b\n"
                           "[3]\nq=Trzecie\na=A3\nb=B3\nc=C3\naa=c\n";
const char* const kInUse = "[config]\ndb_ver=8\nl_pytania=3\n"
                           "[1]\nq=Pierwsze\na=A1\nb=B1\nc=C1\naa=a\nuwagi=Uwaga pierwsza\n"
                           "[2]\nq=Trzecie\na=A3\nb=B3\nc=C3\naa=ab\n"
                           "[3]\nq=Drugie\na=A2\nb=B2\nc=C2\naa=b\n";

std::vector<TestPositionRecord> positionsOf(const QuestionBank& taken, bool withFingerprints)
{
    std::vector<TestPositionRecord> positions;
    for (int number = 1; number <= 3; ++number) {
        TestPositionRecord p;
        p.question = number;
        p.given = number == 1 ? QStringLiteral("A") : QString();
        p.expected = taken.answerKey(number);
        p.right = number == 1;
        if (withFingerprints)
            p.fingerprint = taken.fingerprint(number);
        positions.push_back(p);
    }
    return positions;
}

}  // namespace

// Which question of the database in use each position shows, by how the test was
// recorded and which database is in use.
TEST(PastTestReview, FindsEachQuestionByItsContent)
{
    const QuestionBank taken = bankOf(kTaken);
    const QuestionBank inUse = bankOf(kInUse);
    const struct {
        const char* name;
        const QuestionBank& bank;
        bool fingerprints;
        std::array<std::optional<int>, 3> current;
    } cases[] = {
        {"same database", taken, true, {1, 2, 3}},
        {"after an update", inUse, true, {1, 3, std::nullopt}},
        {"no fingerprints, same database", taken, false, {1, 2, 3}},
        {"no fingerprints, after an update", inUse, false, {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        const auto review = pastTestReview(positionsOf(taken, c.fingerprints), c.bank, 7);
        ASSERT_EQ(review.size(), 3u) << c.name;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(review[i].position, static_cast<int>(i) + 1) << c.name;
            EXPECT_EQ(review[i].recordedNumber, static_cast<int>(i) + 1) << c.name;
            EXPECT_EQ(review[i].currentNumber, c.current[i]) << c.name << " position " << i + 1;
            // The texts are those of the question found, and none for a question not found.
            EXPECT_EQ(review[i].question.q, c.current[i] ? c.bank.question(*c.current[i]).q : QString()) << c.name;
        }
    }
}

// What the test recorded stays as recorded, whatever the database in use says now.
TEST(PastTestReview, KeepsTheRecordedAnswersAndKey)
{
    const QuestionBank taken = bankOf(kTaken);
    const auto review = pastTestReview(positionsOf(taken, true), bankOf(kInUse), 7);
    EXPECT_EQ(review[0].given, QStringLiteral("A"));
    EXPECT_EQ(review[0].right, true);
    EXPECT_EQ(review[0].remark, QStringLiteral("Uwaga pierwsza"));
    EXPECT_EQ(review[2].expected, QStringLiteral("c"));  // the key then, not "ab" now
    EXPECT_EQ(review[2].right, false);
}

TEST(PastTestReview, HeadingSaysWhereTheQuestionIsNow)
{
    PastPosition p;
    p.position = 3;
    p.recordedNumber = 117;
    const std::pair<std::optional<int>, const char*> cases[] = {
        {117, "Pytanie 3 (nr 117)"},
        {12, "Pytanie 3 (nr 117, w obecnej bazie nr 12)"},
        {std::nullopt, "Pytanie 3 (nr 117 w bazie z tego testu)"},
    };
    for (const auto& [current, heading] : cases) {
        p.currentNumber = current;
        EXPECT_EQ(pastPositionHeading(p), QString::fromUtf8(heading));
    }
}

namespace {

// The map says right, wrong or not scored, and the right answer wherever the given
// one was not it.
TEST(PastTest, DescriptionSaysTheOutcome)
{
    const struct {
        const char* given;
        std::optional<QString> expected;
        std::optional<bool> right;
        const char* text;
    } cases[] = {
        {"B", QStringLiteral("b"), true, "odpowiedź B, dobrze"},
        {"A", QStringLiteral("b"), false, "odpowiedź A, źle, poprawna: B"},
        {"", QStringLiteral("ac"), false, "bez odpowiedzi, źle, poprawna: AC"},
        {"A", QStringLiteral("b"), std::nullopt, "odpowiedź A, nie oceniono (test przerwany), poprawna: B"},
        {"", std::nullopt, std::nullopt, "bez odpowiedzi, nie oceniono (test przerwany)"},
    };
    for (const auto& c : cases) {
        PastPosition position;
        position.given = QString::fromUtf8(c.given);
        position.expected = c.expected;
        position.right = c.right;
        EXPECT_EQ(pastPositionDescription(position), QString::fromUtf8(c.text)) << c.text;
    }
}

}  // namespace
