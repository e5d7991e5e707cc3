#include "model/OnlineRules.h"

#include "model/MainState.h"
#include "base/DatabaseCheck.h"
#include "base/WorkingCopy.h"
#include "base/UrlEncoding.h"

#include <QFile>
#include <QSaveFile>

namespace qm {

const QString kUpdateFailedMessage = QStringLiteral(
    "Aktualizacja zakończona niepowodzeniem.\n\n"
    "Sprawdź czy masz sprawne połączenie z internetem oraz czy zapora systemowa (firewall) nie blokuje "
    "aktualizacji programu.\n\n"
    "Jeśli problem będzie się powtarzać zapoznaj się z pomocą techniczną na stronie internetowej programu "
    "lub skontaktuj się z producentem oprogramowania.");

const QString kUpdateCopyFailedMessage = QStringLiteral(
    "Aktualizacja zakończona błędem.\n\n"
    "Sprawdź czy masz odpowiednie uprawnienia w systemie oraz czy katalog zawierający program umożliwia "
    "zapis danych.");

const QString kRecoverySucceededMessage = QStringLiteral(
    "Aktualizacja bazy pytań została zakończona sukcesem.\n\nKonieczne jest ponowne uruchomienie programu!");

QString helpPageUnavailableMessage(const QString& helpPageUrl)
{
    return QStringLiteral("Nie udało się otworzyć strony pomocy technicznej w przeglądarce internetowej.\n\n"
                          "Otwórz w przeglądarce adres:\n")
        + helpPageUrl;
}

QString updateSucceededMessage(const QString& note)
{
    return QStringLiteral("Aktualizacja bazy pytań została zakończona sukcesem.\n") + note
        + QStringLiteral("\n\nKonieczne jest ponowne uruchomienie programu!");
}

QString updateRequestAddress(const QString& serverUrl, const MainState& state)
{
    return serverUrl + QStringLiteral("/script_update.php?s=") + EscapeQueryValue(state.InstallationId)
        + QStringLiteral("&sv=") + EscapeQueryValue(QString::number(state.SoftwareVersion))
        + QStringLiteral("&dv=") + EscapeQueryValue(QString::number(state.DatabaseVersion));
}

QString statusReportAddress(const QString& serverUrl, const MainState& state)
{
    return serverUrl + QStringLiteral("/script_log.php?online&s=") + EscapeQueryValue(state.InstallationId)
        + QStringLiteral("&u=") + EscapeQueryValue(state.UserName)
        + QStringLiteral("&sv=") + EscapeQueryValue(QString::number(state.SoftwareVersion))
        + QStringLiteral("&dv=") + EscapeQueryValue(QString::number(state.DatabaseVersion))
        + QStringLiteral("&d=") + EscapeQueryValue(state.databaseDir());
}

QString recoveryDownloadAddress(const QString& serverUrl)
{
    return serverUrl + QStringLiteral("/baza_demo.db");
}

UpdateAnswer parseUpdateAnswer(const QString& answer)
{
    UpdateAnswer result;
    const qsizetype bar = answer.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return result;
    result.isMessage = false;
    result.address = answer.left(bar);
    result.note = answer.mid(bar + 1);
    // Only the first "#" ends the leading field; later ones belong to the note.
    const qsizetype hash = result.note.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        result.note.remove(0, hash + 1);
    return result;
}

bool isUsableDatabase(const QByteArray& scrambled)
{
    // The database tool's check finds the same: a download cut short anywhere after
    // the configuration lacks a key, a section or its final line end.
    return !checkDatabaseText(unscrambleToWorkingCopy(scrambled), CheckDepth::UntilUnusable).unusable;
}

InstallResult installDownloadedDatabase(const QString& downloadedPath, const QString& targetPath)
{
    QByteArray bytes;
    {
        QFile downloaded(downloadedPath);
        if (!downloaded.open(QIODevice::ReadOnly))
            return InstallResult::Unusable;
        bytes = downloaded.readAll();
        if (downloaded.error() != QFileDevice::NoError)
            return InstallResult::Unusable;
    }
    // The bytes checked are the bytes written: nothing can change the download
    // between the check and the replacement.
    if (!isUsableDatabase(bytes))
        return InstallResult::Unusable;

    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return InstallResult::WriteFailed;
    // Without a commit the destructor throws the half-written file away.
    if (target.write(bytes) != bytes.size())
        return InstallResult::WriteFailed;
    return target.commit() ? InstallResult::Installed : InstallResult::WriteFailed;
}

std::optional<Notice> noticeForAnswer(const QString& answer)
{
    if (answer == QLatin1String("UPSV"))
        return Notice::NewProgram;
    if (answer == QLatin1String("UPDB"))
        return Notice::NewDatabase;
    return std::nullopt;
}

QString noticeDescription(Notice notice, const QString& websiteUrl)
{
    switch (notice) {
    case Notice::NewProgram:
        return QStringLiteral("Dostępna jest nowa wersja programu Quizmaro 2012. \nOdwiedź stronę ") + websiteUrl
            + QStringLiteral(" i pobierz aktualną wersję. \n");
    case Notice::NewDatabase:
        return QStringLiteral(
            "Dostępna jest na serwerze nowa wersja bazy danych. \nDokonaj aktualizacji bazy pytań i bądź na bieżąco! \n");
    }
    return QString();
}

QPoint noticeTipPoint(Notice notice, const QSize& desktop)
{
    const int fromRight = notice == Notice::NewProgram ? 200 : 160;
    return {desktop.width() - fromRight, desktop.height() - 70};
}

} // namespace qm
