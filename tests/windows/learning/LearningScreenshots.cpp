// Saves pictures of the learning window in its typical states (right and wrong
// answers, with and without a picture, the reminder, the remark asked for after a
// right answer, the search with a filter, the keyboard focus, today's reviews with
// their place and their end) into a folder, so its look can be checked by eye:
// learning_screenshots <folder> [database file]. Run it with QT_SCALE_FACTOR=2 for
// the pictures of a high-density screen (their names then end in "@2x").
#include "base/QuestionBank.h"
#include "base/QuestionDatabase.h"
#include "base/WorkingCopy.h"
#include "model/History.h"
#include "model/HistoryStore.h"
#include "model/LearningRules.h"
#include "model/StartupFacts.h"
#include "support/FindControl.h"
#include "support/ProgramSandbox.h"
#include "support/TestFiles.h"
#include "widgets/Fonts.h"
#include "widgets/PicturePanel.h"
#include "widgets/ReadOnlyMemo.h"
#include "windows/learning/TForm4.h"
#include "windows/online/ErrorReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace qm;

// Lays out the learning window in each state, one after another, saving a grab after each; argv[1]
// names the output folder and an optional argv[2] names a real database to browse.
int main(int argc, char** argv)
{
    // Set before QApplication is built, because the platform plugin is chosen during construction;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerFonts();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    // Holds the picture, the database and its working copy; the folder is deleted when main
    // returns.
    QTemporaryDir dir;

    // An 800 x 560 picture saved as znak.png, the file that question 2's "p=" line names, so the
    // picture states have something to show.
    QImage picture(800, 560, QImage::Format_RGB32);
    picture.fill(QColor(120, 170, 90));
    {
        QPainter p(&picture);
        p.setBrush(QColor(200, 30, 30));
        p.drawEllipse(QPoint(400, 280), 200, 200);
    }
    picture.save(dir.filePath(QStringLiteral("znak.png")));

    // Question 1 has long wrapped texts, a remark and the key "ac". Question 2 has the picture and
    // the key "b". Question 3 has no key line.
    const QString ini =
        QStringLiteral("[config]\ndb_ver=3\nl_pytania=3\ne_teoretyczny=1\ne_praktyczny=2\ni_instrukcja=2\n"
                       "p_techniczne=2\nr_drogowy=2\nznaki=3\n"
                       "[1]\nq=Podczas egzaminu praktycznego osoba egzaminowana wykonuje manewr zawracania na drodze "
                       "dwujezdniowej w miejscu niedozwolonym. Jak powinien postąpić egzaminator w tej sytuacji?\n"
                       "a=Przerwać egzamin i poinformować osobę egzaminowaną o wyniku negatywnym, wskazując przyczynę "
                       "przerwania egzaminu oraz podstawę prawną tej decyzji.\n"
                       "b=Kontynuować egzamin.\nc=Wydać polecenie powrotu do ośrodka egzaminowania.\np=\naa=ac\n"
                       "uwagi=Zgodnie z rozporządzeniem w sprawie egzaminowania egzaminator przerywa egzamin, gdy "
                       "zachowanie osoby egzaminowanej zagraża bezpieczeństwu ruchu drogowego; wynik jest negatywny.\n"
                       "[2]\nq=Co oznacza znak przedstawiony na ilustracji?\na=zakaz ruchu w obu kierunkach\n"
                       "b=zakaz wjazdu\nc=zakaz zatrzymywania się\np=znak.png\naa=b\n"
                       "[3]\nq=Pytanie bez klucza\na=A\nb=B\nc=C\n");
    const QString db = test::writeDatabase(dir.filePath(QStringLiteral("baza.db")), ini);

    test::ProgramSandbox sandbox;
    test::FakeDialogs& dialogs = sandbox.dialogs;
    AppContext& context = sandbox.context;
    StartupFacts facts;
    LearningState state;
    facts.DatabasePath = db;
    facts.WorkingCopyPath = dir.filePath(QStringLiteral("e_database.dbx"));
    // The window reads the working copy rather than the database file, so the copy is written and
    // loaded first.
    WriteWorkingCopy(db, facts.WorkingCopyPath);
    const QuestionBank bank = QuestionBank::load(facts.WorkingCopyPath);
    const DatabaseConfig config = bank.config();
    facts.QuestionCount = config.questionCount;
    facts.GroupStarts = config.groupStarts;
    ErrorReport reports(context, facts);

    TForm4 form(context, state, facts, bank, reports);
    form.show();
    // The suffix follows the device pixel ratio, which QT_SCALE_FACTOR=2 raises above 1.
    const QString suffix = qApp->devicePixelRatio() > 1 ? QStringLiteral("@2x") : QString();
    auto save = [&](const char* name) {
        // Lets pending layout and painting finish, so the grab shows the state just reached.
        QApplication::processEvents();
        form.grab().save(out + QStringLiteral("/learning-%1%2.png").arg(QString::fromLatin1(name), suffix));
    };
    save("open");
    // Checking with nothing marked brings up the reminder.
    test::control<QPushButton>(form, "Button3").click();
    save("reminder");
    // "A" alone is wrong for the key "ac", so the remark box appears.
    test::control<QPushButton>(form, "OdpowiedzA").click();
    test::control<QPushButton>(form, "Button3").click();
    save("wrong-remark");
    const QPixmap box = test::control<QFrame>(form, "ExpBox").grab();
    // The remark box on its own, at twice its size, for a closer look.
    box.scaled(box.size() * 2).save(out + QStringLiteral("/learning-remark-box.png"));
    // Each ShowLearningQuestion shows the question fresh, with its marks cleared and the answers
    // unlocked, before the next state is marked.
    form.ShowLearningQuestion(1);
    test::control<QPushButton>(form, "OdpowiedzA").click();
    test::control<QPushButton>(form, "OdpowiedzC").click();
    test::control<QPushButton>(form, "Button3").click();
    save("right");
    form.ShowLearningQuestion(2);
    test::control<QPushButton>(form, "OdpowiedzB").click();
    test::control<QPushButton>(form, "Button3").click();
    save("right-picture");
    form.ShowLearningQuestion(2);
    test::control<QPushButton>(form, "OdpowiedzA").click();
    test::control<QPushButton>(form, "OdpowiedzB").click();
    test::control<QPushButton>(form, "OdpowiedzC").click();
    test::control<QPushButton>(form, "Button3").click();
    save("wrong-picture");
    // Question 3 has no key line, so any check of it is wrong.
    form.ShowLearningQuestion(3);
    test::control<QPushButton>(form, "OdpowiedzA").click();
    test::control<QPushButton>(form, "Button3").click();
    save("err");

    // The remark asked for after a right answer.
    form.ShowLearningQuestion(1);
    test::control<QPushButton>(form, "OdpowiedzA").click();
    test::control<QPushButton>(form, "OdpowiedzC").click();
    test::control<QPushButton>(form, "Button3").click();
    // After a right answer the remark comes only on request.
    test::control<QPushButton>(form, "BObjasnienie").click();
    save("right-remark");

    // The search: words and the filter of questions once answered wrong.
    facts.DatabaseVersion = bank.databaseVersion();
    // Records wrong answers to questions 1 and 2 in the history, so the filter at index 2 (the one
    // for questions answered wrong) lists them.
    sandbox.history->setQuestions(bank);
    const QDateTime time(QDate(2012, 5, 3), QTime(10, 0));
    for (int n : {1, 2})
        sandbox.history->recordCheck(checkRecord(n, facts.DatabaseVersion, bank, false, time));
    // "egzaminator" occurs in question 1's text; "tramwaj" below occurs in none, giving the
    // no-match text.
    test::control<QLineEdit>(form, "SearchEdit").setText(QStringLiteral("egzaminator"));
    test::control<QComboBox>(form, "FilterList").setCurrentIndex(2);
    save("search");
    test::control<QLineEdit>(form, "SearchEdit").setText(QStringLiteral("tramwaj"));
    save("search-none");
    // Clears the search and the filter, so the later grabs show every question.
    test::control<QLineEdit>(form, "SearchEdit").clear();
    test::control<QComboBox>(form, "FilterList").setCurrentIndex(0);

    // The keyboard focus, as Shift+Tab from "Sprawdź odpowiedź" leaves it on "Dalej >>".
    form.activateWindow();
    QApplication::processEvents();
    // A mouse-reason focus shows no ring; the Backtab that follows moves the focus by keyboard,
    // which does.
    test::control<QPushButton>(form, "Button3").setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&test::control<QPushButton>(form, "Button3"), Qt::Key_Backtab);
    save("focus");

    // Today's reviews: the place in them, and their end.
    form.hide();
    form.setReview(std::vector<int> {1, 2});
    form.showAsTodaysReviews({2, 1});
    form.startAt(2);
    form.show();
    save("today-place");
    // Right answers to 2 ("b") and then 1 ("ac") empty the set, which gives the end text.
    test::control<QPushButton>(form, "OdpowiedzB").click();
    test::control<QPushButton>(form, "Button3").click();
    test::control<QPushButton>(form, "BDalej").click();
    test::control<QPushButton>(form, "OdpowiedzA").click();
    test::control<QPushButton>(form, "OdpowiedzC").click();
    test::control<QPushButton>(form, "Button3").click();
    save("today-done");
    // Back to the learning mode, over the whole database.
    form.setReview(std::nullopt);

    // With a database file given: browse all of its questions, check each, and keep
    // a picture of every question that has an illustration.
    if (argc > 2) {
        facts.DatabasePath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
        WriteWorkingCopy(facts.DatabasePath, facts.WorkingCopyPath);
        const QuestionBank realBank = QuestionBank::load(facts.WorkingCopyPath);
        const DatabaseConfig real = realBank.config();
        facts.QuestionCount = real.questionCount;
        facts.GroupStarts = real.groupStarts;
        // A second window on the real bank. The dialogs are cleared so that the count printed at
        // the end covers only this browse.
        TForm4 browse(context, state, facts, realBank, reports);
        browse.show();
        dialogs.clear();
        int pictures = 0;
        for (int n = 1;; ++n) {
            // Checking with "A" marked shows the picture and, for a wrong answer, the remark, so
            // both take their place before the grab.
            test::control<QPushButton>(browse, "OdpowiedzA").click();
            test::control<QPushButton>(browse, "Button3").click();
            if (test::control<PicturePanel>(browse, "FotoPanel").hasPicture()) {
                QApplication::processEvents();
                browse.grab().save(out + QStringLiteral("/learning-db-%1.png").arg(n));
                ++pictures;
            }
            // A text that needs a scroll bar does not fit its box.
            for (ReadOnlyMemo* memo :
                 {&test::control<ReadOnlyMemo>(browse, "Question"), &test::control<ReadOnlyMemo>(browse, "Ans1"),
                  &test::control<ReadOnlyMemo>(browse, "Ans2"), &test::control<ReadOnlyMemo>(browse, "Ans3"),
                  &test::control<ReadOnlyMemo>(browse, "ExpTxt")}) {
                // Processed first, so the scroll bar's range reflects the text now set.
                QApplication::processEvents();
                if (memo->isVisible() && memo->verticalScrollBar()->maximum() > 0)
                    printf("question %d: %s does not fit\n", n, qPrintable(memo->objectName()));
            }
            // BDalej is disabled on the last question, which ends the walk.
            if (!test::control<QPushButton>(browse, "BDalej").isEnabled())
                break;
            test::control<QPushButton>(browse, "BDalej").click();
        }
        // CurrentQuestion is the number of the last question reached, printed as the count of
        // questions.
        printf("questions %d, with pictures %d, messages %d\n", state.CurrentQuestion, pictures, int(dialogs.count()));
        for (const DialogRequest& r : dialogs.shown())
            printf("  %s\n", qPrintable(r.text));
    }
    // Returns 0 even when texts did not fit or messages were shown; those are only printed.
    return 0;
}
