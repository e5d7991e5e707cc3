// Where the start-up finds the database in use and where updates write it, and the
// options answered on the terminal.
#include "model/StartupRules.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

const QString kProgram = QStringLiteral("/opt/quizmaro/");
const QString kShared = QStringLiteral("/usr/share/quizmaro/");
const QString kUser = QStringLiteral("/home/jan/.local/share/quizmaro/");

Settings portable()
{
    Settings s;
    s.programDir = kProgram;
    s.userDataDir = kUser;
    return s;
}

Settings installed()
{
    Settings s = portable();
    s.programDir = QStringLiteral("/usr/bin/");
    s.sharedDataDir = kShared;
    return s;
}

struct ChoiceCase {
    const char* name;
    Settings settings;
    std::optional<QString> argument;
    QStringList files;  // the files that exist
    QString inUse;
    QString written;  // what an update or a recovery download replaces
};

class DatabaseChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DatabaseChoiceTest, PicksTheDatabaseInUseAndTheFileUpdatesWrite)
{
    const ChoiceCase& c = GetParam();
    const QSet<QString> files(c.files.cbegin(), c.files.cend());
    const auto isFile = [&files](const QString& path) { return files.contains(path); };

    EXPECT_EQ(databaseInUse(c.settings, c.argument, isFile), c.inUse);
    EXPECT_EQ(writableDatabasePath(c.settings), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, DatabaseChoiceTest,
    ::testing::Values(
        // Run from its own folder the program reads and writes baza.db beside itself,
        // also when the user has a copy of an installed program's database.
        ChoiceCase {"portable",
                    portable(),
                    std::nullopt,
                    {kProgram + "baza.db", kUser + "baza.db"},
                    kProgram + "baza.db",
                    kProgram + "baza.db"},
        // A missing baza.db stays the one in use, so the recovery download follows.
        ChoiceCase {"portableMissing", portable(), std::nullopt, {}, kProgram + "baza.db", kProgram + "baza.db"},
        ChoiceCase {"portableArgument",
                    portable(),
                    QStringLiteral("bazy/inna.db"),
                    {},
                    kProgram + "bazy/inna.db",
                    kProgram + "baza.db"},
        ChoiceCase {"installedWithoutUserCopy",
                    installed(),
                    std::nullopt,
                    {kShared + "baza.db"},
                    kShared + "baza.db",
                    kUser + "baza.db"},
        ChoiceCase {"installedWithUserCopy",
                    installed(),
                    std::nullopt,
                    {kShared + "baza.db", kUser + "baza.db"},
                    kUser + "baza.db",
                    kUser + "baza.db"},
        ChoiceCase {"installedNothingAtAll", installed(), std::nullopt, {}, kShared + "baza.db", kUser + "baza.db"},
        // An argument keeps its meaning: absolute as it is, relative from the
        // program's folder, and the user's copy does not stand in for it.
        ChoiceCase {"installedAbsoluteArgument",
                    installed(),
                    QStringLiteral("/srv/bazy/inna.db"),
                    {kUser + "baza.db"},
                    "/srv/bazy/inna.db",
                    kUser + "baza.db"},
        ChoiceCase {"installedRelativeArgument",
                    installed(),
                    QStringLiteral("inna.db"),
                    {kUser + "baza.db"},
                    "/usr/bin/inna.db",
                    kUser + "baza.db"}),
    [](const auto& info) { return std::string(info.param.name); });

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
        EXPECT_EQ(databaseArgument(static_cast<int>(c.argv.size()), c.argv.data()), c.expected) << c.argv.size();
}

TEST(StartupRules, RelativeDatabasePathsStartAtTheProgramsDirectory)
{
    EXPECT_EQ(databasePathFor("/opt/q/", std::nullopt), QStringLiteral("/opt/q/baza.db"));
    EXPECT_EQ(databasePathFor("/opt/q/", QStringLiteral("bazy/inna.db")), QStringLiteral("/opt/q/bazy/inna.db"));
    EXPECT_EQ(databasePathFor("/opt/q/", QStringLiteral("/home/jan/b.db")), QStringLiteral("/home/jan/b.db"));
}

TEST(PictureFolders, InstalledLooksBesideTheDatabaseThenInTheShippedFolder)
{
    EXPECT_EQ(pictureFolders(kProgram, portable()), QStringList {kProgram});
    EXPECT_EQ(pictureFolders(kUser, installed()), (QStringList {kUser, kShared}));
    // The shipped database in use: its folder once.
    EXPECT_EQ(pictureFolders(kShared, installed()), QStringList {kShared});
}

TEST(InfoOptions, HelpAndVersionAnywhereTheFirstCounts)
{
    const struct {
        QStringList arguments;
        InfoOption option;
    } cases[] = {
        {{}, InfoOption::None},
        {{"baza.db"}, InfoOption::None},
        {{"--help"}, InfoOption::Help},
        {{"-h"}, InfoOption::Help},
        {{"--version"}, InfoOption::Version},
        {{"-style", "fusion", "--version"}, InfoOption::Version},
        {{"--version", "--help"}, InfoOption::Version},
        // Only the exact words: a database file may be called anything else.
        {{"--helpme.db"}, InfoOption::None},
        {{"-H"}, InfoOption::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(infoOptionIn(c.arguments), c.option) << c.arguments.join(' ').toStdString();
}

TEST(InfoOptions, TextsArePolishAndNameTheVersion)
{
    EXPECT_TRUE(helpText().startsWith(QStringLiteral("Użycie: quizmaro [PLIK_BAZY]\n")));
    EXPECT_TRUE(helpText().contains(QStringLiteral("--version")));
    EXPECT_EQ(versionText(), QStringLiteral("Quizmaro 2012, wersja 2.0.46\n"));
}

}  // namespace
}  // namespace qm
