// The maker's listings of what the server keeps: error reports, starts and the
// published databases.
#include "Listings.h"

#include "base/PolishText.h"
#include "base/SizeLimits.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

namespace qm::server {

namespace {

QString formatTime(qint64 secondsSinceEpoch)
{
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What the listings show for a value a client sent (never empty).
QString shown(const QString& value)
{
    // An empty value shows as "-", so that no field of a listing is left blank; any other value
    // keeps its length, with its control characters made '?'.
    return value.isEmpty() ? QStringLiteral("-") : withoutControlCharacters(value);
}

QString startsAndInstallations(const StartCount& c)
{
    // Each count goes through countedNoun with the three Polish forms (one, a few, many), and the
    // two counts are joined by a comma.
    return countedNoun(c.starts, QStringLiteral("uruchomienie"), QStringLiteral("uruchomienia"),
                       QStringLiteral("uruchomień"))
        + QStringLiteral(", ")
        + countedNoun(c.installations, QStringLiteral("instalacja"), QStringLiteral("instalacje"),
                      QStringLiteral("instalacji"));
}

// "a", "a i b", "a, b i c".
QString listedNames(const QStringList& names)
{
    // With no names the join gives an empty text, and with one name it gives just that name.
    if (names.size() < 2)
        return names.join(QString());
    // For {"a", "b", "c"}, all names but the last are joined by ", " to give "a, b", and then " i
    // c" is added.
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" i ") + names.last();
}

// The files that pass the install check but that learners will never get, though the
// maker may mean them to: which file the server picks is its rule, not something the
// maker sees.
QString publishedWarnings(const std::vector<PublishedFile>& files, const PublishedFile* offered)
{
    // The same test scan uses to pick the offered file, so these warnings are about exactly the
    // files the server could pick.
    const auto installable = [](const PublishedFile& f) {
        return f.regularFile && !f.tooLarge && f.version > 0 && f.checked && f.refusal.isEmpty();
    };
    QString out;
    // std::greater<> orders the map from the highest db_ver down, so the warnings come out in that
    // order.
    std::map<int, QStringList, std::greater<>> byVersion;
    for (const PublishedFile& f : files) {
        if (installable(f))
            byVersion[f.version] << withoutControlCharacters(f.fileName);
    }
    // Only a db_ver held by two or more installable files warns; names.last() is named as the
    // pick, which matches the server when files come in name order, as scan returns them.
    for (const auto& [version, names] : byVersion) {
        if (names.size() < 2)
            continue;
        out += QStringLiteral("Uwaga: to samo db_ver %1 mają %2. Z plików o równym db_ver serwer wybiera ten, którego "
                              "nazwa jest dalej w kolejności (%3), a program, który ma już bazę w wersji %1, nie "
                              "pobierze żadnego z nich.\n")
                   .arg(version)
                   .arg(listedNames(names), names.last());
    }
    // Without an offered file there is no db_ver or time to compare against.
    if (!offered)
        return out;
    for (const PublishedFile& f : files) {
        // Written after the offered file, yet below it: most likely meant to follow it.
        if (installable(f) && f.version < offered->version && f.modified > offered->modified) {
            out += QStringLiteral("Uwaga: %1 jest nowsza niż oferowana %2, ale jej db_ver %3 nie jest wyższe niż %4, "
                                  "więc nie będzie oferowana. Żeby ją opublikować, nadaj jej db_ver wyższe niż %4.\n")
                       .arg(withoutControlCharacters(f.fileName), withoutControlCharacters(offered->fileName))
                       .arg(f.version)
                       .arg(offered->version);
        }
    }
    return out;
}

}  // namespace

// Each UTF-16 unit is replaced one for one, so the length never changes and padding computed on
// the raw text still lines up.
QString withoutControlCharacters(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // The ranges are C0 (0x00–0x1F), DEL (0x7F) and C1 (0x80–0x9F); surrogates and all other
        // characters pass unchanged.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = QLatin1Char('?');
    }
    return out;
}

QString formatReports(const std::vector<ReportRecord>& reports)
{
    // An empty list gets one fixed line instead of a count of zero.
    if (reports.empty())
        return QStringLiteral("Brak zgłoszeń.\n");
    QString out = countedNoun(static_cast<qint64>(reports.size()), QStringLiteral("zgłoszenie"),
                              QStringLiteral("zgłoszenia"), QStringLiteral("zgłoszeń"))
        + QStringLiteral(", od najnowszego:\n\n");
    // Compiled once; "\r\n" is tried first, so CR LF counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const ReportRecord& r : reports) {
        // Type 0 is a program report, and every other type is shown as a question report with
        // r.question.
        out += QStringLiteral("Zgłoszenie %1, %2, %3\n")
                   .arg(r.id)
                   .arg(formatTime(r.time),
                        r.type == 0 ? QStringLiteral("błąd programu / propozycja zmian")
                                    : QStringLiteral("błąd w pytaniu nr %1").arg(r.question));
        out += QStringLiteral("  instalacja: %1, użytkownik: %2, program: %3, baza: %4\n")
                   .arg(shown(r.s), shown(r.u), shown(r.sv), shown(r.dv));
        // The program sends a line break as CR LF; each line of the text gets a line
        // of its own, so only the text's own characters are left to clean.
        for (const QString& line : r.text.split(lineBreak))
            out += QStringLiteral("  | ") + withoutControlCharacters(line) + QLatin1Char('\n');
        // A blank line separates one report from the next.
        out += QLatin1Char('\n');
    }
    return out;
}

