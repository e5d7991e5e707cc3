#pragma once

#include "model/History.h"
#include "model/PastTest.h"
#include "model/TestRules.h"
#include "widgets/PrintedQuestions.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace qm {

class LearningSession;
class QuestionBank;
class TForm6;
struct AppContext;
struct StartupFacts;

// The results history as the user sees it: the results window over the hidden
// main window, the questions it opens in the learning window, the review of one's
// own mistakes, clearing the history, and the last test the main window shows
// after a restart. Every use of the history is followed by the one warning when
// it failed; the program then goes on without it.
class ResultsSession {
public:
    ResultsSession(AppContext& context, const StartupFacts& facts, const QuestionBank& bank, LearningSession& learning);
    ~ResultsSession();

    // The results window, made at its first use: unlike the mode windows of the
    // design it is not needed at every start, so the start-up does not pay for it.
    TForm6& window();

    // The main window's last-test lines for the test recorded last, so that they
    // survive a restart; nothing before the first test or without a history.
    std::optional<TestSummary> lastRecordedTest(QWidget& mainWindow);

    // Runs the results window while `mainWindow` is hidden.
    void run(QWidget& mainWindow);

    // From the results window:
    // one question of the most-often-wrong list in the learning window;
    void openQuestion(int question);
    // The question's text in the database in use, on one line.
    QString questionText(int question) const;
    // A recorded test's review, read-only, over the results window.
    void openPastTest(const TestEntry& test);
    // "Zapisz PDF…" and "Drukuj…" of the questions to study (most gain first),
    // with their right answers, remarks and pictures: saved where the user says,
    // or printed on the printer the user picks.
    void saveStudyPdf(const std::vector<int>& questions);
    void printStudy(const std::vector<int>& questions);
    // The same for the review of a recorded test: its 20 questions with the
    // answers given, the right ones and the remarks.
    void saveTestPdf(const TestEntry& test);
    void printTest(const TestEntry& test);
    // "Powtórka błędów": the learning window over the questions answered wrong and
    // not answered right since, or the message that there are none;
    void review();
    // "Wyczyść historię", after the user has confirmed it.
    void clearHistory();
    // New settings of the learning plan: kept, and the window shows their outlook.
    void saveStudySettings(const StudySettings& settings);

private:
    // Loads everything the window shows from the history; a warning about it goes
    // over `warningParent`.
    void refresh(QWidget& warningParent);
    // A recorded test's positions against the database in use; none when the
    // history could not give them (the user has been warned).
    std::vector<PastPosition> pastPositions(const TestEntry& test);
    PrintedDocument studyDocument(const std::vector<int>& questions) const;
    PrintedDocument testDocument(const TestEntry& test, const std::vector<PastPosition>& positions) const;
    void saveDocument(const PrintedDocument& document, const QString& suggestedName);
    void print(const PrintedDocument& document);

    AppContext& m_context;
    const StartupFacts& m_facts;
    const QuestionBank& m_bank;  // the database in use, for what is printed
    LearningSession& m_learning;
    std::unique_ptr<TForm6> m_window;
};

}  // namespace qm
