/*
 * Tests the window that replays a finished or broken-off test. The window takes a title and the
 * positions, each with its recorded and current question number, given and expected answers and an
 * optional verdict. It also takes the bank in use and optional picture folders. It shows a map of
 * every position and one position at a time. The fixture builds a two-question bank from an
 * in-memory INI and writes a picture into a temporary folder. scoredTest builds three positions:
 * one right with a remark, one whose question is gone, and one renumbered, unanswered and with a
 * picture. The tests check texts, accessibility descriptions, navigation, read-only behaviour,
 * closing, unscored and empty tests, and layout.
 */
#include "windows/exam/PastTestWindow.h"

#include "base/IniFile.h"
#include "base/QuestionBank.h"
#include "support/FindControl.h"
#include "support/LayoutChecks.h"
#include "support/TestDatabase.h"
#include "widgets/DragBackground.h"
#include "widgets/ImageButton.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"
#include "widgets/RemarkBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// A database in use with a remark on question 1 and a picture on question 2.
const char* const kInUse = "[config]\ndb_ver=8\nl_pytania=2\n"
                           "[1]\nq=Pierwsze\na=A1\nb=B1\nc=C1\naa=a\nuwagi=Uwaga pierwsza\n"
                           "[2]\nq=Drugie\na=A2\nb=B2\nc=C2\np=znak.png\naa=ab\n";

// Builds one position from plain values. A current number of nullopt means the question is no
// longer in the bank, and a verdict of nullopt means the test was never scored.
PastPosition pastPosition(int position, int recorded, std::optional<int> current, const char* given,
                          std::optional<QString> expected, std::optional<bool> right)
{
    PastPosition p;
    p.position = position;
    p.recordedNumber = recorded;
    p.currentNumber = current;
    p.given = QString::fromUtf8(given);
    p.expected = std::move(expected);
    p.right = right;
    return p;
}

class PastTestWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures.isValid());
        QFile picture(pictures.filePath(QStringLiteral("znak.png")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        // Writes a 64x48 PNG under the name that question 2 of kInUse refers to in its p= entry.
        picture.write(pictureBytes(QSize(64, 48), "PNG"));
    }

    // Each position as pastTestReview gives it, with the texts of the database in use.
    std::vector<PastPosition> withTexts(std::vector<PastPosition> positions) const
    {
        // Texts are looked up by the current number, not the recorded one. A position whose
        // question is gone keeps an empty question and remark.
        for (PastPosition& p : positions) {
            if (p.currentNumber) {
                p.question = bank.question(*p.currentNumber);
                p.remark = bank.remark(*p.currentNumber);
            }
        }
        return positions;
    }

    // Position 1 right and with a remark, 2 wrong and gone from the database, 3
    // unanswered, renumbered since and with a picture.
    std::unique_ptr<PastTestWindow> scoredTest()
    {
        // Worked: position 2 was recorded as 117, which the two-question bank lacks, so it is
        // gone. Position 3 was recorded as 5 but is question 2 now, so it gets question 2's text
        // and picture.
        return std::make_unique<PastTestWindow>(
            QStringLiteral("Test z 12.12.2026, 14:05 — 2 błędy"),
            withTexts({pastPosition(1, 1, 1, "A", QStringLiteral("a"), true),
                       pastPosition(2, 117, std::nullopt, "B", QStringLiteral("c"), false),
                       pastPosition(3, 5, 2, "", QStringLiteral("ab"), false)}),
            bank, nullptr, QStringList {pictures.path() + QLatin1Char('/')});
    }

    QString letterText(QWidget& window, const char* name) { return control<QPushButton>(window, name).text(); }
    QString letterDescription(QWidget& window, const char* name)
    {
        return control<QPushButton>(window, name).accessibleDescription();
    }

    QTemporaryDir pictures;
    // Question 1 has key "a" and a remark; question 2 has key "ab" and the picture.
    QuestionBank bank = QuestionBank::fromIni(IniFile(QByteArray(kInUse), IniFile::FromMemory {}));
};

