// quizmaro-screenshots OUTDIR DATABASE [SCALE [kontrast]]: starts the real program
// offscreen with DATABASE (its pictures beside it) and saves what the user sees:
// the main window (glowne.png), the test window on its first question with an
// answer marked (test.png), the same test with two positions flagged
// (test-oznaczone.png), the evaluated test at a position with a remark
// (test-wynik.png), that test read back in the past-test window
// (test-przeszly.png), the learning window after the answer check of a question
// with a picture (nauka.png) and its search for "egzamin" among the questions
// never answered (nauka-szukaj.png), today's reviews with their place
// (powtorki.png), the results window
// with a chosen test and the learning plan (wyniki.png), that test's review opened
// from the table (wyniki-przeglad.png) and the error-report window (raport.png).
// It also saves the results window's two PDFs, the questions to study
// (pytania-do-nauki.pdf) and the chosen test (test.pdf).
//
// The history is a fresh one in a temporary folder. Before the test is taken it
// is given a week of earlier work, so that the results window shows what a user of
// some days sees: failed and passed tests, two on one day, one broken off, one
// from an earlier database, and answer checks in the learning window.
//
// SCALE (default 1) is the screen's scale factor, so the pictures at 2 show what a
// high-density screen shows; "kontrast" after it paints every window in the
// high-contrast look. Nothing is sent anywhere: the maker's server is a closed port.
#include "base/AnswerTables.h"
#include "base/PictureRule.h"
#include "base/QuestionBank.h"
#include "model/History.h"
#include "model/HistoryStore.h"
#include "model/PastTest.h"
#include "model/ResultsRules.h"
#include "model/StartupFacts.h"
#include "model/TestRules.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
#include "widgets/Look.h"
#include "widgets/ModalWindows.h"
#include "widgets/PicturePanel.h"
#include "widgets/System.h"
#include "windows/exam/PastTestWindow.h"
#include "windows/exam/TForm2.h"
#include "windows/exam/TestSession.h"
#include "windows/learning/TForm4.h"
#include "windows/main/AppContext.h"
#include "windows/main/Program.h"
#include "windows/main/Startup.h"
#include "windows/main/TForm1.h"
#include "windows/results/ResultsSession.h"
#include "windows/results/TForm6.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <map>

namespace {

using namespace qm;

// Boxes are answered without being shown: "Yes" to nothing, so a test or a
// learning session is never left by a question.
class SilentDialogs final : public Dialogs {
public:
    DialogAnswer show(const DialogRequest& request) override
    {
        QTextStream(stderr) << "Komunikat: " << request.text << '\n';
        return request.buttons == DialogButtons::YesNo ? DialogAnswer::No : DialogAnswer::Ok;
    }
    void closeQuestions(QWidget*) override {}
};

// A modal window is shown, handed to the step registered for it, and closed.
class SteppedModalWindows final : public ModalWindows {
public:
    std::map<QString, std::function<void(QDialog&)>> steps;

