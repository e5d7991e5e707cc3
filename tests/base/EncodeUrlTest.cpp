// The address encoding decides what the server receives, so it is pinned down
// character by character.
#include "base/UrlEncoding.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// One row of the table: name becomes the test's suffix through the name generator at the end of
// the instantiation, and address is run through EncodeUrl and compared with expected.
struct EncodeCase {
    const char* name;
    QString address;
    QString expected;
};

// gtest finds this through argument-dependent lookup, so a failing row is reported by its name
// instead of as a raw byte dump of the struct.
void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodeUrlTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeUrlTable, EncodesAsExpected)
{
    // The comparison is exact, so the upper-case hex digits (as in %C5%BC) matter, and so does
    // every character left raw.
    EXPECT_EQ(EncodeUrl(GetParam().address), GetParam().expected);
}

// The value mark is built from kQueryValueMark so the cases follow that constant. Outside the
// output of EscapeQueryValue it is encoded like any other non-ASCII character, both in the path
// and in the query.
const QString kMark = QString(QChar(kQueryValueMark));

// Path and query keep different sets. The table shows *, #, %, <, > and the square brackets
// escaped in both, while + is escaped only in the path and code 128 stays raw only in the query.
// Generated names may hold only letters, digits and underscores, hence the CamelCase names.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EncodeUrlTable,
    ::testing::Values(
        EncodeCase {"PlainAddressUnchanged", "http://example.com/script_update.php?s=abc&sv=2046&dv=7",
                    "http://example.com/script_update.php?s=abc&sv=2046&dv=7"},
        EncodeCase {"BackslashesBecomeSlashesEverywhere", "http://h\\dir\\doc.php?d=C:\\Quizmaro\\",
                    "http://h/dir/doc.php?d=C:/Quizmaro/"},
        EncodeCase {"PolishLettersInPathAndQueryAsUpperCaseUtf8",
                    QString::fromUtf8("http://h/zażółć/jaźń.db?u=Łukasz Gęś"),
                    "http://h/za%C5%BC%C3%B3%C5%82%C4%87/ja%C5%BA%C5%84.db?u=%C5%81ukasz%20G%C4%99%C5%9B"},
        EncodeCase {"ExampleLetterSpaceLetter", QString::fromUtf8("http://h/s.php?d=ą b"),
                    "http://h/s.php?d=%C4%85%20b"},
        EncodeCase {"SpaceInPathAndQuery", "http://h/my dir/my doc.php?d=a b",
                    "http://h/my%20dir/my%20doc.php?d=a%20b"},
        EncodeCase {"LineBreaksAndControlCharacters", "http://h/a\tb/c?d=x\r\ny\tz", "http://h/a%09b/c?d=x%0D%0Ay%09z"},
        EncodeCase {"QueryKeepsItsSeparatorsAndPunctuation", "http://h/s?a=1&b=x/y:z|w?v!$'(),;@~_-.",
                    "http://h/s?a=1&b=x/y:z|w?v!$'(),;@~_-."},
        EncodeCase {"PathEscapesItsSpecialCharacters", "http://h/a*b#c%d<e>f+g[h]i/doc",
                    "http://h/a%2Ab%23c%25d%3Ce%3Ef%2Bg%5Bh%5Di/doc"},
        EncodeCase {"QueryEscapesItsSpecialCharactersButNotPlus", "http://h/s?d=a*b#c%d<e>f+g[h]i",
                    "http://h/s?d=a%2Ab%23c%25d%3Ce%3Ef+g%5Bh%5Di"},
        EncodeCase {"PathKeepsOtherPunctuation", "http://h/a&b=c:d|e!~'/doc;x.php", "http://h/a&b=c:d|e!~'/doc;x.php"},
        EncodeCase {"EmptyQueryIsDropped", "http://h/s.php?", "http://h/s.php"},
        EncodeCase {"NoPathNoQuery", "http://example.com", "http://example.com"},
        EncodeCase {"QueryWithoutPath", "http://h?d=a b", "http://h?d=a%20b"},
        EncodeCase {"OnlyTheFirstQuestionMarkStartsTheQuery", "http://h/s?d=what? why/?", "http://h/s?d=what?%20why/?"},
        EncodeCase {"SchemeAndHostAreLeftAlone", QString::fromUtf8("http://hóst:8046/a b"),
                    QString::fromUtf8("http://hóst:8046/a%20b")},
        // Code 127 is inside both kept ranges; code 128 only inside the query's.
        EncodeCase {"Code127KeptInPathAndQuery", QString("http://h/a") + QChar(0x7F) + "?d=" + QChar(0x7F),
                    QString("http://h/a") + QChar(0x7F) + "?d=" + QChar(0x7F)},
        EncodeCase {"Code128KeptInQueryOnly", QString("http://h/a") + QChar(0x80) + "?d=" + QChar(0x80) + QChar(0x81),
                    QString("http://h/a%C2%80?d=") + QChar(0x80) + "%C2%81"},
        // A character beyond 16 bits is one code point: four UTF-8 bytes, not two
        // escaped halves.
        EncodeCase {"CharacterBeyondSixteenBits", QString::fromUtf8("http://h/\U0001F600?d=\U0001F600"),
                    "http://h/%F0%9F%98%80?d=%F0%9F%98%80"},
        EncodeCase {"LoneSurrogateBecomesReplacementCharacter", QString("http://h/s?d=") + QChar(0xD800) + "x",
                    "http://h/s?d=%EF%BF%BDx"},
        EncodeCase {"LoneValueMarkIsAnOrdinaryCharacter", QString("http://h/s?d=") + kMark + "x" + kMark,
                    "http://h/s?d=%EF%B7%90x%EF%B7%90"},
        EncodeCase {"ValueMarkHasNoMeaningInThePath", QString("http://h/a") + kMark + "&b", "http://h/a%EF%B7%90&b"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

// Only the result after EncodeUrl is checked, because EncodeUrl turns a literal % into %25, as a
// later test shows. So %26, %3D and the rest cannot be plain text left by EscapeQueryValue.
TEST(EscapeQueryValue, ProtectedCharactersArriveAsEscapes)
{
    // The trailing &x=1 shows that the real separator after the value stays raw, while the &
    // inside the value arrives as %26.
    EXPECT_EQ(EncodeUrl("http://h/s?d=" + EscapeQueryValue("a&b=c#d%e+f?") + "&x=1"),
              "http://h/s?d=a%26b%3Dc%23d%25e%2Bf%3F&x=1");
}

TEST(EscapeQueryValue, LeavesEverythingElseToEncodeUrl)
{
    // The value holds backslashes, a blank, brackets, line breaks and a non-ASCII letter, none of
    // which EscapeQueryValue changes.
    const QString value = QString::fromUtf8("C:\\Mój katalog\\x/y:z|*[]<>\r\n");
    EXPECT_EQ(EscapeQueryValue(value), value);
    // EncodeUrl does the rest: backslashes become slashes, ó becomes two UTF-8 bytes and the blank
    // becomes %20, while /, : and | stay raw in the query.
    EXPECT_EQ(EncodeUrl("http://h/s?d=" + EscapeQueryValue(value)),
              "http://h/s?d=C:/M%C3%B3j%20katalog/x/y:z|%2A%5B%5D%3C%3E%0D%0A");
}

TEST(EscapeQueryValue, MarkInsideAValueReachesTheServerAsItself)
{
    const QString value = kMark + "&" + kMark;
    // Each mark arrives as the same three escaped bytes EncodeUrl gives it anywhere, and the &
    // between them as %26, so a mark in user text neither disappears nor changes its neighbours.
    EXPECT_EQ(EncodeUrl("http://h/s?d=" + EscapeQueryValue(value)), "http://h/s?d=%EF%B7%90%26%EF%B7%90");
}

TEST(EscapeQueryValue, AlreadyPercentEscapedTextIsNotTrustedAsEscapes)
{
    // A user who types "%26" means those three characters.
    EXPECT_EQ(EncodeUrl("http://h/s?d=" + EscapeQueryValue("%26")), "http://h/s?d=%2526");
    // The result is the same without EscapeQueryValue: EncodeUrl escapes each % it meets instead
    // of reading it as the start of an escape.
    EXPECT_EQ(EncodeUrl("http://h/s?d=%26"), "http://h/s?d=%2526");
}

TEST(EscapeQueryValue, EmptyValueStaysEmpty)
{
    // A null QString gives an empty result. Below, the empty value leaves "u=" with nothing after
    // it, and the key "online", which has no "=", is kept as it is.
    EXPECT_EQ(EscapeQueryValue(QString()), QString());
    EXPECT_EQ(EncodeUrl("http://h/s?online&u=" + EscapeQueryValue(QString()) + "&sv=2046"),
              "http://h/s?online&u=&sv=2046");
}

}  // namespace
}  // namespace qm