TEST_F(PastTestWindowTest, WalksThePositionsWithAnswersRightAnswersAndRemarks)
{
    auto window = scoredTest();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test z 12.12.2026, 14:05 — 2 błędy"));
    auto& heading = control<QLabel>(*window, "Heading");
    auto& question = control<ReadOnlyMemo>(*window, "Question");
    auto& remark = control<RemarkBox>(*window, "ExpBox");
    auto& back = control<QPushButton>(*window, "BCofnij");
    auto& next = control<QPushButton>(*window, "BDalej");

    // The map: given answers, a tick for a right one, the right answer for a wrong one.
    const struct {
        const char* label;
        const char* od;
        const char* p;
        const char* description;
    } map[] = {
        {"A__", "✓", "P01", "odpowiedź A, dobrze, bieżące"},
        {"_B_", "C", "P02", "odpowiedź B, źle, poprawna: C"},
        {"___", "AB", "P03", "bez odpowiedzi, źle, poprawna: AB"},
    };
    for (size_t i = 0; i < std::size(map); ++i) {
        EXPECT_EQ(control<QLabel>(*window, QStringLiteral("Label%1").arg(i + 1)).text(),
                  QString::fromUtf8(map[i].label));
        EXPECT_EQ(control<QLabel>(*window, QStringLiteral("Od%1").arg(i + 1)).text(), QString::fromUtf8(map[i].od));
        EXPECT_EQ(control<QPushButton>(*window, map[i].p).accessibleDescription(),
                  QString::fromUtf8(map[i].description));
    }
    // Only as many positions as the test had.
    EXPECT_FALSE(control<QPushButton>(*window, "P04").isVisibleTo(window.get()));

    // Position 1: right, with its remark.
    EXPECT_EQ(window->currentPosition(), 1);
    EXPECT_EQ(heading.text(), QStringLiteral("Pytanie 1 (nr 1)"));
    EXPECT_EQ(question.text(), QStringLiteral("Pierwsze"));
    EXPECT_EQ(control<ReadOnlyMemo>(*window, "Ans1").text(), QStringLiteral("A1"));
    // A letter that is right gets " ✓" after its mnemonic letter. Given and right at once, it is
    // described as "zaznaczona, poprawna odpowiedź".
    EXPECT_EQ(letterText(*window, "OdpowiedzA"), QStringLiteral("&A ✓"));
    EXPECT_EQ(letterDescription(*window, "OdpowiedzA"), QStringLiteral("zaznaczona, poprawna odpowiedź"));
    EXPECT_EQ(letterText(*window, "OdpowiedzB"), QStringLiteral("&B"));
    EXPECT_TRUE(remark.isVisibleTo(window.get()));
    EXPECT_EQ(remark.remark(), QStringLiteral("Uwaga pierwsza"));
    // At the first position only forward movement is possible.
    EXPECT_FALSE(back.isEnabled());
    EXPECT_TRUE(next.isEnabled());

    // Position 2: the question is gone; what was given and what was right still show.
    next.click();
    // For a gone question the heading names the recorded number and says it belongs to the
    // database of that test.
    EXPECT_EQ(heading.text(), QStringLiteral("Pytanie 2 (nr 117 w bazie z tego testu)"));
    EXPECT_EQ(question.text(), kPastQuestionGone);
    EXPECT_TRUE(control<ReadOnlyMemo>(*window, "Ans1").text().isEmpty());
    EXPECT_EQ(letterDescription(*window, "OdpowiedzB"), QStringLiteral("zaznaczona"));
    // The expected answer "c" still puts the tick on C, although the question's texts are gone.
    EXPECT_EQ(letterText(*window, "OdpowiedzC"), QStringLiteral("&C ✓"));
    EXPECT_FALSE(remark.isVisibleTo(window.get()));
    EXPECT_FALSE(control<PicturePanel>(*window, "FotoPanel").hasPicture());
    // Moving to position 2 moves "bieżące" from P01's description to P02's.
    EXPECT_EQ(control<QPushButton>(*window, "P02").accessibleDescription(),
              QStringLiteral("odpowiedź B, źle, poprawna: C, bieżące"));
    EXPECT_EQ(control<QPushButton>(*window, "P01").accessibleDescription(), QStringLiteral("odpowiedź A, dobrze"));

    // Position 3, by the arrow key: renumbered since, unanswered, with its picture.
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(window->currentPosition(), 3);
    // A renumbered position names both numbers: recorded 5 and current 2.
    EXPECT_EQ(heading.text(), QStringLiteral("Pytanie 3 (nr 5, w obecnej bazie nr 2)"));
    EXPECT_EQ(question.text(), QStringLiteral("Drugie"));
    EXPECT_TRUE(control<PicturePanel>(*window, "FotoPanel").hasPicture());
    EXPECT_EQ(letterDescription(*window, "OdpowiedzA"), QStringLiteral("poprawna odpowiedź"));
    EXPECT_EQ(letterDescription(*window, "OdpowiedzB"), QStringLiteral("poprawna odpowiedź"));
    // The key "ab" describes A and B as correct. C gets no description, since nothing was given at
    // this position.
    EXPECT_EQ(letterDescription(*window, "OdpowiedzC"), QString());
    EXPECT_FALSE(next.isEnabled());
    // At the last position Dalej is disabled, and neither its click nor the Right key moves past
    // position 3.
    next.click();
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(window->currentPosition(), 3);

    // The map's buttons go straight to a position.
    control<QPushButton>(*window, "P01").click();
    EXPECT_EQ(window->currentPosition(), 1);
    // Only the map button of the position on show is underlined.
    EXPECT_TRUE(control<QPushButton>(*window, "P01").font().underline());
    EXPECT_FALSE(control<QPushButton>(*window, "P03").font().underline());
}

