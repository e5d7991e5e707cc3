#include "base/Ansi.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Ansi, PolishLettersAndPunctuationBothWays)
{
    struct Pair {
        const char* text;  // UTF-8
        QByteArray bytes;  // Windows-1250
    };
    const Pair pairs[] = {
        {"ąćęłńóśźż", QByteArray("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF")},
        {"ĄĆĘŁŃÓŚŹŻ", QByteArray("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF")},
        {"„cytat” – €",
         QByteArray("\x84"
                    "cytat\x94 \x96 \x80")},
        {"plain ASCII 123", QByteArray("plain ASCII 123")},
        {"", QByteArray()},
    };
    for (const Pair& p : pairs) {
        const QString text = QString::fromUtf8(p.text);
        bool ok = false;
        EXPECT_EQ(encodeAnsi(text, &ok), p.bytes) << p.text;
        EXPECT_TRUE(ok) << p.text;
        EXPECT_EQ(decodeAnsi(p.bytes), text) << p.text;
    }
}

TEST(Ansi, CharacterOutsideTheCodePageIsReported)
{
    for (const char* text : {"中", "zażółć 中", "😀", "ñ", "à"}) {
        bool ok = true;
        encodeAnsi(QString::fromUtf8(text), &ok);
        EXPECT_FALSE(ok) << text;
    }
    // Without the flag the call still works.
    EXPECT_FALSE(encodeAnsi(QStringLiteral("a中b")).isEmpty());
}

TEST(Ansi, CharacterOutsideTheCodePageIsDroppedAndNeverBecomes0x1A)
{
    // 0x1A ends the database for its reader: no character may turn into it, not
    // even U+001A, which the code page itself would map there.
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("a中b"), "ab"},
        {QString::fromUtf8("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xF0\x9F\x98\x80!"), "za\xBF\xF3\xB3\xE6 !"},
        {QStringLiteral("x") + QChar(0x1A) + QStringLiteral("y"), "xy"},
        {QString(QChar(0xD800)) + QStringLiteral("z"), "z"},  // a lone surrogate
        {QStringLiteral("中"), QByteArray()},
    };
    for (const Case& c : cases) {
        bool ok = true;
        const QByteArray out = encodeAnsi(c.text, &ok);
        EXPECT_EQ(out, c.bytes) << c.text.toStdString();
        EXPECT_FALSE(out.contains('\x1A')) << c.text.toStdString();
        EXPECT_FALSE(ok) << c.text.toStdString();
    }
}

}  // namespace
}  // namespace qm
