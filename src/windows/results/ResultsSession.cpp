/*
 * Drives the results window. It gathers the history's overview and the learning plan's outlook
 * into TForm6, reopens the learning window for one question or a review set, and builds documents
 * for printing, PDF export and the past-test review. window() makes the window on first use and
 * keeps it. The methods other than run, refresh and window read m_window directly, so they serve
 * calls made while that window exists. After every action that can change the history or the plan,
 * refresh reloads both panels.
 */
#include "windows/results/ResultsSession.h"

#include "base/PictureRule.h"
#include "base/QuestionBank.h"
#include "model/History.h"
#include "model/HistoryStore.h"
#include "model/LearningRules.h"
#include "model/PastTest.h"
#include "model/ResultsRules.h"
#include "model/StartupFacts.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalWindows.h"
#include "widgets/PrintedQuestions.h"
#include "widgets/System.h"
#include "windows/exam/PastTestWindow.h"
#include "windows/learning/LearningPlan.h"
#include "windows/learning/LearningSession.h"
#include "windows/main/AppContext.h"
#include "windows/results/TForm6.h"

#include <QWidget>

namespace qm {

ResultsSession::ResultsSession(AppContext& context, const StartupFacts& facts, const QuestionBank& bank,
                               LearningSession& learning)
    : m_context(context)
    , m_facts(facts)
    , m_bank(bank)
    , m_learning(learning)
{
}

ResultsSession::~ResultsSession() = default;

TForm6& ResultsSession::window()
{
    // Made on first need and kept, so its state stays across openings.
    if (!m_window)
        m_window = std::make_unique<TForm6>(*this);
    return *m_window;
}

std::optional<TestSummary> ResultsSession::lastRecordedTest(QWidget& mainWindow)
{
    // With no history store there is no summary. warnIfHistoryFailed runs over the main window
    // after the query and before the result is judged.
    if (!m_context.history)
        return std::nullopt;
    const std::optional<TestEntry> latest = m_context.history->latestTest();
    m_context.warnIfHistoryFailed(&mainWindow);
    if (!latest)
        return std::nullopt;
    return testSummary(latest->errors, latest->secondsUsed);
}

void ResultsSession::run(QWidget& mainWindow)
{
    // Loaded while the main window is still on show, so that a warning about the
    // history has the program behind it.
    refresh(mainWindow);
    mainWindow.hide();
    m_context.modal->run(window(), &mainWindow);
    // Let the results window's closing finish before the main window returns.
    m_context.system->processEvents();
    mainWindow.show();
}

void ResultsSession::refresh(QWidget& warningParent)
{
    ResultsOverview overview;
    // Without a history store the overview stays default-built, and the window is told the history
    // is unavailable, just as when the store is disabled.
    if (m_context.history)
        overview = m_context.history->resultsOverview(m_facts.DatabaseVersion, m_facts.GroupStarts);
    m_context.warnIfHistoryFailed(&warningParent);
    const bool available = m_context.history && !m_context.history->isDisabled();
    window().showOverview(std::move(overview), m_facts.DatabaseVersion, available);
    LearningPlan& plan = m_learning.plan();
    window().showOutlook(plan.refresh(&warningParent), plan.settings());
}

QString ResultsSession::questionText(int question) const
{
    // simplified turns each run of whitespace, line breaks included, into one space and trims both
    // ends.
    return m_bank.question(question).q.simplified();
}

void ResultsSession::openQuestion(int question)
{
    m_learning.runAt(*m_window, question);
    // The checks made meanwhile count in the lists and the charts.
    refresh(*m_window);
}

PrintedDocument ResultsSession::studyDocument(const std::vector<int>& questions) const
{
    PrintedDocument document;
    document.title = QStringLiteral("Pytania do nauki");
    document.subtitle = QStringLiteral("Najwięcej zyskasz, ucząc się tych pytań (stan na %1).")
                            .arg(m_context.system->now().toLocalTime().toString(QStringLiteral("dd.MM.yyyy")));
    const QStringList folders = pictureFolders(m_facts.databaseDir(), m_context.settings);
    for (const int number : questions) {
        const QuestionRecord record = m_bank.question(number);
        PrintedQuestion printed;
        // When learningGroupIndex finds no group, the heading carries the number alone; otherwise
        // the group's name follows it.
        const std::optional<int> group = learningGroupIndex(m_facts.GroupStarts, number);
        printed.heading = group
            ? QStringLiteral("Pytanie nr %1 (%2)").arg(number).arg(kGroupNames[static_cast<std::size_t>(*group)])
            : QStringLiteral("Pytanie nr %1").arg(number);
        printed.question = record.q;
        printed.answers = {record.a, record.b, record.c};
        // The key is printed in upper case, as are the given answers in testDocument.
        printed.correct = m_bank.answerKey(number, QString()).toUpper();
        printed.remark = m_bank.remark(number);
        // A picture is looked up only for a question that names one, searched for through the
        // folders from pictureFolders.
        if (!record.p.isEmpty())
            printed.picturePath = findPicture(folders, record.p);
        document.questions.push_back(std::move(printed));
    }
    return document;
}

std::vector<PastPosition> ResultsSession::pastPositions(const TestEntry& test)
{
    std::vector<TestPositionRecord> positions;
    // Without a store the list stays empty, and every caller then does nothing.
    if (m_context.history)
        positions = m_context.history->testPositions(test.id);
    m_context.warnIfHistoryFailed(m_window.get());
    return pastTestReview(positions, m_bank, test.databaseVersion);
}

PrintedDocument ResultsSession::testDocument(const TestEntry& test, const std::vector<PastPosition>& positions) const
{
    PrintedDocument document;
    document.title = pastTestTitle(test);
    document.subtitle = QStringLiteral("Pytania testu z udzielonymi i poprawnymi odpowiedziami oraz uwagami.");
    const QStringList folders = pictureFolders(m_facts.databaseDir(), m_context.settings);
    for (const PastPosition& position : positions) {
        PrintedQuestion printed;
        printed.heading = pastPositionHeading(position);
        // A position whose question has no current number prints kPastQuestionGone in place of the
        // text, answers, remark and picture; the expected and given answers still print.
        if (position.currentNumber) {
            printed.question = position.question.q;
            printed.answers = {position.question.a, position.question.b, position.question.c};
            printed.remark = position.remark;
            if (!position.question.p.isEmpty())
                printed.picturePath = findPicture(folders, position.question.p);
        } else {
            printed.question = kPastQuestionGone;
        }
        // A missing expected answer prints as empty.
        printed.correct = position.expected.value_or(QString()).toUpper();
        printed.given = position.given.toUpper();
        document.questions.push_back(std::move(printed));
    }
    return document;
}

void ResultsSession::saveDocument(const PrintedDocument& document, const QString& suggestedName)
{
    const QString path = m_context.system->askSaveFile(m_window.get(), kSavePdfButtonText, suggestedName,
                                                       QStringLiteral("Dokument PDF (*.pdf)"));
    // An empty path ends here without writing anything.
    if (path.isEmpty())
        return;
    // savePdf gives a problem text only on failure, and that text is shown together with the path.
    if (const std::optional<QString> problem = savePdf(document, path))
        m_context.dialogs->error(m_window.get(), savePdfFailedMessage(path, *problem));
}

void ResultsSession::print(const PrintedDocument& document)
{
    if (m_context.system->print(m_window.get(), document) == PrintOutcome::Failed)
        m_context.dialogs->error(m_window.get(), kPrintFailedMessage);
}

void ResultsSession::openPastTest(const TestEntry& test)
{
    std::vector<PastPosition> positions = pastPositions(test);
    // With nothing to show, no review window opens.
    if (positions.empty())
        return;
    // Made for each review and gone with it: it holds nothing worth keeping.
    PastTestWindow review(pastTestTitle(test), std::move(positions), m_bank, m_window.get(),
                          pictureFolders(m_facts.databaseDir(), m_context.settings));
    m_context.modal->run(review, m_window.get());
}

void ResultsSession::saveStudyPdf(const std::vector<int>& questions)
{
    if (!questions.empty())
        saveDocument(studyDocument(questions), QStringLiteral("pytania-do-nauki.pdf"));
}

void ResultsSession::printStudy(const std::vector<int>& questions)
{
    if (!questions.empty())
        print(studyDocument(questions));
}

void ResultsSession::saveTestPdf(const TestEntry& test)
{
    const std::vector<PastPosition> positions = pastPositions(test);
    if (!positions.empty())
        saveDocument(testDocument(test, positions),
                     test.started.toLocalTime().toString(QStringLiteral("'test-'yyyy-MM-dd-HHmm'.pdf'")));
}

void ResultsSession::printTest(const TestEntry& test)
{
    const std::vector<PastPosition> positions = pastPositions(test);
    if (!positions.empty())
        print(testDocument(test, positions));
}

void ResultsSession::review()
{
    // The model's rule: a question answered wrong stays until its recall is back at the target.
    std::vector<int> questions = reviewSet(m_learning.plan().refresh(m_window.get()).mistakes, m_facts.QuestionCount);
    // An empty set only tells the user; the learning window does not open.
    if (questions.empty()) {
        m_context.dialogs->information(m_window.get(), kNoReviewMessage);
        return;
    }
    // Answers given during the review count in the lists, so both panels are reloaded after it.
    m_learning.runReview(*m_window, questions);
    refresh(*m_window);
}

void ResultsSession::saveStudySettings(const StudySettings& settings)
{
    LearningPlan& plan = m_learning.plan();
    plan.saveSettings(settings, m_window.get());
    // The window gets the plan's outlook and settings as they stand after saving.
    window().showOutlook(plan.outlook(), plan.settings());
}

void ResultsSession::clearHistory()
{
    // Declining leaves the history untouched.
    if (!m_context.dialogs->askBeforeDeleting(m_window.get(), kClearHistoryQuestion))
        return;
    if (m_context.history)
        m_context.history->clear();
    m_context.warnIfHistoryFailed(m_window.get());
    // The panels are reloaded so that the cleared history shows at once.
    refresh(*m_window);
}

}  // namespace qm
