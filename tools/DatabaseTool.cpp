#include "tools/DatabaseTool.h"

#include "base/QuestionDatabase.h"
#include "base/WorkingCopy.h"
#include "base/Ansi.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>

namespace qm::tool {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

QString codePointText(char32_t cp)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0')).toUpper();
}

// The characters that the program could not read back exactly from one source
// line: those without a place in Windows-1250, and control characters other than
// tab (0x1A would end the reading, CR is dropped by it; the rest are not text).
void validateLine(const QString& line, int lineNumber, QStringList& errors)
{
    const QString where = QStringLiteral("wiersz %1: ").arg(lineNumber);
    const QList<uint> codePoints = line.toUcs4();
    for (const uint cp : codePoints) {
        if (cp == '\t')
            continue;
        if (cp == 0x1A) {
            errors << where + QStringLiteral("znak 0x1A (Ctrl-Z) — program przerwałby w tym miejscu odczyt bazy");
            continue;
        }
        if (cp == '\r') {
            errors << where + QStringLiteral("samotny znak CR (0x0D) bez następującego LF — program by go pominął");
            continue;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            errors << where + QStringLiteral("znak sterujący %1 — dozwolony jest tylko tabulator").arg(codePointText(cp));
            continue;
        }
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        bool ok = false;
        const QByteArray encoded = encodeAnsi(ch, &ok);
        if (!ok || encoded.size() != 1 || decodeAnsi(encoded) != ch)
            errors << where + QStringLiteral("znak „%1” (%2) nie istnieje w kodowaniu Windows-1250").arg(ch, codePointText(cp));
    }
}

QString usageText()
{
    return QStringLiteral(
        "Użycie:\n"
        "  quizmaro-db pack ŹRÓDŁO.ini WYNIK.db     pakuje tekst bazy (UTF-8 lub Windows-1250)\n"
        "  quizmaro-db unpack [--utf8] BAZA.db WYNIK.ini\n"
        "                                           rozpakowuje bazę tak, jak robi to program\n"
        "                                           (Windows-1250, CR LF) lub do UTF-8 z --utf8\n"
        "  quizmaro-db check BAZA.db                sprawdza bazę i obrazki obok niej\n"
        "Kody wyjścia: 0 — w porządku, 1 — błąd pliku lub treści, 2 — złe argumenty.\n");
}

bool readWholeFile(const QString& path, QByteArray& bytes, QTextStream& err)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        err << QStringLiteral("Nie można odczytać pliku „%1”: %2\n")
                   .arg(path, QFileInfo::exists(path) ? file.errorString() : QStringLiteral("plik nie istnieje"));
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        err << QStringLiteral("Błąd odczytu pliku „%1”: %2\n").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Replaces the output only when everything has been written, so a failed run never
// leaves a half-written database where the program would pick it up.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QTextStream& err)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << QStringLiteral("Nie można zapisać pliku „%1”: %2\n").arg(path, file.errorString());
        return false;
    }
    return true;
}