    int run(QDialog& window, QWidget*) override
    {
        look::applyTo(window);
        window.show();
        QApplication::processEvents();
        if (const auto step = steps.find(window.objectName()); step != steps.end())
            step->second(window);
        window.hide();
        return QDialog::Rejected;
    }
};

class QuietSystem final : public System {
public:
    void sleepMs(int) override {}
    void exitProcess(int code) override { exited = code; }
    bool openUrl(const QString&) override { return false; }
    void processEvents() override { QApplication::processEvents(); }
    // The save question is answered with `saveAs` (nothing saved while it is empty).
    QString askSaveFile(QWidget*, const QString&, const QString&, const QString&) override { return saveAs; }
    PrintOutcome print(QWidget*, const PrintedDocument&) override { return PrintOutcome::Cancelled; }
    std::optional<int> exited;
    QString saveAs;
};

// The answer code whose key is `key`, or a wrong one: the first code with another key.
int answerCode(const std::optional<QString>& key, bool right)
{
    for (int code = 1; code <= 7; ++code) {
        if ((key && AnswerKeyForCode(code) == *key) == right)
            return code;
    }
    return 0;
}

// The earlier work of the history: tests and checks of the days before today,
// recorded as the test and learning windows record them. The questions are
// picked by rule, not drawn, so that the pictures are the same at every run.
bool recordEarlierWork(HistoryStore& history, const QuestionBank& bank, int databaseVersion)
{
    struct EarlierTest {
        int daysAgo;
        int hour;
        std::optional<int> errors;  // nullopt: broken off
        int secondsUsed;
        int versionsBack;  // 1: a test of the database before this one
    };
    const EarlierTest tests[] = {
        {9, 17, 7, 1620, 1}, {6, 18, 6, 1500, 0}, {4, 19, 4, 1380, 0},
        {2, 10, 3, 1260, 0}, {2, 20, 1, 1100, 0}, {1, 21, std::nullopt, 400, 0},
    };
    const GroupStartArray& starts = bank.groupStarts();
    const QDateTime today = QDateTime(QDate::currentDate(), QTime(0, 0)).toUTC();
    bool recorded = true;
    int drawn = 0;
    for (const EarlierTest& earlier : tests) {
        TestState state;
        std::array<int, kGroupCount> taken {};
        for (int p = 1; p <= kTestLength; ++p) {
            const int group = groupOfPosition(p);
            const auto k = static_cast<size_t>(group);
            const int size = starts[k + 1] - starts[k];
            state.TestQuestions[static_cast<size_t>(p)] =
                starts[k] + (drawn * kGroupQuotas[k] + taken[k]++) % std::max(size, 1);
        }
        ++drawn;
        // The wrong answers on every third position (seven of them), so that the
        // groups have some each.
        int wrong = 0;
        for (int p = 1; p <= kTestLength; ++p) {
            const int question = state.TestQuestions[static_cast<size_t>(p)];
            const bool right = p % 3 != 1 || wrong >= earlier.errors.value_or(0);
            wrong += right ? 0 : 1;
            state.TestAnswers[static_cast<size_t>(p)] = answerCode(bank.answerKey(question), right);
        }
        state.AnswersLocked = earlier.errors.has_value();
        state.ErrorCount = earlier.errors.value_or(0);
        state.SecondsLeft = kTestSeconds - earlier.secondsUsed;
        const QDateTime started = today.addDays(-earlier.daysAgo).addSecs(earlier.hour * 3600);
        recorded =
            history.recordTest(testRecord(state, databaseVersion - earlier.versionsBack, bank, started)) && recorded;
    }
    // A few checks in the learning window on the days between, one in four wrong.
    for (int day = 5; day >= 1; day -= 2) {
        for (int n = 0; n < 12; ++n) {
            const int question = 1 + (day * 12 + n * 5) % std::max(bank.questionCount(), 1);
            const QDateTime time = today.addDays(-day).addSecs(16 * 3600 + n * 60);
            recorded = history.recordCheck(checkRecord(question, databaseVersion, bank, n % 4 != 0, time)) && recorded;
        }
    }
    return recorded;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool contrast = argc == 5 && QByteArrayView(argv[4]) == "kontrast";
    if (argc < 3 || argc > 5 || (argc == 5 && !contrast)) {
        QTextStream(stderr) << "Użycie: quizmaro-screenshots KATALOG BAZA [SKALA [kontrast]]\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 4)
        qputenv("QT_SCALE_FACTOR", argv[3]);
    // Before the first window: the artwork is painted once, in the look chosen then.
    look::setHighContrast(contrast);
    QApplication app(argc, argv);
    configureApplication(app);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QFileInfo database(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir temp;
    if (!out.exists() || !database.isFile() || !temp.isValid()) {
        QTextStream(stderr) << "Brak katalogu " << out.path() << " lub pliku bazy " << database.filePath() << '\n';
        return 1;
    }

    SilentDialogs dialogs;
    SteppedModalWindows modal;
    QuietSystem system;
    NetworkService network;
    Settings settings;
    settings.programDir = database.absolutePath() + QLatin1Char('/');
    settings.tempRoot = temp.path();
    // Port 9 (discard) on the loopback: refused at once, so the start-up goes on.
    settings.serverUrl = QStringLiteral("http://127.0.0.1:9");
    settings.websiteUrl = QStringLiteral("http://127.0.0.1:8046");
    HistoryStore history(temp.path() + QStringLiteral("/historia.db"));
    AppContext context(settings, dialogs, modal, system, network, &history);

    int failures = 0;
    const auto save = [&](QWidget& window, const QString& name) {
        QApplication::processEvents();
        if (!window.grab().save(out.filePath(name))) {
            QTextStream(stderr) << "Nie można zapisać " << out.filePath(name) << '\n';
            ++failures;
        }
    };

    Program program(context);
    if (!program.start(QStringLiteral("%1").arg(database.fileName()))) {
        QTextStream(stderr) << "Program nie wystartował z bazą " << database.filePath() << '\n';
        return 1;
    }
    TForm1& main = *program.mainWindow();
    if (!recordEarlierWork(history, program.bank(), main.facts().DatabaseVersion)) {
        QTextStream(stderr) << "Nie można zapisać historii w " << temp.path() << '\n';
        return 1;
    }
    main.ShowLastRecordedTest();
    // Today's work is computed once the window has been painted: a paint, then its turn.
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    save(main, QStringLiteral("glowne.png"));

    modal.steps[QStringLiteral("Form2")] = [&](QDialog& window) {
        auto& test = static_cast<TForm2&>(window);
        test.Timer1Timer();  // the clock as a second into the test
        test.OdpowiedzBClick();
        save(test, QStringLiteral("test.png"));

        test.BDalejClick();
        test.OdpowiedzAClick();
        test.BOznaczClick();
        test.PClick(7);
        test.BOznaczClick();
        test.PClick(5);
        save(test, QStringLiteral("test-oznaczone.png"));

        // Then answered as a well-prepared candidate does, in 21 minutes: right but
        // for the last two positions, so the test passes with two errors.
        const TestState& state = program.test()->state();
        for (int p = 1; p <= kTestLength; ++p) {
            test.PClick(p);
            const int given = state.TestAnswers[static_cast<size_t>(p)];
            const int wanted =
                answerCode(program.bank().answerKey(state.TestQuestions[static_cast<size_t>(p)]), p < kTestLength - 1);
            for (char letter : {'A', 'B', 'C'}) {
                if (IsAnswerMarked(given, letter) != IsAnswerMarked(wanted, letter))
                    test.ToggleAnswer(letter);
            }
        }
        for (int second = 1; second < 21 * 60; ++second)
            test.Timer1Timer();

        // The evaluation, then the first position whose question has a remark.
        test.EvaluateTest();
        for (int p = 1; p <= kTestLength; ++p) {
            if (!program.bank().remark(state.TestQuestions[static_cast<size_t>(p)]).isEmpty()) {
                test.PClick(p);
                break;
            }
        }
        save(test, QStringLiteral("test-wynik.png"));
    };
    main.TestButton1Click();

    // The test just taken, read back from the history as the results window does.
    if (const std::vector<TestEntry> tests = history.tests(); !tests.empty()) {
        const TestEntry& last = tests.front();  // newest first
        PastTestWindow past(pastTestTitle(last),
                            pastTestReview(history.testPositions(last.id), program.bank(), last.databaseVersion),
                            program.bank(), nullptr, pictureFolders(main.facts().databaseDir(), settings));
        look::applyTo(past);
        past.show();
        past.showPosition(2);
        save(past, QStringLiteral("test-przeszly.png"));
    }

    modal.steps[QStringLiteral("Form4")] = [&](QDialog& window) {
        auto& learning = static_cast<TForm4&>(window);
        // The first question with a picture, answered and checked.
        for (int n = 1; n <= main.facts().QuestionCount; ++n) {
            learning.ShowLearningQuestion(n);
            if (learning.findChild<PicturePanel*>(QStringLiteral("FotoPanel"))->hasPicture())
                break;
        }
        learning.findChild<QPushButton*>(QStringLiteral("OdpowiedzA"))->click();
        learning.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        save(learning, QStringLiteral("nauka.png"));
        learning.findChild<QComboBox*>(QStringLiteral("FilterList"))->setCurrentIndex(1);
        learning.findChild<QLineEdit*>(QStringLiteral("SearchEdit"))->setText(QStringLiteral("egzamin"));
        save(learning, QStringLiteral("nauka-szukaj.png"));
    };
    main.Image3Click();

    modal.steps[QStringLiteral("Form4")] = [&](QDialog& window) { save(window, QStringLiteral("powtorki.png")); };
    main.TodayWorkClick();
    // The results window with the fourth row chosen (the first of two tests of one
    // day, its dot ringed), that test's review opened from the table, and the two PDFs.
    modal.steps[QStringLiteral("PastTest")] = [&](QDialog& window) {
        save(window, QStringLiteral("wyniki-przeglad.png"));
    };
    modal.steps[QStringLiteral("Form6")] = [&](QDialog& window) {
        auto& results = static_cast<TForm6&>(window);
        results.findChild<QTableView*>(QStringLiteral("TestGrid"))->selectRow(3);
        save(results, QStringLiteral("wyniki.png"));
        results.BPrzejrzyjClick();
        for (const auto& [button, name] :
             {std::pair {"BZapiszPdf", "pytania-do-nauki.pdf"}, std::pair {"BZapiszTest", "test.pdf"}}) {
            system.saveAs = out.filePath(QLatin1String(name));
            QFile::remove(system.saveAs);
            results.findChild<QPushButton*>(QLatin1String(button))->click();
            if (!QFileInfo(system.saveAs).isFile()) {
                QTextStream(stderr) << "Nie zapisano " << system.saveAs << '\n';
                ++failures;
            }
        }
        system.saveAs.clear();
    };
    main.Image9Click();

    modal.steps[QStringLiteral("Form5")] = [&](QDialog& window) { save(window, QStringLiteral("raport.png")); };
    main.Image8Click();

    return failures == 0 ? 0 : 1;
}
