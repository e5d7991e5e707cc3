/*
 * Tests the rules for user error reports and how their results are shown. Report length is counted
 * with each line break as two characters, capped at 500 and checked for a valid range. A question
 * report must also carry a question number, and that problem is named first. The request address
 * is built from fixed keys in a fixed order, with every value percent-escaped. The server's
 * one-word answer is matched exactly to a message box, a text and a sent flag.
 */
#include "model/ReportRules.h"

#include "model/StartupFacts.h"
#include "network/Http.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Builds a string of exactly count copies of c, so each case can sit right at a length bound.
QString repeated(int count, char c = 'x')
{
    return QString(count, QLatin1Char(c));
}

// A line break counts as two because it is sent as CR LF, so "a\nb" is 4. Each Polish letter in
// "zażółć" counts as one character.
TEST(ReportLength, LineBreaksCountAsTwo)
{
    const struct {
        QString text;
        int length;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("a\nb"), 4},
        {QStringLiteral("\n\n"), 4},
        {QStringLiteral("zażółć"), 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportTextLength(c.text), c.length) << c.text.toStdString();
}

// The cap works on the counted length, not on the string's size: 501 plain characters are cut back
// to 500.
TEST(ReportLength, CapKeepsTheFirst500Characters)
{
    EXPECT_EQ(capReportText(repeated(501)), repeated(500));
    EXPECT_EQ(capReportText(repeated(500)), repeated(500));
    EXPECT_EQ(capReportText(QStringLiteral("krótki\ntekst")), QStringLiteral("krótki\ntekst"));
    // 498 + CR LF = 500 fits; with 499 characters in front the line break would
    // only half fit, so it goes whole instead of leaving a lone CR.
    EXPECT_EQ(capReportText(repeated(498) + "\nab"), repeated(498) + "\n");
    EXPECT_EQ(capReportText(repeated(499) + "\nab"), repeated(499));
}

// An empty note means the report may be sent. The text must count from 10 to 500. A question
// report also needs a number above zero, and leading zeros are allowed, so "0012" passes while
// "0", "" and "abc" do not.
TEST(ReportValidation, NotesAndTheirPrecedence)
{
    const QString ok;
    const struct {
        int type;
        QString number;
        QString text;
        QString note;
    } cases[] = {
        {kReportTypeProgram, "0", repeated(9), kReportLengthNote},
        {kReportTypeProgram, "0", repeated(10), ok},
        {kReportTypeProgram, "0", repeated(500), ok},
        {kReportTypeProgram, "0", repeated(501), kReportLengthNote},
        {kReportTypeProgram, "0", QString(), kReportLengthNote},
        // Line breaks count as two: 8 + CR LF is 10, 498 + CR LF + 1 is 501.
        {kReportTypeProgram, "0", repeated(8) + "\n", ok},
        {kReportTypeProgram, "0", repeated(498) + "\nx", kReportLengthNote},
        // The number only matters for a question report.
        {kReportTypeProgram, "", repeated(20), ok},
        {kReportTypeQuestion, "12", repeated(20), ok},
        {kReportTypeQuestion, "0012", repeated(20), ok},
        {kReportTypeQuestion, "0", repeated(20), kMissingNumberNote},
        {kReportTypeQuestion, "", repeated(20), kMissingNumberNote},
        {kReportTypeQuestion, "abc", repeated(20), kMissingNumberNote},
        // Both rules fail: the number note wins.
        {kReportTypeQuestion, "0", repeated(3), kMissingNumberNote},
        {kReportTypeQuestion, "7", repeated(3), kReportLengthNote},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validateReport(c.type, c.number, c.text), c.note)
            << c.type << " '" << c.number.toStdString() << "' length " << c.text.size();
}

// Two fixed pairs pin the value as 32 upper-case hex digits. The same id with another shared text
// gives a different value.
TEST(ReportCheckValue, Md5OfIdAndSharedTextInUpperCaseHex)
{
    EXPECT_EQ(reportCheckValue("ABC123", "Qz2012k"), QStringLiteral("6F5636A868D7EF356438067AC4E325DB"));
    EXPECT_EQ(reportCheckValue("ABC123", "XYZ1234"), QStringLiteral("A2DDBBD6CE5E6194076F2BEE275C8B8F"));
}

// Fills the startup facts that the request sends as s, u, sv and dv.
class ReportRequest : public ::testing::Test {
protected:
    void SetUp() override
    {
        facts.InstallationId = "ABC123";
        facts.UserName = "Jan Kowalski";
        facts.SoftwareVersion = 2046;
        facts.DatabaseVersion = 7;
    }
    StartupFacts facts;
};

