// The high-contrast look: every text of every window, measured in the rendered
// window, stands out from what lies behind it by at least 4.5:1; the designed look
// is left as it was.
#include "base/Settings.h"
#include "model/History.h"
#include "model/HistoryStore.h"
#include "model/ResultsRules.h"
#include "model/StartupRules.h"
#include "support/ContrastChecks.h"
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "widgets/Artwork.h"
#include "widgets/Look.h"
#include "windows/exam/TForm2.h"
#include "windows/exam/TestSession.h"
#include "windows/learning/LearningSession.h"
#include "windows/learning/TForm4.h"
#include "windows/main/TSplash.h"
#include "windows/results/ResultsSession.h"
#include "windows/results/TForm6.h"
#include "windows/results/TestTableModel.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

namespace qm::test {
namespace {

constexpr double kLeast = 4.5;

void expectReadable(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
    const std::vector<MeasuredText> texts = measureTexts(window);
    EXPECT_FALSE(texts.empty()) << window.objectName().toStdString();
    for (const MeasuredText& t : texts) {
        EXPECT_GE(t.ratio, kLeast) << window.objectName().toStdString() << " / " << t.widget.toStdString() << ": "
                                   << t.text.left(60).toStdString();
    }
}

class HighContrastTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        look::setHighContrast(true);
        writeDatabase(programDir + QStringLiteral("baza.db"), sampleDatabaseIni(5));
        ASSERT_TRUE(startWholeProgram());
    }
    void TearDown() override { look::setHighContrast(false); }
};

TEST_F(HighContrastTest, EveryTextOfEveryWindowStandsOut)
{
    expectReadable(*form);

    QStringList measured;
    // The test window while answering (a position flagged), then evaluated.
    modal.on(QStringLiteral("Form2"), [&](QDialog& window) {
        auto& test = static_cast<TForm2&>(window);
        test.OdpowiedzAClick();
        control<QPushButton>(test, "BOznacz").click();
        expectReadable(test);
        test.Button3Click();  // answered Yes: evaluated
        test.PClick(3);
        expectReadable(test);
        measured.append(window.objectName());
        return 0;
    });
    form->TestButton1Click();

    // The learning window with the remark after a wrong check.
    modal.on(QStringLiteral("Form4"), [&](QDialog& window) {
        auto& learning = static_cast<TForm4&>(window);
        learning.ShowLearningQuestion(3);
        learning.ToggleLearningAnswer('A');
        if (sampleAnswerKey(3) == QStringLiteral("a"))
            learning.ToggleLearningAnswer('B');
        learning.CheckLearningAnswer();
        expectReadable(learning);
        measured.append(window.objectName());
        return 0;
    });
    form->Image3Click();

    // The results window with the test just taken (failed: it was answered with
    // A everywhere), a broken-off one and one of an earlier database, and the
    // review of the newest.
    for (const std::optional<int> errors : {std::optional<int>(), std::optional<int>(0)}) {
        TestRecord other;
        other.started = QDateTime::fromSecsSinceEpoch(errors ? 1'600'000'000 : 1'650'000'000);
        other.databaseVersion = errors ? 6 : 7;
        other.errors = errors;
        other.outcome = errors ? TestOutcome::Passed : TestOutcome::BrokenOff;
        for (int p = 1; p <= kTestLength; ++p)
            other.positions[static_cast<size_t>(p)] = {p, QStringLiteral("a"), QStringLiteral("a"), {}, {}};
        ASSERT_TRUE(history->recordTest(other));
    }
    modal.on(QStringLiteral("PastTest"), [&](QDialog& window) {
        expectReadable(window);
        measured.append(window.objectName());
        return 0;
    });
    modal.on(QStringLiteral("Form6"), [&](QDialog& window) {
        auto& results = static_cast<TForm6&>(window);
        expectReadable(results);
        // The table's cells are drawn from the model's colours on the rows' colours.
        const auto& grid = control<QTableView>(results, "TestGrid");
        const TestTableModel& table = *results.tests();
        EXPECT_EQ(table.rowCount(), 3);
        for (int row = 0; row < table.rowCount(); ++row) {
            const QColor behind = grid.palette().color(row % 2 ? QPalette::AlternateBase : QPalette::Base);
            for (int column = 0; column < TestTableModel::ColumnCount; ++column) {
                const QVariant own = table.index(row, column).data(Qt::ForegroundRole);
                const QColor ink = own.isValid() ? own.value<QColor>() : grid.palette().color(QPalette::Text);
                EXPECT_GE(look::contrastRatio(ink, behind), kLeast) << row << ", " << column;
            }
        }
        control<QPushButton>(results, "BPrzejrzyj").click();
        measured.append(window.objectName());
        return 0;
    });
    form->Image9Click();

    modal.on(QStringLiteral("Form5"), [&](QDialog& window) {
        expectReadable(window);
        measured.append(window.objectName());
        return 0;
    });
    form->Image8Click();

    TSplash splash(system);
    splash.FormCreate();
    look::applyTo(splash);
    expectReadable(splash);

    EXPECT_EQ(measured,
              QStringList({QStringLiteral("Form2"), QStringLiteral("Form4"), QStringLiteral("PastTest"),
                           QStringLiteral("Form6"), QStringLiteral("Form5")}));
}

// The texts painted into the artwork: the menu's and the close buttons' captions
// (at rest and under the mouse) and the windows' header titles.
TEST_F(HighContrastTest, PaintedCaptionsStandOut)
{
    for (const bool highlighted : {false, true}) {
        const QSize size(127, 33);
        const QImage with = artwork::textButton(size, QStringLiteral("NAUKA"), highlighted).toImage();
        const QImage without = artwork::textButton(size, QString(), highlighted).toImage();
        EXPECT_GE(renderedTextContrast(with, without), kLeast) << highlighted;
    }
    const QSize window(795, 595);
    EXPECT_GE(renderedTextContrast(artwork::modeBackground(window, kResultsWindowTitle).toImage(),
                                   artwork::modeBackground(window, QString()).toImage()),
              kLeast);
}

// The choice on the main window is kept for the next start and says when it applies.
TEST_F(HighContrastTest, TheChoiceIsKeptForTheNextStart)
{
    auto& box = control<QCheckBox>(*form, "KontrastBox");
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(box.accessibleName(), box.text());
    box.click();
    EXPECT_FALSE(readHighContrast(context.settings.userDataDir));
    box.click();
    EXPECT_TRUE(readHighContrast(context.settings.userDataDir));
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.last().text, kLookChangesAtRestartMessage);
}

// The designed look stays as designed: nothing is changed by the look's pass.
TEST(DesignedLookTest, IsLeftAsItWas)
{
    ASSERT_FALSE(look::highContrast());
    QWidget window;
    QPalette grey = window.palette();
    grey.setColor(QPalette::WindowText, QColor(0x8A, 0x93, 0x9C));
    window.setPalette(grey);
    look::applyTo(window);
    EXPECT_EQ(window.palette().color(QPalette::WindowText), QColor(0x8A, 0x93, 0x9C));
}

}  // namespace
}  // namespace qm::test
