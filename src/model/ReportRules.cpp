/*
 * Checks, trims, sends and reads back an error report without any window. The text is measured as
 * the server counts it, capped to that length and validated. It then becomes one request address
 * with every value escaped, and the server's one-word reply is mapped to a message box and whether
 * the window may close.
 */
#include "model/ReportRules.h"

#include "base/IniFile.h"
#include "base/UrlEncoding.h"
#include "model/StartupFacts.h"

namespace qm {

int reportTextLength(const QString& text)
{
    // For the text ab, line break, cd: 5 characters plus one line break gives a length of 6.
    return static_cast<int>(text.size() + text.count(QLatin1Char('\n')));
}

QString capReportText(const QString& text, int limit)
{
    int length = 0;
    qsizetype end = 0;
    for (; end < text.size(); ++end) {
        // With limit 3 and the text a, line break, b: a brings the length to 1, the break to 1 + 2
        // = 3, still within the limit, and b would make 4, so the loop stops and keeps a and the
        // break.
        const int units = text[end] == QLatin1Char('\n') ? 2 : 1;
        if (length + units > limit)
            break;
        length += units;
    }
    // Never keep half of a surrogate pair: the server would get an invalid letter.
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate())
        --end;
    return text.left(end);
}

int questionNumberValue(const QString& numberText)
{
    return parseProfileInteger(numberText.trimmed(), 0);
}

QString validateReport(int type, const QString& numberText, const QString& text)
{
    // Zero stands both for text that is no number and for a typed 0, so either stops a question
    // report.
    if (type == kReportTypeQuestion && questionNumberValue(numberText) == 0)
        return kMissingNumberNote;
    const int length = reportTextLength(text);
    // Both bounds are inclusive: lengths 10 and 500 pass.
    if (length < kReportMinLength || length > kReportMaxLength)
        return kReportLengthNote;
    return QString();
}

QString composeReportRequest(const QString& serverUrl, int type, const QString& numberText, const StartupFacts& facts,
                             const QString& checkValue, const QString& text)
{
    // A program report sends the number 0 whatever the field holds.
    const QString number = type == kReportTypeQuestion ? numberText : QStringLiteral("0");
    QString body = text;
    // Line breaks become CR LF before escaping, matching the two units reportTextLength counts for
    // each.
    body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return serverUrl + QStringLiteral("/script_bug.php?n=") + EscapeQueryValue(number) + QStringLiteral("&s=")
        + EscapeQueryValue(facts.InstallationId) + QStringLiteral("&u=") + EscapeQueryValue(facts.UserName)
        + QStringLiteral("&sv=") + QString::number(facts.SoftwareVersion) + QStringLiteral("&dv=")
        + QString::number(facts.DatabaseVersion) + QStringLiteral("&k=") + EscapeQueryValue(checkValue)
        + QStringLiteral("&d=") + EscapeQueryValue(body);
}

ReportReply interpretReportAnswer(const QString& answer, const QString& websiteUrl)
{
    using Box = ReportReply::Box;
    if (answer == QLatin1String("OK"))
        return {Box::Note,
                QStringLiteral(
                    "Twoje zgłoszenie zostało przesłane.\n\nJeśli będzie to konieczne, skontaktujemy się z Tobą."),
                true};
    if (answer == QLatin1String("FLOOD"))
        return {Box::Warning,
                QStringLiteral("Serwer raportujący zwrócił błąd!\n\nTwoje zgłoszenie zostało odrzucone. "
                               "Prawdopodobnie przekroczyłeś\ndobowy limit możliwych zgłoszeń.")
                    + QStringLiteral("\n\nDziękujemy za korzystanie z programu Quizmaro 2012"),
                false};
    if (answer == QLatin1String("ERROR"))
        return {Box::Warning,
                QStringLiteral("Serwer raportujący zwrócił błąd!\n\nWysłanie zgłoszenia jest w tej chwili niemożliwe.\n"
                               "Spróbuj póżniej."),
                false};
    if (answer == QLatin1String("LEN"))
        return {Box::Note, QStringLiteral("Zgłoszenie nie może być puste/dłuższe niż 500 znaków."), false};
    if (answer == QLatin1String("PARAM"))
        return {Box::Warning,
                QStringLiteral("Serwer raportujący zwrócił błąd!\n\nJeśli jesteś pewny że wszystko zrobiłeś poprawnie\n"
                               "powiadom producenta oprogramowania o tym komunikacie.\n\n"
                               "Prosimy o kontakt mailowy lub online na stronie\n")
                    + websiteUrl,
                false};
    // Any other reply, including an empty one, is an unknown error and leaves sent false.
    return {Box::Note,
            QStringLiteral("Wystąpił nieznany błąd. Zalecamy spróbować później. Jeśli problem będzie nadal "
                           "występował, powiadom producenta oprogramowania."),
            false};
}

}  // namespace qm
