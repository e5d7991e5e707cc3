// Where the start-up finds the database in use and where updates write it, and the
// options answered on the terminal.
#include "model/StartupRules.h"

#include "Version.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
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

// The first argument names the database exactly as given, byte for byte, whatever
// Qt would make of it: Qt's own options are not taken out first. "--" ends the
// options, for a name that starts with '-'.
TEST(StartupRules, DatabaseArgumentIsTheFirstArgumentAsGiven)
{
    const struct {
        std::vector<const char*> argv;
        std::optional<QByteArray> expected;
    } cases[] = {
        {{"quizmaro"}, std::nullopt},
        {{"quizmaro", "bazy/inna.db"}, "bazy/inna.db"},
        {{"quizmaro", "-reverse"}, "-reverse"},  // refused before as an unknown option
        {{"quizmaro", "baza.db", "-style", "x"}, "baza.db"},
        {{"quizmaro", "Moja baza.db"}, "Moja baza.db"},
        {{"quizmaro", "baza\xB1.db"}, "baza\xB1.db"},
        {{"quizmaro", "--", "-baza.db"}, "-baza.db"},
        {{"quizmaro", "--"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(databaseArgument(static_cast<int>(c.argv.size()), c.argv.data()), c.expected) << c.argv.size();
}

// An argument whose bytes are not UTF-8 still names its file, from the program's
// folder when relative; any other argument stays the text it was.
TEST(StartupRules, DatabaseArgumentPathReachesFilesNamedInAnyBytes)
{
    test::AnyNamesDir dir;
    const QString programDir = dir.path() + QLatin1Char('/');
    const QByteArray name = "baza\xB1.db";
    QFile file(programDir + QStringLiteral("tymczasowa.db"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BAZA");
    file.close();
    ASSERT_EQ(
        ::rename(QFile::encodeName(file.fileName()).constData(), (QFile::encodeName(programDir) + name).constData()),
        0);

    for (const QByteArray& argument : {name, QFile::encodeName(programDir) + name}) {
        QFile named(databasePathFor(programDir, databaseArgumentPath(argument, programDir)));
        ASSERT_TRUE(named.open(QIODevice::ReadOnly)) << argument.constData();
        EXPECT_EQ(named.readAll(), "BAZA");
    }
    EXPECT_EQ(databaseArgumentPath("bazy/inna.db", programDir), QStringLiteral("bazy/inna.db"));
    EXPECT_EQ(databaseArgumentPath("/home/jan/Ćwiczenia.db", programDir), QStringLiteral("/home/jan/Ćwiczenia.db"));
}

TEST(StartupRules, RelativeDatabasePathsStartAtTheProgramsDirectory)
{
    EXPECT_EQ(databasePathFor("/opt/q/", std::nullopt), QStringLiteral("/opt/q/baza.db"));
    EXPECT_EQ(databasePathFor("/opt/q/", QStringLiteral("bazy/inna.db")), QStringLiteral("/opt/q/bazy/inna.db"));
    EXPECT_EQ(databasePathFor("/opt/q/", QStringLiteral("/home/jan/b.db")), QStringLiteral("/home/jan/b.db"));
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

// Where the database's name would be, anything that looks like an option and is
// not one of the program's is refused, never taken for a file. Nothing after the
// first argument counts: that belongs to Qt.
TEST(InfoOptions, AnUnknownOptionInTheDatabasesPlace)
{
    const struct {
        QStringList arguments;
        const char* unknown;
    } cases[] = {
        {{}, ""},
        {{"baza.db"}, ""},
        {{"--bogus"}, "--bogus"},
        {{"-x", "baza.db"}, "-x"},
        {{"-reverse"}, "-reverse"},
        {{"baza.db", "--bogus"}, ""},
        {{"--", "-baza.db"}, ""},
        {{"-"}, ""},
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{"--version"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unknownOptionIn(c.arguments), QString::fromUtf8(c.unknown)) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(unknownOptionText(QStringLiteral("--bogus")),
              QStringLiteral("Nieznana opcja „--bogus”.\n\n") + helpText());
    // After "--" a name, not an option.
    EXPECT_EQ(infoOptionIn({"--", "--help"}), InfoOption::None);
}

TEST(InfoOptions, TextsArePolishAndNameTheVersion)
{
    EXPECT_TRUE(helpText().startsWith(QStringLiteral("Użycie: quizmaro [PLIK_BAZY]\n")));
    EXPECT_TRUE(helpText().contains(QStringLiteral("--version")));
    EXPECT_EQ(versionText(), QStringLiteral("Quizmaro 2012, wersja " QUIZMARO_VERSION "\n"));
}

}  // namespace
}  // namespace qm