// Nothing in the window changes what was answered: the letters take no clicks and
// no typed letter marks anything.
TEST_F(PastTestWindowTest, NothingCanBeChanged)
{
    auto window = scoredTest();
    window->show();
    // A click on letter B and the keys B and F must leave every mark as it was.
    QTest::mouseClick(&control<QPushButton>(*window, "OdpowiedzB"), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_B);
    QTest::keyClick(window.get(), Qt::Key_F);
    EXPECT_EQ(letterDescription(*window, "OdpowiedzA"), QStringLiteral("zaznaczona, poprawna odpowiedź"));
    EXPECT_EQ(letterDescription(*window, "OdpowiedzB"), QString());
    EXPECT_EQ(control<QLabel>(*window, "Label1").text(), QStringLiteral("A__"));
    for (auto* memo : window->findChildren<ReadOnlyMemo*>())
        EXPECT_TRUE(memo->isReadOnly()) << memo->objectName().toStdString();
    window->hide();
}

TEST_F(PastTestWindowTest, EscapeAndTheCloseButtonClose)
{
    auto window = scoredTest();
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // Escape ends the dialog as rejected.
    EXPECT_EQ(window->result(), QDialog::Rejected);

    window->show();
    auto& close = control<ImageButton>(*window, "Image2");
    EXPECT_EQ(close.accessibleName(), QStringLiteral("Zamknij"));
    // The close image button, with its accessible name "Zamknij", hides the window as well.
    close.click();
    EXPECT_FALSE(window->isVisible());
}

// A test broken off before its evaluation was never scored: no position says
// right or wrong, and the right answers show in grey, not as mistakes.
TEST_F(PastTestWindowTest, BrokenOffTestIsNotScored)
{
    PastTestWindow window(QStringLiteral("Test przerwany"),
                          withTexts({pastPosition(1, 1, 1, "B", QStringLiteral("a"), std::nullopt),
                                     pastPosition(2, 2, 2, "", QStringLiteral("ab"), std::nullopt)}),
                          bank, nullptr);
    // In an unscored test Od still shows the expected answer "A" for the given B, but not in the
    // red used for mistakes.
    EXPECT_EQ(control<QLabel>(window, "Od1").text(), QStringLiteral("A"));
    EXPECT_NE(control<QLabel>(window, "Od1").palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(control<QPushButton>(window, "P01").accessibleDescription(),
              QStringLiteral("odpowiedź B, nie oceniono (test przerwany), poprawna: A, bieżące"));
    EXPECT_EQ(control<QPushButton>(window, "P02").accessibleDescription(),
              QStringLiteral("bez odpowiedzi, nie oceniono (test przerwany), poprawna: AB"));
    // The picture folders were not given: the picture panel says there is none.
    window.showPosition(2);
    EXPECT_FALSE(control<PicturePanel>(window, "FotoPanel").hasPicture());
    expectNoOverlaps(&window, &control<DragBackground>(window, "Image1"));
}

// A record whose positions were lost leaves nothing to walk, and nothing breaks.
TEST_F(PastTestWindowTest, TestWithoutPositionsShowsAnEmptyMap)
{
    // With no positions, the current position is 0 and both navigation buttons are disabled.
    // BDalejClick and showPosition(1) must leave the position at 0.
    PastTestWindow window(QStringLiteral("Test"), {}, bank, nullptr);
    EXPECT_EQ(window.currentPosition(), 0);
    EXPECT_FALSE(control<QPushButton>(window, "P01").isVisibleTo(&window));
    EXPECT_FALSE(control<QPushButton>(window, "BCofnij").isEnabled());
    EXPECT_FALSE(control<QPushButton>(window, "BDalej").isEnabled());
    window.BDalejClick();
    window.showPosition(1);
    EXPECT_EQ(window.currentPosition(), 0);
}

TEST_F(PastTestWindowTest, ControlsDoNotOverlapAndTextsFit)
{
    auto window = scoredTest();
    // The longest heading is position 20 with five-digit recorded and current numbers. The longest
    // Od text is all three letters.
    expectTextsFit({
        {&control<QLabel>(*window, "Heading"), QStringLiteral("Pytanie 20 (nr 99999, w obecnej bazie nr 99999)")},
        {&control<QLabel>(*window, "Od20"), QStringLiteral("ABC")},
    });
    expectNoOverlaps(window.get(), &control<DragBackground>(*window, "Image1"));
}

}  // namespace
