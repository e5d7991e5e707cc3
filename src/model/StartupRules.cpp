/*
 * Holds the start-up's messages and decides, from the raw command line and the settings, which
 * database file is read and which one an update may replace. databaseArgument takes the raw first
 * argument before Qt sees the command line, databaseArgumentPath turns it into a path, and
 * databasePathFor or databaseInUse resolve it. infoOptionIn and unknownOptionIn check the
 * arguments for --help, --version and unrecognised options. Portable runs keep everything in the
 * program's folder, while installed runs prefer the user's own copy.
 */
#include "model/StartupRules.h"

#include "Version.h"
#include "base/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {

const QString kWelcomeText = QStringLiteral(
    "INFOBOX? To absolutna nowość w programie Quizmaro 2012 - dzięki niemu zawsze dowiesz się o ważnych zmianach.\n"
    "Przy każdej aktualizacji otrzymujesz informację o najważniejszych modyfikacjach w programie czy bazie pytań.\n"
    "Pamiętaj, by być zawsze na bierząco - systematycznie aktualizuj bazę danych programu oraz zawsze\n"
    "staraj się korzystać z Quizmaroa 2012 posiadając aktywne połączenie z internetem.");

QString missingNamedDatabaseMessage(const QString& website)
{
    return QStringLiteral(
               "Brak wskazanego pliku bazy danych!\n\nUruchomienie programu jest w takiej sytuacji niemożliwe.\n"
               "Upewnij się że skrót do programu wskazuje poprawnie na plik bazy danych i czy program ma do niego "
               "dostęp (uprawnienia odczytu). Jeśli problem nadal występuje, zainstaluj ponownie plik bazy danych "
               "lub powiadom pomoc techniczną.\n\nWięcej info: ")
        + website;
}

QString missingDefaultDatabaseMessage(const QString& website)
{
    return QStringLiteral(
               "Brak pliku bazy danych (plik: baza.db)!\n\nUruchomienie programu jest w takiej sytuacji niemożliwe.\n"
               "Sprawdź czy masz połączenie z internetem i kliknij OK, program spróbuje samodzielnie pobrać "
               "podstawową bazę danych i naprawić problem. Jeśli operacja się nie powiedzie, zainstaluj program "
               "ponownie lub powiadom pomoc techniczną.\n\nWięcej info: ")
        + website;
}

namespace {

const QLatin1String kEndOfOptions("--");

bool isKnownOption(const QString& argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h")
        || argument == QLatin1String("--version") || argument == kEndOfOptions;
}

}  // namespace

std::optional<QByteArray> databaseArgument(int argc, const char* const* argv)
{
    if (argc < 2 || !argv || !argv[1])
        return std::nullopt;
    // A leading "--" shifts the database to the next argument, so "prog -- -x.db" yields "-x.db"
    // and a bare "prog --" yields nothing; any other first argument, options included, is returned
    // as is and left to unknownOptionIn and infoOptionIn.
    const int at = QByteArrayView(argv[1]) == "--" ? 2 : 1;
    if (at >= argc || !argv[at])
        return std::nullopt;
    return QByteArray(argv[at]);
}

QString databaseArgumentPath(const QByteArray& argument, const QString& programDir)
{
    const QString text = QFile::decodeName(argument);
    // If decoding and re-encoding give back the same bytes, the text is exact; otherwise the raw
    // bytes are joined to programDir with no separator added, so programDir must end in '/', as
    // databasePathFor also expects.
    if (QFile::encodeName(text) == argument)
        return text;
    // Bytes the text cannot hold: the file is reached by them, from the program's
    // folder when they are relative.
    return openablePath(argument.startsWith('/') ? argument : QFile::encodeName(programDir) + argument);
}

InfoOption infoOptionIn(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        // Anything after "--" is a file name, never an option.
        if (argument == kEndOfOptions)
            break;
        // The first of help or version wins: "--version --help" gives Version.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return InfoOption::Help;
        if (argument == QLatin1String("--version"))
            return InfoOption::Version;
    }
    return InfoOption::None;
}

QString unknownOptionText(const QString& option)
{
    return QStringLiteral("Nieznana opcja „%1”.\n\n").arg(option) + helpText();
}

QString unknownOptionIn(const QStringList& arguments)
{
    // Only the database's place: what follows it is Qt's (`-style x`, ...). A lone
    // "-" is a name like any other.
    const QString first = arguments.value(0);
    // Only the first argument is checked; "-" alone and "--" pass, while "--bogus" is returned.
    return first.size() > 1 && first.startsWith(QLatin1Char('-')) && !isKnownOption(first) ? first : QString();
}

QString helpText()
{
    return QStringLiteral("Użycie: quizmaro [PLIK_BAZY]\n"
                          "\n"
                          "Quizmaro 2012 — trener pisemnego egzaminu kwalifikacyjnego dla kandydatów\n"
                          "na egzaminatorów: test, nauka, aktualizacja bazy pytań.\n"
                          "\n"
                          "  PLIK_BAZY    inna baza pytań zamiast baza.db; ścieżka względna liczy się\n"
                          "               od katalogu programu\n"
                          "  -h, --help   ten opis\n"
                          "  --version    wersja programu\n"
                          "  --           koniec opcji: dalej PLIK_BAZY, także zaczynający się od „-”\n"
                          "\n"
                          "Program uruchomiony z własnego katalogu czyta baza.db obok siebie.\n"
                          "Zainstalowany czyta kopię użytkownika ($XDG_DATA_HOME/quizmaro/baza.db,\n"
                          "domyślnie ~/.local/share/quizmaro/baza.db), którą zapisuje aktualizacja,\n"
                          "a gdy jej nie ma — bazę dostarczoną z programem.\n");
}

QString versionText()
{
    return QStringLiteral("Quizmaro 2012, wersja " QUIZMARO_VERSION "\n");
}

QString databasePathFor(const QString& programDir, const std::optional<QString>& argument)
{
    if (!argument)
        return programDir + QStringLiteral("baza.db");
    // A relative argument such as "db/x.db" becomes programDir followed by "db/x.db".
    return QDir::isAbsolutePath(*argument) ? *argument : programDir + *argument;
}

namespace {

const QString kDatabaseName = QStringLiteral("baza.db");

}  // namespace

QString databaseInUse(const Settings& settings, const std::optional<QString>& argument,
                      const std::function<bool(const QString&)>& isFile)
{
    // A command-line argument bypasses the user and shared copies even when installed.
    if (argument || !settings.isInstalled())
        return databasePathFor(settings.programDir, argument);
    const QString own = settings.userDataDir + kDatabaseName;
    // The user's copy wins only when isFile finds it; otherwise the shared one is returned even if
    // it too is missing.
    return isFile(own) ? own : settings.sharedDataDir + kDatabaseName;
}

QString databaseInUse(const Settings& settings, const std::optional<QString>& argument)
{
    return databaseInUse(settings, argument, [](const QString& path) { return QFileInfo(path).isFile(); });
}

QString writableDatabasePath(const Settings& settings)
{
    // The command-line argument plays no part here, so an update never writes the file named on
    // the command line.
    return (settings.isInstalled() ? settings.userDataDir : settings.programDir) + kDatabaseName;
}

}  // namespace qm
