#pragma once

#include "base/ReportCheck.h"

#include <QString>

namespace qm {

struct StartupFacts;

// The rules of an error report, apart from the window that collects it.

inline constexpr int kReportMinLength = 10;
inline constexpr int kReportMaxLength = 500;

// The two report types, as the positions of the type list.
inline constexpr int kReportTypeProgram = 0;  // program fault or suggestion
inline constexpr int kReportTypeQuestion = 1;  // error in one question

inline const QString kReportTypeProgramText = QStringLiteral("Zgłoszenie błędu programu / Propozycja zmian");
inline const QString kReportTypeQuestionText = QStringLiteral("Zgłoszenie błędu w pytaniu");
inline const QString kSendReportCaption = QStringLiteral("Wyślij zgłoszenie");
inline const QString kWaitCaption = QStringLiteral("Czekaj...");

inline const QString kMissingNumberNote = QStringLiteral("Jeśli zgłaszasz błąd w pytaniu, podaj jego numer.");
inline const QString kReportLengthNote = QStringLiteral("Treść zgłoszenia to minimum 10, maximum 500 znaków.");
inline const QString kNegativeNumberNote = QStringLiteral("Numer zgłaszanego pytania musi być liczbą dodatnią.");
inline const QString kReportConnectionFailed = QStringLiteral(
    "Nie mogę połączyć się z serwerem raportującym.\nSprawdź połączenie internetowe oraz ustawienia zapory sieciowej.");

// Length of a report text as the server counts it: the text box holds line breaks
// as one character, but they travel as CR LF, so each counts as two.
int reportTextLength(const QString& text);

// The longest beginning of the text whose report length is at most `limit`. A line
// break that would only half fit is dropped whole, so no lone CR is ever sent.
QString capReportText(const QString& text, int limit = kReportMaxLength);

// The number typed into the question field, read the way the field has always been
// read: decimal with an optional sign (also $hex / 0x hex); 0 when it is no number.
int questionNumberValue(const QString& numberText);

// The note that stops a report before it is sent, or the empty text when the report
// may go. A missing question number takes precedence over a bad length.
QString validateReport(int type, const QString& numberText, const QString& text);

// The whole report address before encoding: the server's base address followed by
// "/script_bug.php" and the keys n, s, u, sv, dv, k, d in that order. Every value is
// protected with EscapeQueryValue, so a text holding "&", "=", "+", "#" or "%"
// reaches the server exactly as typed; line breaks are sent as CR LF.
QString composeReportRequest(const QString& serverUrl, int type, const QString& numberText, const StartupFacts& facts,
                             const QString& checkValue, const QString& text);

// What the window shows for the server's answer.
struct ReportReply {
    enum class Box {
        Note,
        Warning
    };
    Box box = Box::Note;
    QString text;
    bool sent = false;  // "OK": the report was accepted, the window closes
};
// `answer` is the whole reply text, compared exactly (a keyword with a line break
// after it is an unknown answer).
ReportReply interpretReportAnswer(const QString& answer, const QString& websiteUrl);

}  // namespace qm
