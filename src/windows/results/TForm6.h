#pragma once

#include "model/History.h"
#include "model/LearningOutlook.h"

#include <QDialog>

#include <array>
#include <cstddef>

class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace qm {

class ChanceChart;
class DragBackground;
class ErrorsChart;
class GroupRatesChart;
class ImageButton;
class ResultsSession;
class TestTableModel;

// The results window: every recorded test, the errors of the tests over time
// against the pass line, the share of wrong answers in each group, the questions
// answered wrong most often, the review of one's own mistakes and clearing the
// history. Made once at program start and opened by the results session over the
// hidden main window; its handlers hand every action to that session.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    TForm6(ResultsSession& session);
    ~TForm6() override;

    // Shows what the history holds. `available` is false once the history has been
    // turned off (the user was warned): the window then says so and offers nothing.
    void showOverview(ResultsOverview overview, int databaseVersion, bool available);
    // The learning plan's column: the chance of passing and its chart, the chance
    // per group, the questions to study, how far the questions are learned, and the
    // plan's settings as they are kept.
    void showOutlook(const LearningOutlook& outlook, const StudySettings& settings);
    // The settings as the column's fields hold them.
    StudySettings studySettings() const;

    void BPowtorkaClick();
    void BWyczyscClick();
    // Closes the window; Esc and the window manager's close do the same, without asking.
    void Image2Click();
    // A line of the most-often-wrong list: that question in the learning window.
    void WrongClick(int line);
    // A line of the questions to study: that question in the learning window.
    void StudyClick(int line);
    void BZapiszPdfClick();  // the questions to study as a PDF
    void BDrukujClick();  // the questions to study on the printer
    // A row of the tests table chosen by double-click or Enter: that test's review.
    void TestGridActivate(int row);
    // Another row chosen: the buttons under the table act on it, its dot is ringed.
    void TestGridSelectionChange();
    void BPrzejrzyjClick();  // the chosen test's review
    void BDrukujTestClick();  // the chosen test's review on the printer
    void BZapiszTestClick();  // the chosen test's review as a PDF
    // A setting changed by the user: kept, and the column computed with it.
    void StudySettingsChange();

    TestTableModel* tests() const { return m_tests; }

protected:
    // Enter on the tests table opens the chosen test's review.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls of the window.
    DragBackground* Image1 = nullptr;  // background with the title, drags the window
    ImageButton* Image2 = nullptr;  // "ZAMKNIJ"
    QLabel* MainTitle = nullptr;  // "Wyniki i postępy"
    QLabel* Label1 = nullptr;  // caption of the tests table
    QTableView* TestGrid = nullptr;  // every recorded test, newest first
    QLabel* TestsLegend = nullptr;  // which rows are greyed, which in italics
    QLabel* Summary = nullptr;  // how many tests and how they ended
    QPushButton* BPrzejrzyj = nullptr;  // "Przejrzyj test": the chosen test's review
    QPushButton* BDrukujTest = nullptr;  // "Drukuj…": the chosen test's review on paper
    QPushButton* BZapiszTest = nullptr;  // "Zapisz PDF…": the chosen test's review as a PDF
    QLabel* Label2 = nullptr;  // caption of the errors chart
    ErrorsChart* ErrorChart = nullptr;  // errors per test with the pass line
    QLabel* Label3 = nullptr;  // caption of the group chart
    GroupRatesChart* GroupChart = nullptr;  // share of wrong answers per group
    QLabel* Label4 = nullptr;  // caption of the most-often-wrong list
    QWidget* WrongPanel = nullptr;  // white card holding the list
    std::array<QPushButton*, kMostOftenWrongCount> Wrong {};  // its lines, each opens its question
    QLabel* NoWrong = nullptr;  // said when no question was answered wrong
    QPushButton* BPowtorka = nullptr;  // "Powtórka błędów"
    QPushButton* BWyczysc = nullptr;  // "Wyczyść historię"
    QLabel* ReviewInfo = nullptr;  // how many questions wait for the review
    QLabel* VersionNote = nullptr;  // which database the charts and the lists cover
    // The learning plan's column, right of the charts.
    QLabel* Label5 = nullptr;  // caption of the chance of passing
    QLabel* PassChance = nullptr;  // "87% (na podstawie 240 odpowiedzi)" or "za mało odpowiedzi"
    ChanceChart* ChanceHistory = nullptr;  // the chance at the end of each day of answers
    QLabel* Mastery = nullptr;  // how many questions are mastered, learning and new
    QLabel* Label6 = nullptr;  // caption of the chance per group
    QLabel* GroupChances = nullptr;  // one line per group
    QLabel* Label7 = nullptr;  // caption of the questions to study
    QPushButton* BDrukuj = nullptr;  // "Drukuj…": the questions to study on paper
    QPushButton* BZapiszPdf = nullptr;  // "Zapisz PDF…": the questions to study as a PDF
    QWidget* StudyPanel = nullptr;  // white card holding them
    std::array<QPushButton*, kStudyPicks> Study {};  // its lines, each opens its question
    QLabel* NoStudy = nullptr;  // said while the chance is not shown
    QLabel* Label8 = nullptr;  // "Cel przypomnienia:"
    QSpinBox* TargetPercent = nullptr;  // recall under which a question is due
    QLabel* Label9 = nullptr;  // "Nowych pytań dziennie:"
    QSpinBox* NewPerDay = nullptr;
    QLabel* Label10 = nullptr;  // "Data egzaminu:"
    QDateEdit* ExamDate = nullptr;  // its lowest date stands for none ("brak")
    QLabel* Label11 = nullptr;  // "Minut dziennie:"
    QSpinBox* MinutesPerDay = nullptr;

    void buildControls();
    // The test of the table's current row; nothing before the first test.
    const TestEntry* chosenTest() const;

    ResultsSession& m_session;
    TestTableModel* m_tests = nullptr;
    std::array<int, kMostOftenWrongCount> m_wrongQuestions {};
    size_t m_wrongCount = 0;
    std::vector<int> m_studyQuestions;
    bool m_showingSettings = false;  // the fields are being filled, not changed by the user
};

}  // namespace qm
