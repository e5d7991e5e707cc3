#include "model/StartupRules.h"

#include <QDir>
#include <QFile>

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

std::optional<QString> databaseArgument(int argc, const char* const* argv)
{
    if (argc < 2 || !argv || !argv[1])
        return std::nullopt;
    // File names are bytes in the system's encoding.
    return QFile::decodeName(argv[1]);
}

QString databasePathFor(const QString& programDir, const std::optional<QString>& argument)
{
    if (!argument)
        return programDir + QStringLiteral("baza.db");
    return QDir::isAbsolutePath(*argument) ? *argument : programDir + *argument;
}

} // namespace qm
