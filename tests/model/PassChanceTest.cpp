#include "model/PassChance.h"

#include <gtest/gtest.h>

#include <random>

using namespace qm;

namespace {

// A bank of the given group sizes where every question is right with chance p.
GroupChances uniformBank(const std::array<int, kGroupCount>& sizes, double p)
{
    GroupChances bank;
    for (size_t g = 0; g < kGroupCount; ++g)
        bank[g].assign(static_cast<size_t>(sizes[g]), p);
    return bank;
}

// A bank of mixed questions: most learned, some shaky, a few never seen.
GroupChances mixedBank(const std::array<int, kGroupCount>& sizes, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> learned(0.8, 1.0);
    std::uniform_real_distribution<double> shaky(0.3, 0.8);
    std::discrete_distribution<int> kind({70, 25, 5});
    GroupChances bank;
    for (size_t g = 0; g < kGroupCount; ++g) {
        for (int i = 0; i < sizes[g]; ++i) {
            const int k = kind(random);
            bank[g].push_back(k == 0 ? learned(random) : k == 1 ? shaky(random) : 1.0 / 7.0);
        }
    }
    return bank;
}

constexpr std::array<int, kGroupCount> kDemoSizes = {21, 21, 21, 21, 21, 21};
constexpr std::array<int, kGroupCount> kLargeSizes = {100, 150, 200, 120, 300, 130};
// Every group exactly as large as its quota: each test holds the whole bank.
constexpr std::array<int, kGroupCount> kQuotaSizes = {3, 3, 4, 3, 4, 3};

// A test drawn as the test window draws it, answered by chance.
double monteCarlo(const GroupChances& bank, int draws, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    int passed = 0;
    std::array<std::vector<size_t>, kGroupCount> order;
    for (size_t g = 0; g < kGroupCount; ++g) {
        order[g].resize(bank[g].size());
        for (size_t i = 0; i < order[g].size(); ++i)
            order[g][i] = i;
    }
    for (int d = 0; d < draws; ++d) {
        int errors = 0;
        for (size_t g = 0; g < kGroupCount; ++g) {
            auto& o = order[g];
            for (size_t k = 0; k < static_cast<size_t>(kGroupQuotas[g]); ++k) {
                std::uniform_int_distribution<size_t> pick(k, o.size() - 1);
                std::swap(o[k], o[pick(random)]);
                errors += unit(random) < bank[g][o[k]] ? 0 : 1;
            }
        }
        passed += errors <= kAllowedErrors ? 1 : 0;
    }
    return static_cast<double>(passed) / draws;
}

TEST(PassChance, EveryQuestionAlikeGivesTheBinomialChance)
{
    // 20 questions right with p each, at most 3 wrong; the bank's size cannot matter.
    const struct {
        double p;
        double chance;
    } cases[] = {{0.9, 0.867}, {0.95, 0.984}, {1.0, 1.0}, {0.0, 0.0}, {0.5, 0.001}};
    for (const auto& c : cases) {
        for (const auto& sizes : {kDemoSizes, kLargeSizes, kQuotaSizes}) {
            const double chance = passChance(uniformBank(sizes, c.p)).pass;
            EXPECT_NEAR(chance, c.chance, 0.0005) << c.p << " over " << sizes[0] << " questions in the first group";
        }
    }
}

TEST(PassChance, AgreesWithDrawingTestsAtRandom)
{
    const GroupChances banks[] = {mixedBank(kDemoSizes, 1), mixedBank(kLargeSizes, 2), mixedBank(kQuotaSizes, 3),
                                  mixedBank({5, 40, 4, 60, 9, 3}, 4)};
    unsigned seed = 2012;
    for (const GroupChances& bank : banks) {
        const double exact = passChance(bank).pass;
        EXPECT_NEAR(exact, monteCarlo(bank, 100'000, seed++), 0.005) << "bank with " << bank[0].size();
    }
}

TEST(PassChance, GroupOutlookIsTheChanceOfNoErrorAndTheErrorsToExpect)
{
    GroupChances bank = uniformBank(kDemoSizes, 0.9);
    bank[2].assign(40, 1.0);
    bank[5] = {1.0, 1.0, 0.0, 0.0};  // three drawn of four
    const PassChance chance = passChance(bank);
    EXPECT_NEAR(chance.groups[0].noErrorChance, 0.729, 1e-12);
    EXPECT_NEAR(chance.groups[0].expectedErrors, 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(chance.groups[2].noErrorChance, 1.0);
    EXPECT_DOUBLE_EQ(chance.groups[2].expectedErrors, 0.0);
    // Any three of the four hold a question never answered right.
    EXPECT_DOUBLE_EQ(chance.groups[5].noErrorChance, 0.0);
    EXPECT_DOUBLE_EQ(chance.groups[5].expectedErrors, 1.5);
}

TEST(PassChance, RulesAreInputs)
{
    const GroupChances bank = uniformBank(kDemoSizes, 0.9);
    // No error allowed: every one of the 20 right.
    EXPECT_NEAR(passChance(bank, {kGroupQuotas, 0}).pass, std::pow(0.9, 20), 1e-12);
    // One question per group, one error allowed: 0.9^6 + 6 * 0.1 * 0.9^5.
    EXPECT_NEAR(passChance(bank, {{1, 1, 1, 1, 1, 1}, 1}).pass, std::pow(0.9, 6) + 0.6 * std::pow(0.9, 5), 1e-12);
}

TEST(PassChance, AGroupShortOfItsQuotaCannotBePassed)
{
    GroupChances bank = uniformBank(kDemoSizes, 1.0);
    bank[4].resize(3);  // the quota is 4
    EXPECT_EQ(passChance(bank).pass, 0.0);
    for (const auto& group : masteryGains(bank))
        for (double gain : group)
            EXPECT_EQ(gain, 0.0);
}

// The gain of mastering a question is the chance recomputed with that question
// certain, less the chance now: taking the question back out of its group's
// programme must give the same as building the programme again.
TEST(PassChance, MasteryGainsEqualRecomputingTheChance)
{
    const GroupChances banks[] = {mixedBank(kDemoSizes, 5), mixedBank(kQuotaSizes, 6),
                                  mixedBank({3, 8, 5, 30, 4, 12}, 7), uniformBank(kDemoSizes, 0.9)};
    for (const GroupChances& bank : banks) {
        const double now = passChance(bank).pass;
        const GroupChances gains = masteryGains(bank);
        const GroupChances derivatives = passDerivatives(bank);
        for (size_t g = 0; g < kGroupCount; ++g) {
            ASSERT_EQ(gains[g].size(), bank[g].size());
            for (size_t i = 0; i < bank[g].size(); ++i) {
                GroupChances mastered = bank;
                mastered[g][i] = 1.0;
                EXPECT_NEAR(gains[g][i], passChance(mastered).pass - now, 1e-12) << g << "/" << i;
                GroupChances forgotten = bank;
                forgotten[g][i] = 0.0;
                EXPECT_NEAR(derivatives[g][i], passChance(mastered).pass - passChance(forgotten).pass, 1e-12);
            }
        }
    }
}

TEST(PassChance, BestToStudyListsTheLargestGainsFirstAndNoneWithoutGain)
{
    GroupChances bank = uniformBank(kDemoSizes, 1.0);
    bank[0][4] = 0.2;
    bank[1][4] = 0.2;  // the same as in group 0: an equal gain, listed in group order
    bank[2][7] = 0.2;  // four drawn from 21: more often in a test than the others
    bank[3][0] = 0.6;
    bank[5][20] = 0.9;
    const GroupChances gains = masteryGains(bank);
    const std::vector<StudyPick> picks = bestToStudy(bank);
    ASSERT_EQ(picks.size(), 5u);  // every other question is mastered already
    const std::pair<int, int> expected[] = {{2, 7}, {0, 4}, {1, 4}, {3, 0}, {5, 20}};
    for (size_t k = 0; k < picks.size(); ++k) {
        EXPECT_EQ(std::make_pair(picks[k].group, picks[k].index), expected[k]) << k;
        EXPECT_EQ(picks[k].gain, gains[static_cast<size_t>(picks[k].group)][static_cast<size_t>(picks[k].index)]);
    }
    EXPECT_DOUBLE_EQ(picks[1].gain, picks[2].gain);

    const std::vector<StudyPick> two = bestToStudy(bank, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].group, 0);
    EXPECT_TRUE(bestToStudy(uniformBank(kDemoSizes, 1.0)).empty());
    EXPECT_EQ(bestToStudy(mixedBank(kLargeSizes, 8)).size(), static_cast<size_t>(kStudyPicks));
}

TEST(PassChance, PriorShrinksTheGroupsFirstAnswersTowardsAGuess)
{
    const double k = kPriorPseudoAnswers;
    const struct {
        int answers;
        int wrong;
        double prior;
    } cases[] = {
        {0, 0, 1.0 / 7.0},  // nothing known: a guess among seven sets
        {10, 0, (10 + k / 7) / (10 + k)},
        {10, 10, (k / 7) / (10 + k)},
        {1000, 200, (800 + k / 7) / (1000 + k)},  // many answers: close to the group's rate
        {5, 9, (k / 7) / (5 + k)},  // more wrong than answers (a damaged tally): none right
        {-3, 0, 1.0 / 7.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(priorRightChance(c.answers, c.wrong), c.prior, 1e-12) << c.answers << "/" << c.wrong;
    EXPECT_NEAR(priorRightChance(1000, 200), 0.8, 0.01);
}

TEST(PassChance, ShownOnlyWhenEveryGroupHasAsManyAnsweredQuestionsAsATestDraws)
{
    const struct {
        std::array<int, kGroupCount> answered;
        bool shown;
    } cases[] = {
        {{3, 3, 4, 3, 4, 3}, true},  // one whole test
        {{50, 50, 50, 50, 50, 50}, true}, {{3, 3, 3, 3, 4, 3}, false},  // a broken-off test
        {{0, 40, 40, 40, 40, 40}, false}, {{0, 0, 0, 0, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enoughForPassChance(c.answered), c.shown) << c.answered[0] << " " << c.answered[2];
}

TEST(PassChance, TextSaysWhatTheFigureStandsOn)
{
    EXPECT_EQ(passChanceText(0.8671, 240), QStringLiteral("87% (na podstawie 240 odpowiedzi)"));
    EXPECT_EQ(passChanceText(1.0, 1), QStringLiteral("100% (na podstawie 1 odpowiedzi)"));
    EXPECT_EQ(passChanceText(0.004, 22), QStringLiteral("0% (na podstawie 22 odpowiedzi)"));
    EXPECT_EQ(passChanceText(std::nullopt, 12), QStringLiteral("za mało odpowiedzi"));
}

}  // namespace