int runPack(const QString& sourcePath, const QString& outputPath, QTextStream& out, QTextStream& err)
{
    QByteArray source;
    if (!readWholeFile(sourcePath, source, err))
        return kExitFailure;
    const DecodedSource decoded = decodeSource(source);
    const PackResult result = packSource(source);
    if (!result.ok()) {
        for (const QString& e : result.errors)
            err << sourcePath << QStringLiteral(": ") << e << '\n';
        err << QStringLiteral("Nie spakowano: %1 błędów.\n").arg(result.errors.size());
        return kExitFailure;
    }
    if (!writeWholeFile(outputPath, result.packed, err))
        return kExitFailure;
    out << QStringLiteral("Spakowano „%1” (%2) do „%3”: %4 bajtów.\n")
               .arg(sourcePath, decoded.utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1250"), outputPath)
               .arg(result.packed.size());
    return kExitOk;
}

int runUnpack(const QString& databasePath, const QString& outputPath, bool utf8, QTextStream& out, QTextStream& err)
{
    QByteArray database;
    if (!readWholeFile(databasePath, database, err))
        return kExitFailure;
    const QByteArray text = unpackDatabase(database, utf8);
    if (!writeWholeFile(outputPath, text, err))
        return kExitFailure;
    out << QStringLiteral("Rozpakowano „%1” do „%2” (%3).\n")
               .arg(databasePath, outputPath, utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1250, CR LF"));
    return kExitOk;
}

int runCheck(const QString& databasePath, QTextStream& out, QTextStream& err)
{
    QByteArray database;
    if (!readWholeFile(databasePath, database, err))
        return kExitFailure;
    const CheckReport report = checkDatabase(database, QFileInfo(databasePath).absolutePath());
    for (const QString& p : report.problems)
        out << QStringLiteral("błąd: ") << p << '\n';
    for (const QString& w : report.warnings)
        out << QStringLiteral("ostrzeżenie: ") << w << '\n';
    if (report.ok()) {
        out << QStringLiteral("OK: %1 pytań, wersja bazy %2\n").arg(report.questionCount).arg(report.databaseVersion);
        return kExitOk;
    }
    out << QStringLiteral("BŁĘDY: %1, ostrzeżenia: %2 (%3)\n")
               .arg(report.problems.size())
               .arg(report.warnings.size())
               .arg(databasePath);
    return kExitFailure;
}

} // namespace

DecodedSource decodeSource(const QByteArray& bytes)
{
    DecodedSource result;
    const bool bom = bytes.startsWith(kUtf8Bom);
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(kUtf8Bom.size()) : QByteArrayView(bytes);
    const bool nonAscii = std::any_of(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    if (!utf8.hasError() && (bom || nonAscii)) {
        result.text = text;
        result.utf8 = true;
        return result;
    }
    if (bom) {
        result.error = QStringLiteral("plik zaczyna się znacznikiem UTF-8, ale nie jest poprawnym tekstem UTF-8");
        return result;
    }
    // Plain ASCII reads the same either way; anything else that is not valid UTF-8
    // is the program's own code page.
    result.text = decodeAnsi(body);
    return result;
}

PackResult packSource(const QByteArray& sourceBytes)
{
    PackResult result;
    const DecodedSource decoded = decodeSource(sourceBytes);
    if (!decoded.error.isEmpty()) {
        result.errors << decoded.error;
        return result;
    }

    // CR LF and LF both end a line; a CR on its own is reported by validateLine
    // because it stays inside the line it appears in.
    QString text = decoded.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i)
        validateLine(lines[i], static_cast<int>(i + 1), result.errors);
    if (!result.errors.isEmpty())
        return result;

    const QByteArray plain = encodeAnsi(text);
    QByteArray packed = scramble(plain);

    // The program must get back exactly this text, with CR LF line ends.
    QByteArray expected = plain;
    expected.replace("\n", "\r\n");
    if (unscrambleToWorkingCopy(packed) != expected) {
        result.errors << QStringLiteral("kontrola odczytu nie powiodła się: program odczytałby inny tekst");
        return result;
    }
    result.packed = std::move(packed);
    return result;
}

QByteArray unpackDatabase(const QByteArray& databaseBytes, bool utf8)
{
    QByteArray copy = unscrambleToWorkingCopy(databaseBytes);
    if (!utf8)
        return copy;
    copy.replace("\r\n", "\n");
    return decodeAnsi(copy).toUtf8();
}

CheckReport checkDatabase(const QByteArray& databaseBytes, const QString& databaseDir)
{
    CheckReport report;
    const QByteArray plain = unscrambleToWorkingCopy(databaseBytes);
    if (plain.isEmpty())
        report.problems << QStringLiteral("baza jest pusta (po rozpakowaniu nie zostaje żaden tekst)");

    const IniFile ini(plain, IniFile::FromMemory {});
    const DatabaseConfig config = readDatabaseConfig(ini);
    report.databaseVersion = readDatabaseVersion(ini);
    report.questionCount = config.questionCount;

    // The start-up check of the program itself, with the reason spelled out.
    if (isDatabaseDamaged(config, report.databaseVersion)) {
        const auto zeroKey = [&](const QString& key) {
            report.problems << QStringLiteral("[config] %1: brak, 0 lub nie liczba — program uzna bazę za uszkodzoną").arg(key);
        };
        if (report.databaseVersion == 0)
            zeroKey(QStringLiteral("db_ver"));
        if (config.questionCount == 0)
            zeroKey(QStringLiteral("l_pytania"));
        for (int k = 0; k < kGroupCount; ++k) {
            if (config.groupStarts[static_cast<size_t>(k)] == 0)
                zeroKey(kGroupKeys[static_cast<size_t>(k)]);
        }
    }

    // The test draws a fixed number of questions from each group and cannot finish
    // when a group is shorter than that or the group starts do not ascend.
    if (firstGroupShortOfQuota(config.groupStarts)) {
        for (int k = 0; k < kGroupCount; ++k) {
            const GroupRange range = groupRange(config.groupStarts, k);
            const long long size = static_cast<long long>(range.high) - range.low + 1;
            const int quota = kGroupQuotas[static_cast<size_t>(k)];
            if (size >= quota)
                continue;
            const QString name = kGroupNames[static_cast<size_t>(k)];
            const QString nextKey = k < kGroupCount - 1 ? kGroupKeys[static_cast<size_t>(k + 1)] : QStringLiteral("l_pytania");
            if (size <= 0) {
                report.problems << QStringLiteral("grupa „%1”: początki grup nie rosną (%2=%3, %4=%5)")
                                       .arg(name, kGroupKeys[static_cast<size_t>(k)])
                                       .arg(config.groupStarts[static_cast<size_t>(k)])
                                       .arg(nextKey)
                                       .arg(config.groupStarts[static_cast<size_t>(k + 1)]);
            } else {
                report.problems << QStringLiteral("grupa „%1” (pytania %2–%3) ma %4 pytań, a test losuje z niej %5")
                                       .arg(name)
                                       .arg(range.low)
                                       .arg(range.high)
                                       .arg(size)
                                       .arg(quota);
            }
        }
    }
    if (config.groupStarts[0] > 1)
        report.warnings << QStringLiteral("pytania 1–%1 nie należą do żadnej grupy i nie trafią do testu").arg(config.groupStarts[0] - 1);

    // Every question the learning window lists must be readable. A count far beyond
    // the sections in the file is reported once rather than question by question.
    const QStringList sections = ini.sectionNames();
    int lastToCheck = config.questionCount;
    if (config.questionCount > sections.size()) {
        report.problems << QStringLiteral("l_pytania=%1, a plik ma tylko %2 sekcji").arg(config.questionCount).arg(sections.size());
        lastToCheck = static_cast<int>(sections.size());
    }
    static const QStringList kAnswerKeys = {QString(), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                            QStringLiteral("ab"), QStringLiteral("ac"), QStringLiteral("bc"), QStringLiteral("abc")};
    // A default no value can hold: values never contain control characters.
    const QString absent = QStringLiteral("\x01");
    const QDir pictureDir(databaseDir);
    for (int n = 1; n <= lastToCheck; ++n) {
        const QString section = QString::number(n);
        const QString where = QStringLiteral("pytanie %1: ").arg(n);
        if (!ini.sectionExists(section)) {
            report.problems << where + QStringLiteral("brak sekcji [%1]").arg(n);
            continue;
        }
        const QString q = ini.readString(section, QStringLiteral("q"), absent);
        if (q == absent)
            report.problems << where + QStringLiteral("brak klucza q (treści pytania)");
        else if (q.isEmpty())
            report.warnings << where + QStringLiteral("pusta treść pytania (q)");

        const QString aa = readAnswerKey(ini, n, absent);
        if (aa == absent)
            report.problems << where + QStringLiteral("brak klucza aa — pytanie zawsze liczone jako błędne");
        else if (aa.isEmpty())
            report.warnings << where + QStringLiteral("puste aa — poprawne jest tylko niezaznaczenie żadnej odpowiedzi");
        else if (!kAnswerKeys.contains(aa))
            report.problems << where + QStringLiteral("aa=„%1” nie jest kluczem odpowiedzi (dozwolone: a, b, c, ab, ac, bc, abc lub puste)").arg(aa);

        const QString picture = ini.readString(section, QStringLiteral("p"), QString());
        if (!picture.isEmpty()) {
            const QString path = pictureDir.filePath(picture);
            if (!QFileInfo(path).isFile()) {
                report.problems << where + QStringLiteral("obrazek „%1” nie istnieje (%2)").arg(picture, QDir::toNativeSeparators(path));
            } else {
                QImageReader reader(path);
                if (reader.read().isNull())
                    report.problems << where + QStringLiteral("obrazka „%1” nie da się odczytać: %2").arg(picture, reader.errorString());
            }
        }
    }

    // Advertisement records ad1..adN; records past adscount are never shown.
    if (config.adCount < 0)
        report.problems << QStringLiteral("[config] adscount=%1 jest ujemne").arg(config.adCount);
    const int adsToCheck = static_cast<int>(std::min<long long>(config.adCount, sections.size() + 1));
    for (int n = 1; n <= adsToCheck; ++n) {
        if (!ini.sectionExists(QStringLiteral("ad%1").arg(n)))
            report.problems << QStringLiteral("reklama %1: brak sekcji [ad%1] (adscount=%2)").arg(n).arg(config.adCount);
    }
    static const QRegularExpression adName(QStringLiteral("^ad([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& s : sections) {
        const QRegularExpressionMatch m = adName.match(s);
        if (m.hasMatch() && m.captured(1).toLongLong() > config.adCount)
            report.warnings << QStringLiteral("sekcja [%1] nie będzie pokazana: adscount=%2").arg(s).arg(config.adCount);
    }
    return report;
}

int runDatabaseTool(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList positional;
    bool utf8 = false;
    for (const QString& a : arguments) {
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            out << usageText();
            return kExitOk;
        }
        if (a == QLatin1String("--utf8"))
            utf8 = true;
        else if (a.startsWith(QLatin1String("--"))) {
            err << QStringLiteral("Nieznana opcja „%1”.\n").arg(a) << usageText();
            return kExitUsage;
        } else
            positional << a;
    }
    const QString command = positional.value(0);
    const int operands = static_cast<int>(positional.size()) - 1;
    int result = -1;
    if (command == QLatin1String("pack") && operands == 2 && !utf8)
        result = runPack(positional[1], positional[2], out, err);
    else if (command == QLatin1String("unpack") && operands == 2)
        result = runUnpack(positional[1], positional[2], utf8, out, err);
    else if (command == QLatin1String("check") && operands == 1 && !utf8)
        result = runCheck(positional[1], out, err);
    if (result >= 0) {
        out.flush();
        err.flush();
        return result;
    }
    err << usageText();
    err.flush();
    return kExitUsage;
}

} // namespace qm::tool
