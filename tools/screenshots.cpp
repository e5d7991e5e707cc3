// quizmaro-screenshots OUTDIR DATABASE [SCALE]: starts the real program offscreen
// with DATABASE (its pictures beside it) and saves what the user sees: the main
// window (glowne.png), the test window on its first question with an answer marked
// (test.png), the same test with two positions flagged (test-oznaczone.png), the
// evaluated test at a position with a remark (test-wynik.png), that test read back
// in the past-test window (test-przeszly.png), the learning window after the answer
// check of a question with a picture (nauka.png) and its search for "egzamin" among
// the questions never answered (nauka-szukaj.png), today's reviews with their place
// (powtorki.png), the results window with the
// learning plan (wyniki.png) and the error-report window (raport.png). The history
// is a fresh one in a temporary folder. SCALE (default 1)
// is the screen's scale factor, so the pictures at 2 show what a high-density
// screen shows. Nothing is sent anywhere: the maker's server is a closed port.
#include "base/PictureRule.h"
#include "base/QuestionBank.h"
#include "model/HistoryStore.h"
#include "model/PastTest.h"
#include "model/StartupFacts.h"
#include "network/NetworkService.h"
#include "widgets/Dialogs.h"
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

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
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
    std::optional<int> exited;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        QTextStream(stderr) << "Użycie: quizmaro-screenshots KATALOG BAZA [SKALA]\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4)
        qputenv("QT_SCALE_FACTOR", argv[3]);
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

        // The evaluation, then the first position whose question has a remark.
        test.EvaluateTest();
        const TestState& state = program.test()->state();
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
        PastTestWindow past(QStringLiteral("Test z %1 — %2 błędów")
                                .arg(last.started.toLocalTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm")))
                                .arg(last.errors.value_or(0)),
                            pastTestReview(history.testPositions(last.id), program.bank(), last.databaseVersion),
                            program.bank(), nullptr, pictureFolders(main.facts().databaseDir(), settings));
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
    modal.steps[QStringLiteral("Form6")] = [&](QDialog& window) { save(window, QStringLiteral("wyniki.png")); };
    main.Image9Click();

    modal.steps[QStringLiteral("Form5")] = [&](QDialog& window) { save(window, QStringLiteral("raport.png")); };
    main.Image8Click();

    return failures == 0 ? 0 : 1;
}
