#include "model/MemoryModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qm;

namespace {

QDate dayOf(const QJsonValue& isoTime)
{
    // The table's times are in UTC, and so are the days its generator counted.
    return QDateTime::fromString(isoTime.toString(), Qt::ISODateWithMs).toUTC().date();
}

QJsonObject referenceTable()
{
    QFile file(QStringLiteral(QUIZMARO_FSRS_REFERENCE));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every stability, difficulty and recall of the table written by an independent
// implementation of the same model (tools/fsrs-reference) agrees to 1e-4: one
// sequence of answers after another, each value after each answer.
TEST(MemoryModel, AgreesWithTheReferenceImplementation)
{
    const QJsonObject table = referenceTable();
    const QJsonArray sequences = table.value(QStringLiteral("sequences")).toArray();
    ASSERT_GE(sequences.size(), 20);

    const QJsonArray weights = table.value(QStringLiteral("weights")).toArray();
    ASSERT_EQ(weights.size(), 21);
    for (qsizetype i = 0; i < weights.size(); ++i)
        EXPECT_DOUBLE_EQ(weights[i].toDouble(), kDefaultMemoryWeights[static_cast<size_t>(i)]) << "w" << i;

    constexpr double kTolerance = 1e-4;
    for (const QJsonValue& value : sequences) {
        const QJsonObject sequence = value.toObject();
        const std::string name = sequence.value(QStringLiteral("name")).toString().toStdString();
        MemoryState state;
        std::vector<Review> answers;
        for (const QJsonValue& r : sequence.value(QStringLiteral("reviews")).toArray()) {
            const QJsonObject row = r.toObject();
            const Review answer {dayOf(row.value(QStringLiteral("time"))), row.value(QStringLiteral("right")).toBool()};
            const QJsonValue recallBefore = row.value(QStringLiteral("recallBefore"));
            if (!recallBefore.isNull()) {
                EXPECT_NEAR(recall(state, answer.day), recallBefore.toDouble(), kTolerance) << name;
            }
            state = review(state, answer);
            answers.push_back(answer);
            // The reference rounds every intermediate value to 8 decimals, and a
            // stability of years, grown from recalls of 0.99..., carries that rounding
            // into its 4th decimal: above a day the tolerance is relative.
            const double stability = row.value(QStringLiteral("stability")).toDouble();
            EXPECT_NEAR(state.stability, stability, kTolerance * std::max(1.0, stability)) << name;
            EXPECT_NEAR(state.difficulty, row.value(QStringLiteral("difficulty")).toDouble(), kTolerance) << name;
        }
        const MemoryState replayed = replay(answers);
        EXPECT_DOUBLE_EQ(replayed.stability, state.stability) << name;
        EXPECT_DOUBLE_EQ(replayed.difficulty, state.difficulty) << name;
        for (const QJsonValue& r : sequence.value(QStringLiteral("recalls")).toArray()) {
            const QJsonObject row = r.toObject();
            EXPECT_NEAR(recall(state, dayOf(row.value(QStringLiteral("time")))),
                        row.value(QStringLiteral("recall")).toDouble(), kTolerance)
                << name << " +" << row.value(QStringLiteral("days")).toInt() << " days";
        }
    }
}

TEST(MemoryModel, ReplayTakesAnswersInDateOrderAndKeepsTheOrderWithinADay)
{
    const QDate monday(2024, 3, 4);
    const std::vector<Review> inOrder = {{monday, false}, {monday, true}, {monday.addDays(2), true}};
    const std::vector<Review> shuffled = {{monday.addDays(2), true}, {monday, false}, {monday, true}};
    const MemoryState a = replay(inOrder);
    const MemoryState b = replay(shuffled);
    EXPECT_DOUBLE_EQ(a.stability, b.stability);
    EXPECT_DOUBLE_EQ(a.difficulty, b.difficulty);
    EXPECT_EQ(a.firstReview, monday);
    EXPECT_EQ(a.lastReview, monday.addDays(2));
    EXPECT_EQ(a.reviews, 3);
    EXPECT_EQ(a.lapses, 1);
    EXPECT_TRUE(a.lastRight);

    // Within a day the order is the user's: wrong then right is not right then wrong.
    const MemoryState c = replay({{monday, true}, {monday, false}, {monday.addDays(2), true}});
    EXPECT_NE(a.stability, c.stability);
}

TEST(MemoryModel, RecallIsNinetyPercentAfterStabilityDaysAndNothingForANewQuestion)
{
    MemoryState state = review({}, {QDate(2024, 1, 1), true});
    EXPECT_DOUBLE_EQ(recall(state, QDate(2024, 1, 1)), 1.0);
    EXPECT_NEAR(forgettingCurve(state.stability, state.stability), 0.9, 1e-12);
    EXPECT_GT(recall(state, QDate(2024, 1, 2)), recall(state, QDate(2024, 1, 9)));
    // A date before the last answer (a clock set back) is the same day.
    EXPECT_DOUBLE_EQ(recall(state, QDate(2023, 12, 1)), 1.0);
    EXPECT_EQ(recall(MemoryState {}, QDate(2024, 1, 1)), 0.0);
    EXPECT_DOUBLE_EQ(rightAnswerChance(0.0), 1.0 / 7.0);
    EXPECT_DOUBLE_EQ(rightAnswerChance(1.0), 1.0 - kSlipChance + kSlipChance / 7.0);
}

TEST(MemoryModel, AnAnswerDatedBeforeTheLastCountsAsTheSameDay)
{
    const MemoryState first = review({}, {QDate(2024, 5, 10), true});
    const MemoryState early = review(first, {QDate(2024, 5, 1), true});
    const MemoryState sameDay = review(first, {QDate(2024, 5, 10), true});
    EXPECT_DOUBLE_EQ(early.stability, sameDay.stability);
    EXPECT_EQ(early.lastReview, QDate(2024, 5, 10));
}

}  // namespace
