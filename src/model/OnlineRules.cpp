#include "model/OnlineRules.h"

#include "base/DatabaseCheck.h"
#include "base/DatabaseSignature.h"
#include "base/PictureRule.h"
#include "base/Settings.h"
#include "base/SizeLimits.h"
#include "base/UrlEncoding.h"
#include "base/WorkingCopy.h"
#include "model/StartupFacts.h"
#include "model/StartupRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace qm {

const QString kUpdateFailedMessage = QStringLiteral(
    "Aktualizacja zakończona niepowodzeniem.\n\n"
    "Sprawdź czy masz sprawne połączenie z internetem oraz czy zapora systemowa (firewall) nie blokuje "
    "aktualizacji programu.\n\n"
    "Jeśli problem będzie się powtarzać zapoznaj się z pomocą techniczną na stronie internetowej programu "
    "lub skontaktuj się z producentem oprogramowania.");

const QString kUpdateCopyFailedMessage =
    QStringLiteral("Aktualizacja zakończona błędem.\n\n"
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

QString updateRequestAddress(const QString& serverUrl, const StartupFacts& facts)
{
    return serverUrl + QStringLiteral("/script_update.php?s=") + EscapeQueryValue(facts.InstallationId)
        + QStringLiteral("&sv=") + EscapeQueryValue(QString::number(facts.SoftwareVersion)) + QStringLiteral("&dv=")
        + EscapeQueryValue(QString::number(facts.DatabaseVersion));
}

QString statusReportAddress(const QString& serverUrl, const StartupFacts& facts)
{
    return serverUrl + QStringLiteral("/script_log.php?online&s=") + EscapeQueryValue(facts.InstallationId)
        + QStringLiteral("&u=") + EscapeQueryValue(facts.UserName) + QStringLiteral("&sv=")
        + EscapeQueryValue(QString::number(facts.SoftwareVersion)) + QStringLiteral("&dv=")
        + EscapeQueryValue(QString::number(facts.DatabaseVersion)) + QStringLiteral("&d=")
        + EscapeQueryValue(facts.databaseDir());
}

QString recoveryDownloadAddress(const QString& serverUrl)
{
    return serverUrl + QStringLiteral("/baza_demo.db");
}

QString signatureDownloadAddress(const QString& databaseAddress)
{
    const qsizetype end = databaseAddress.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end < 0)
        return databaseAddress + kSignatureSuffix;
    return databaseAddress.left(end) + kSignatureSuffix + databaseAddress.mid(end);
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

std::optional<QByteArray> shippedMakerKey(const Settings& settings)
{
    const QString path = (settings.isInstalled() ? settings.sharedDataDir : settings.programDir) + kMakerKeyFileName;
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    // A key file that is there but cannot be read, or is far too long for a key,
    // gives an empty key: it fails every check, so a damaged installation refuses
    // updates instead of quietly taking unsigned ones.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray key = file.read(kMaxTextReplyBytes + 1);
    if (file.error() != QFileDevice::NoError || key.size() > kMaxTextReplyBytes)
        return QByteArray();
    return key;
}

InstallResult installDownloadedDatabase(const QString& downloadedPath, const QString& targetPath,
                                        const MakerSignature& signature)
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
    if (signature.publicKeyFile
        && !verifyDatabaseSignature(bytes, signature.signatureFile, *signature.publicKeyFile).valid())
        return InstallResult::Unusable;

    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return InstallResult::WriteFailed;
    // Without a commit the destructor throws the half-written file away. The
    // explicit flush matters: QSaveFile keeps the bytes in its buffer, and an error
    // of the flush that commit() does itself (a full disk) is not remembered by Qt
    // 6.4, which then renames the short file over the database.
    if (target.write(bytes) != bytes.size() || !target.flush())
        return InstallResult::WriteFailed;
    return target.commit() ? InstallResult::Installed : InstallResult::WriteFailed;
}

InstallResult installDatabaseDownload(const Settings& settings, const QString& downloadedPath,
                                      const MakerSignature& signature)
{
    // A folder that cannot be made shows as a file that cannot be written.
    if (settings.isInstalled())
        makeUserDataDir(settings.userDataDir);
    return installDownloadedDatabase(downloadedPath, writableDatabasePath(settings), signature);
}

QStringList missingPictures(const QString& databasePath, const QStringList& folders)
{
    QFile file(databasePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const DatabaseCheckResult check =
        checkDatabaseText(unscrambleToWorkingCopy(file.readAll()), CheckDepth::Everything);
    QStringList missing;
    QSet<QString> seen;
    for (const PictureUse& picture : check.pictures) {
        if (seen.contains(picture.name) || !pictureNameProblem(picture.name).isEmpty())
            continue;
        seen.insert(picture.name);
        if (findPicture(folders, picture.name).isEmpty())
            missing << picture.name;
    }
    return missing;
}

QString pictureDownloadAddress(const QString& databaseAddress, const QString& pictureName)
{
    QString base = databaseAddress;
    const qsizetype end = base.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0)
        base.truncate(end);
    base.truncate(base.lastIndexOf(QLatin1Char('/')) + 1);
    QStringList parts = pictureName.split(QLatin1Char('/'));
    for (QString& part : parts)
        part = QString::fromLatin1(QUrl::toPercentEncoding(part));
    return base + parts.join(QLatin1Char('/'));
}

bool installDownloadedPicture(const QString& downloadedPath, const QString& folder, const QString& name)
{
    QByteArray bytes;
    {
        QFile downloaded(downloadedPath);
        if (!downloaded.open(QIODevice::ReadOnly))
            return false;
        bytes = downloaded.readAll();
        if (downloaded.error() != QFileDevice::NoError || bytes.isEmpty())
            return false;
    }
    // The same rule as the maker's tools and server: a file that is not of the
    // format its name says would only show as "Nie można wczytać ilustracji".
    if (!pictureContentProblem(name, bytes.size(),
                               QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), kPictureSignatureBytes)))
             .isEmpty())
        return false;
    // The subfolders are made one at a time and none may be a link: a link inside
    // the folder could lead the picture (or a new folder) anywhere.
    QString dir = folder;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        dir += parts.at(i);
        if (QFileInfo(dir).isSymLink() || (!QFileInfo::exists(dir) && !QDir().mkdir(dir)) || !QFileInfo(dir).isDir())
            return false;
        dir += QLatin1Char('/');
    }
    const QString target = folder + name;
    if (QFileInfo(target).isSymLink())
        return false;
    QSaveFile file(target);
    // The flush before commit(), as for the database above.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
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
        return QStringLiteral("Dostępna jest na serwerze nowa wersja bazy danych. \nDokonaj aktualizacji bazy pytań i "
                              "bądź na bieżąco! \n");
    }
    return QString();
}

QPoint noticeTipPoint(Notice notice, const QSize& desktop)
{
    const int fromRight = notice == Notice::NewProgram ? 200 : 160;
    return {desktop.width() - fromRight, desktop.height() - 70};
}

}  // namespace qm
