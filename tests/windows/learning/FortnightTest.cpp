// A fortnight with the demo database, driven through the real windows with a fixed
// clock: each evening a test and today's reviews. At the end the candidate sees
// today's work, the chance of passing with what it rests on and the ten questions
// to study; a database update that keeps the questions keeps their history.
#include "base/AnswerTables.h"
#include "base/QuestionBank.h"
#include "model/LearningRules.h"
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "widgets/Charts.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <set>

using namespace qm;
using namespace qm::test;

namespace {

QString demoIni()
{
    QFile file(QStringLiteral(QUIZMARO_DEMO_SOURCE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// The user's picture of a candidate: knows every third question from the start and
// any question once shown its answer after a wrong one.
class Candidate {
public:
    bool knows(int question) const { return question % 3 == 0 || m_learned.contains(question); }
    void learn(int question) { m_learned.insert(question); }

private:
    std::set<int> m_learned;
};

class FortnightTest : public ::testing::Test, public ProgramSandbox {
protected:
    void SetUp() override
    {
        writeDatabase(programDir + QStringLiteral("baza.db"), demoIni());
        copyPictures();
        system.clock = evening(0);
        ASSERT_TRUE(startWholeProgram());
    }

    // The demo pictures, painted into the build folder, beside the database.
    void copyPictures()
    {
        const QRegularExpression picture(QStringLiteral("^p=(.+)$"), QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& m : picture.globalMatch(demoIni())) {
            const QString name = m.captured(1).trimmed();
            QDir(programDir).mkpath(QFileInfo(name).path());
            QFile::copy(QStringLiteral(QUIZMARO_DEMO_PICTURES "/") + name, programDir + name);
        }
    }

    static QDateTime evening(int day) { return QDateTime(QDate(2026, 3, 2).addDays(day), QTime(19, 0)).toUTC(); }

    // Marks the candidate's answer to the question on show: the right letters when
    // known, else a wrong set.
    void answer(QDialog& window, int question, bool right)
    {
        const QString key = program->bank().answerKey(question).value_or(QString());
        const QString given = right ? key : (key == QStringLiteral("a") ? QStringLiteral("b") : QStringLiteral("a"));
        for (QChar letter : given)
            control<QPushButton>(window, QStringLiteral("Odpowiedz") + letter.toUpper()).click();
    }

    void takeTest()
    {
        modal.on(QStringLiteral("Form2"), [&](QDialog& window) {
            for (int p = 1; p <= 20; ++p) {
                control<QPushButton>(window, QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'))).click();
                const int question = control<QLabel>(window, "InfoBox").text().toInt();
                answer(window, question, candidate.knows(question));
            }
            control<QPushButton>(window, "Button3").click();  // Yes: end the test
            return 0;
        });
        control<QAbstractButton>(*form, "Image2").click();
    }

    // Today's reviews from the main window's line, walked to the end.
    int doTodaysReviews()
    {
        int checked = 0;
        modal.on(QStringLiteral("Form4"), [&](QDialog& window) {
            EXPECT_EQ(control<QLabel>(window, "MainTitle").text(), kTodayTitle);
            QPushButton& next = control<QPushButton>(window, "BDalej");
            for (bool more = true; more; more = next.isEnabled()) {
                if (checked > 0)
                    next.click();
                const int question = control<QLabel>(window, "InfoBox").text().toInt();
                const bool right = candidate.knows(question);
                answer(window, question, right);
                control<QPushButton>(window, "Button3").click();
                if (!right)
                    candidate.learn(question);
                ++checked;
            }
            return 0;
        });
        control<QPushButton>(*form, "TodayWork").click();
        return checked;
    }

    Candidate candidate;
};

TEST_F(FortnightTest, AFortnightOfTestsAndReviewsShowsTheOutlookAndAnUpdateKeepsIt)
{
    // The tests are drawn at random, so after a fortnight of daily reviews the
    // evening may find nothing due; the line then says so without a time.
    const QRegularExpression todayLine(
        QStringLiteral("^Na dziś: (0 pytań|\\d+ pyta(nie|nia|ń), około \\d+ minut[y]?)$"));
    for (int day = 0; day < 14; ++day) {
        system.clock = evening(day);
        takeTest();
        EXPECT_GT(doTodaysReviews(), 0) << "day " << day;
        // The end-of-test question only: no picture missing, no day without reviews.
        EXPECT_EQ(dialogs.count(), 1) << dialogs.last().text.toStdString();
        dialogs.clear();
    }
    system.clock = evening(14);
    form->ShowTodaysWork();
    const QPushButton& today = control<QPushButton>(*form, "TodayWork");
    EXPECT_TRUE(today.isVisible());
    EXPECT_TRUE(todayLine.match(today.text()).hasMatch()) << today.text().toStdString();
    EXPECT_EQ(today.accessibleName(), today.text());

    QString chance;
    QString mastery;
    int firstToStudy = 0;
    modal.on(QStringLiteral("Form6"), [&](QDialog& window) {
        chance = control<QLabel>(window, "PassChance").text();
        mastery = control<QLabel>(window, "Mastery").text();
        EXPECT_EQ(control<ChanceChart>(window, "ChanceHistory").points().size(), 14u);
        for (int i = 1; i <= 10; ++i)
            EXPECT_TRUE(control<QPushButton>(window, QStringLiteral("Study%1").arg(i)).isVisible()) << i;
        QPushButton& first = control<QPushButton>(window, "Study1");
        firstToStudy = first.text().section(QLatin1Char(' '), 1, 1).toInt();
        int shown = 0;
        modal.on(QStringLiteral("Form4"), [&](QDialog& learning) {
            shown = control<QLabel>(learning, "InfoBox").text().toInt();
            return 0;
        });
        first.click();
        EXPECT_EQ(shown, firstToStudy);
        return 0;
    });
    control<QAbstractButton>(*form, "Image9").click();
    EXPECT_TRUE(chance.contains(QRegularExpression(QStringLiteral("^Szansa zdania: \\d+% \\(na podstawie \\d+ "
                                                                  "odpowiedzi\\)$"))))
        << chance.toStdString();
    EXPECT_GT(firstToStudy, 0);

    // An update: a new version, the first two questions' places swapped.
    QString updated = demoIni();
    updated.replace(QStringLiteral("db_ver=12"), QStringLiteral("db_ver=13"));
    updated.replace(QStringLiteral("\n[1]\n"), QStringLiteral("\n[swap]\n"));
    updated.replace(QStringLiteral("\n[2]\n"), QStringLiteral("\n[1]\n"));
    updated.replace(QStringLiteral("\n[swap]\n"), QStringLiteral("\n[2]\n"));
    writeDatabase(programDir + QStringLiteral("baza.db"), updated);
    reopenHistory();
    ASSERT_TRUE(startWholeProgram());
    EXPECT_EQ(startup().DatabaseVersion, 13);
    modal.on(QStringLiteral("Form6"), [&](QDialog& window) {
        EXPECT_EQ(control<QLabel>(window, "PassChance").text(), chance);
        EXPECT_EQ(control<QLabel>(window, "Mastery").text(), mastery);
        return 0;
    });
    control<QAbstractButton>(*form, "Image9").click();
}

// The plan's settings in the results window reach the main window's lines.
TEST_F(FortnightTest, AnExamDateAndMinutesADayGiveThePlanOnTheMainWindow)
{
    // Once the main window has been painted: the first day's twenty new questions,
    // a minute each while the history has no answer times.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(control<QPushButton>(*form, "TodayWork").text(), QStringLiteral("Na dziś: 20 pytań, około 20 minut"));
    takeTest();
    EXPECT_TRUE(control<QLabel>(*form, "PlanChance").isHidden());
    modal.on(QStringLiteral("Form6"), [&](QDialog& window) {
        control<QSpinBox>(window, "MinutesPerDay").setValue(5);
        control<QDateEdit>(window, "ExamDate").setDate(evening(0).toLocalTime().date().addDays(10));
        return 0;
    });
    control<QAbstractButton>(*form, "Image9").click();
    EXPECT_EQ(history->studySettings().minutesPerDay, 5);
    // Five minutes of a minute each (no answer times yet), less those of today's
    // plan the test has already asked.
    const QString today = control<QPushButton>(*form, "TodayWork").text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Na dziś: [1-5] pyta(nie|nia|ń), około [1-5] minut[y]?$"))
                    .match(today)
                    .hasMatch())
        << today.toStdString();
    const QString plan = control<QLabel>(*form, "PlanChance").text();
    EXPECT_TRUE(plan.startsWith(QStringLiteral("Szansa zdania w dniu egzaminu (12.03.2026), jeśli plan zostanie "
                                               "wykonany: ")))
        << plan.toStdString();
}

}  // namespace
