#include "model/StartupRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qm;

namespace {

// The first argument names the database exactly as given, whatever Qt would make
// of it: Qt's own options are not taken out first.
TEST(StartupRules, DatabaseArgumentIsTheFirstArgumentAsGiven)
{
    const struct {
        std::vector<const char*> argv;
        std::optional<QString> expected;
    } cases[] = {
        {{"quizmaro"}, std::nullopt},
        {{"quizmaro", "bazy/inna.db"}, QStringLiteral("bazy/inna.db")},
        {{"quizmaro", "-reverse"}, QStringLiteral("-reverse")},
        {{"quizmaro", "-style", "x"}, QStringLiteral("-style")},
        {{"quizmaro", "baza.db", "-style", "x"}, QStringLiteral("baza.db")},
        {{"quizmaro", "Moja baza.db"}, QStringLiteral("Moja baza.db")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(databaseArgument(static_cast<int>(c.argv.size()), c.argv.data()), c.expected)
            << c.argv.size();
}

TEST(StartupRules, RelativeDatabasePathsStartAtTheProgramsDirectory)
{
    EXPECT_EQ(databasePathFor("/opt/q/", std::nullopt), QStringLiteral("/opt/q/baza.db"));
    EXPECT_EQ(databasePathFor("/opt/q/", QStringLiteral("bazy/inna.db")), QStringLiteral("/opt/q/bazy/inna.db"));
    EXPECT_EQ(databasePathFor("/opt/q/", QStringLiteral("/home/jan/b.db")), QStringLiteral("/home/jan/b.db"));
}

} // namespace