QString formatStarts(const StartsSummary& summary)
{
    // With no starts, the per-day and per-version parts are left out as well.
    if (summary.starts == 0)
        return QStringLiteral("Brak zapisanych uruchomień.\n");
    // The three empty strings fill the text fields, so the total is worded the same way as each
    // row.
    QString out = QStringLiteral("Razem: ")
        + startsAndInstallations({QString(), QString(), QString(), summary.starts, summary.installations})
        + QStringLiteral("\n\nWedług dni:\n");
    for (const StartCount& c : summary.byDay)
        out += QStringLiteral("  %1: %2\n").arg(c.day, startsAndInstallations(c));
    out += QStringLiteral("\nWedług wersji programu i bazy:\n");
    for (const StartCount& c : summary.byVersion)
        out += QStringLiteral("  program %1, baza %2: %3\n").arg(shown(c.sv), shown(c.dv), startsAndInstallations(c));
    return out;
}

QString formatPublished(const std::vector<PublishedFile>& files, const QString& publishedDir, int programVersion)
{
    QString out;
    if (files.empty())
        out = QStringLiteral("Brak opublikowanych baz (*.db) w „%1”.\n").arg(publishedDir);
    else
        out = QStringLiteral("Opublikowane bazy w „%1”:\n").arg(publishedDir);
    // The width of the longest name is used to pad every name, so the state columns line up.
    qsizetype width = 0;
    for (const PublishedFile& f : files)
        width = std::max(width, f.fileName.size());
    // scan marks at most one file; if more were marked, the last one would win here.
    const PublishedFile* offered = nullptr;
    for (const PublishedFile& f : files) {
        if (f.offered)
            offered = &f;
    }
    for (const PublishedFile& f : files) {
        QString state;
        const QString signature = f.signature ? QStringLiteral("z podpisem") : QStringLiteral("bez podpisu");
        // The first failing condition decides the state, so for example a file that is too large
        // never shows its db_ver.
        if (!f.regularFile)
            state = QStringLiteral("pomijana: nie jest zwykłym plikiem w tym folderze");
        else if (f.tooLarge)
            state = QStringLiteral("pomijana: większa niż %1 MB, program jej nie przyjmie")
                        .arg(kMaxDatabaseBytes / (1024 * 1024));
        else if (f.version <= 0)
            state = QStringLiteral("bez db_ver, nie będzie oferowana");
        else if (!f.refusal.isEmpty())
            state = QStringLiteral("db_ver %1, %2, nie będzie oferowana: program jej nie zainstaluje — %3")
                        .arg(f.version)
                        .arg(signature, withoutControlCharacters(f.refusal));
        else
            state = QStringLiteral("db_ver %1, %2").arg(f.version).arg(signature)
                + (f.offered ? QStringLiteral("  ← oferowana") : QString());
        out += QStringLiteral("  ") + withoutControlCharacters(f.fileName).leftJustified(width) + QStringLiteral("  ")
            + state + QLatin1Char('\n');
    }
    // The warnings go after the table and before the part about who gets what.
    out += publishedWarnings(files, offered);

    out += QStringLiteral("Komu co jest oferowane:\n");
    // Built once for both branches and without a final line break; each branch ends the line its
    // own way.
    const QString upsv = QStringLiteral("  przy starcie: programy w wersji niższej niż %1 (program_version w %2) — "
                                        "wiadomość o nowym programie („UPSV”)")
                             .arg(programVersion)
                             .arg(kConfigFileName);
    if (!offered) {
        // The quoted text is the reply programs get when nothing is offered.
        out += QStringLiteral("  aktualizacja: żadna baza nie jest oferowana, programy dostają „%1”\n")
                   .arg(QStringLiteral("Posiadasz najnowszą wersję bazy pytań."));
        return out + upsv + QStringLiteral("\n");
    }
    const QString name = withoutControlCharacters(offered->fileName);
    // The note is taken from "<name><suffix>" when that file exists, and is the default text
    // otherwise.
    out += QStringLiteral("  aktualizacja: programy z bazą starszą niż db_ver %1 dostają „%2” (%3) i notatkę %4:\n")
               .arg(offered->version)
               .arg(name, offered->signature ? QStringLiteral("z podpisem") : QStringLiteral("bez podpisu"),
                    offered->note.fromFile ? QStringLiteral("z „%1%2”").arg(name, kNoteSuffix)
                                           : QStringLiteral("domyślną (nie ma „%1%2”)").arg(name, kNoteSuffix));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : offered->note.text.split(lineBreak))
        out += QStringLiteral("    | ") + withoutControlCharacters(line) + QLatin1Char('\n');
    // In this branch the start notice goes on with the UPDB case on the same line.
    out += upsv
        + QStringLiteral("; pozostałe z bazą starszą niż db_ver %1 — wiadomość o nowej bazie („UPDB”)\n")
              .arg(offered->version);
    return out;
}

std::string makerReportsJson(const std::vector<ReportRecord>& reports)
{
    QJsonArray list;
    for (const ReportRecord& report : reports) {
        // Only question reports with a positive question number are kept, in the order given.
        if (report.type != 1 || report.question <= 0)
            continue;
        list.append(QJsonObject {
            {QStringLiteral("question"), report.question},
            {QStringLiteral("time"), double(report.time)},
            {QStringLiteral("dv"), report.dv},
            {QStringLiteral("text"), report.text},
        });
    }
    // The compact form keeps the whole answer on one line; toJson gives UTF-8 bytes.
    return QJsonDocument(QJsonObject {{QStringLiteral("reports"), list}}).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace qm::server