// The keys come in the order n, s, u, sv, dv, k, d. A space becomes %20, the text's "\n" is sent
// as %0D%0A, and Polish letters are sent as their UTF-8 bytes.
TEST_F(ReportRequest, KeysInOrderWithCrLfLineBreaks)
{
    const QString address = composeReportRequest("http://serwer", kReportTypeQuestion, "0012", facts,
                                                 "6F5636A868D7EF356438067AC4E325DB", "Błąd\nw pytaniu");
    EXPECT_EQ(EncodeUrl(address),
              QStringLiteral("http://serwer/script_bug.php?n=0012&s=ABC123&u=Jan%20Kowalski&sv=2046&dv=7"
                             "&k=6F5636A868D7EF356438067AC4E325DB&d=B%C5%82%C4%85d%0D%0Aw%20pytaniu"));
}

// A program report sends n=0 even when the number field holds "55".
TEST_F(ReportRequest, ProgramReportSendsNumberZeroWhateverTheField)
{
    const QString address = composeReportRequest("http://serwer", kReportTypeProgram, "55", facts, "K", "tekst");
    EXPECT_TRUE(EncodeUrl(address).startsWith("http://serwer/script_bug.php?n=0&s=ABC123&"));
}

// &, =, +, %, # and ? in the user name or the text are escaped. As a result "a&u=b" stays one
// value and adds no extra u key.
TEST_F(ReportRequest, ValuesCannotBreakTheQuery)
{
    facts.UserName = "a&u=b";
    const QString address =
        composeReportRequest("http://serwer", kReportTypeProgram, "0", facts, "K", "1+1=2 & 50% #tag?");
    EXPECT_EQ(EncodeUrl(address),
              QStringLiteral("http://serwer/script_bug.php?n=0&s=ABC123&u=a%26u%3Db&sv=2046&dv=7&k=K"
                             "&d=1%2B1%3D2%20%26%2050%25%20%23tag%3F"));
}

// Only "OK" sets sent. The PARAM message ends with the site address it is given.
TEST(ReportAnswer, EachAnswerHasItsMessage)
{
    using Box = ReportReply::Box;
    const QString site = "http://strona.example";
    const struct {
        QString answer;
        Box box;
        QString text;
        bool sent;
    } cases[] = {
        {"OK", Box::Note, "Twoje zgłoszenie zostało przesłane.\n\nJeśli będzie to konieczne, skontaktujemy się z Tobą.",
         true},
        {"FLOOD", Box::Warning,
         "Serwer raportujący zwrócił błąd!\n\nTwoje zgłoszenie zostało odrzucone. Prawdopodobnie przekroczyłeś\n"
         "dobowy limit możliwych zgłoszeń.\n\nDziękujemy za korzystanie z programu Quizmaro 2012",
         false},
        {"ERROR", Box::Warning,
         "Serwer raportujący zwrócił błąd!\n\nWysłanie zgłoszenia jest w tej chwili niemożliwe.\nSpróbuj póżniej.",
         false},
        {"LEN", Box::Note, "Zgłoszenie nie może być puste/dłuższe niż 500 znaków.", false},
        {"PARAM", Box::Warning,
         "Serwer raportujący zwrócił błąd!\n\nJeśli jesteś pewny że wszystko zrobiłeś poprawnie\n"
         "powiadom producenta oprogramowania o tym komunikacie.\n\nProsimy o kontakt mailowy lub online na stronie\n"
         "http://strona.example",
         false},
    };
    for (const auto& c : cases) {
        const ReportReply reply = interpretReportAnswer(c.answer, site);
        EXPECT_EQ(reply.box, c.box) << c.answer.toStdString();
        EXPECT_EQ(reply.text, c.text) << c.answer.toStdString();
        EXPECT_EQ(reply.sent, c.sent) << c.answer.toStdString();
    }
}

// Matching is exact and case-sensitive. A trailing line break, a leading space, lower case, extra
// letters or an empty answer all fall to the unknown-error note, with nothing marked as sent.
TEST(ReportAnswer, AnythingElseIsUnknown)
{
    const QString unknown = "Wystąpił nieznany błąd. Zalecamy spróbować później. Jeśli problem będzie nadal "
                            "występował, powiadom producenta oprogramowania.";
    for (const QString answer : {"OK\n", "OK\r\n", " OK", "ok", "", "FLOODS", "<html>"}) {
        const ReportReply reply = interpretReportAnswer(answer, "x");
        EXPECT_EQ(reply.box, ReportReply::Box::Note) << answer.toStdString();
        EXPECT_EQ(reply.text, unknown) << answer.toStdString();
        EXPECT_FALSE(reply.sent) << answer.toStdString();
    }
}

}  // namespace
