/*
 * Builds the three-column results window and fills it from the results session. buildControls
 * makes every control once and wires each handler to a ResultsSession call. showOverview fills the
 * tests table, the two charts and the most-often-wrong list. showOutlook fills the learning-plan
 * column and its settings fields. Two lookups turn the index of a clicked list line into a
 * question number: m_wrongQuestions with m_wrongCount, and m_studyQuestions. Both show calls write
 * ReviewInfo, so the one that runs last sets what it says.
 */
#include "windows/results/TForm6.h"

#include "model/ResultsRules.h"
#include "widgets/Charts.h"
#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"
#include "widgets/ImageButton.h"
#include "windows/results/ResultsSession.h"
#include "windows/results/TestTableModel.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <algorithm>

namespace qm {

namespace {

const QColor kNoteText(0xB8, 0xC6, 0xD4);
// Text colour of the question lines that questionLine makes.
const QColor kLink(0x1F, 0x5F, 0xA8);

// A line of a list of questions on a white card (the most often wrong, the ones to
// study): a flat link that opens its question in the learning window; hidden
// until it has a question.
QPushButton* questionLine(QWidget* panel, const QString& name, const QRect& place)
{
    // The line starts with no text; showOverview or showOutlook gives it its text and shows it.
    QPushButton* line = controls::button(panel, name, place, QString(), tahomaPx(11));
    line->setFlat(true);
    line->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding-left: 4px; }"
                                       "QPushButton:hover, QPushButton:focus { background: #E4EEF8; }"));
    controls::setTextColour(line, kLink);
    line->setAccessibleDescription(QStringLiteral("Otwiera pytanie w trybie nauki"));
    // Hidden so that the unused slots of a list stay invisible; the show calls make visible only
    // the lines they fill.
    line->hide();
    return line;
}

}  // namespace

// A frameless dialog has no system caption, so the header band built in buildControls stands in
// for it, and Image2 is its close button.
TForm6::TForm6(ResultsSession& session)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("Form6"));
    // Set before buildControls, which passes windowTitle() to the header band.
    setWindowTitle(kResultsWindowTitle);
    setAccessibleName(kResultsWindowTitle);
    // The learning plan's column stands right of the charts, 390 pixels wide.
    setFixedSize(1185, 595);
    setFont(tahomaPx(11));
    buildControls();
}

TForm6::~TForm6() = default;

void TForm6::buildControls()
{
    using namespace controls;

    // The header band carries the window's caption, as in the test window.
    Image1 = modeBackground(this, windowTitle());
    Image2 = closeButton(this);
    // Image2Click calls reject, so the close button ends the dialog the way Esc does.
    connect(Image2, &QAbstractButton::clicked, this, &TForm6::Image2Click);
    MainTitle = label(this, QStringLiteral("MainTitle"), {16, 11, 200, 22}, QStringLiteral("Wyniki i postępy"),
                      tahomaPx(16, true), kHeaderText);

    // Every caption above a table, chart or list is a bold label in the caption colour; only the
    // name, place and text differ.
    auto caption = [this](const char* name, const QRect& place, const QString& text) {
        return label(this, QString::fromLatin1(name), place, text, tahomaPx(11, true), kCaptionText);
    };

    // Left column: the tests, then the questions answered wrong most often.
    Label1 = caption("Label1", {16, 54, 380, 18}, QStringLiteral("Zapisane testy, od najnowszego:"));
    // Parented to the dialog, so the dialog owns it; showOverview fills its rows with setTests,
    // and chosenTest and TestGridActivate read tests back by row.
    m_tests = new TestTableModel(this);
    TestGrid = new QTableView(this);
    TestGrid->setObjectName(QStringLiteral("TestGrid"));
    TestGrid->setGeometry(16, 74, 380, 248);
    TestGrid->setModel(m_tests);
    TestGrid->setAccessibleName(QStringLiteral("Zapisane testy"));
    TestGrid->setAccessibleDescription(QStringLiteral("Enter albo dwukrotne kliknięcie otwiera przegląd testu"));
    // One whole row at a time and no editing: the table only chooses the test that the buttons and
    // Enter act on.
    TestGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    TestGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TestGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control; the arrows move inside it.
    TestGrid->setTabKeyNavigation(false);
    TestGrid->setWordWrap(false);
    TestGrid->setAlternatingRowColors(true);
    TestGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With horizontal scrolling off and the last column stretched, a scrollbar that came and went
    // would resize that column; keeping it always on keeps the widths steady.
    TestGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackground(TestGrid, Qt::white);
    QPalette grid = TestGrid->palette();
    grid.setColor(QPalette::AlternateBase, QColor(0xF1, 0xF5, 0xF9));
    grid.setColor(QPalette::Text, QColor(0x1D, 0x2A, 0x38));
    TestGrid->setPalette(grid);
    // Fixed rows and columns: nothing is measured per row, so ten thousand tests
    // cost no more to open than ten.
    QHeaderView* rows = TestGrid->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(20);
    QHeaderView* columns = TestGrid->horizontalHeader();
    columns->setFont(tahomaPx(11, true));
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setHighlightSections(false);
    // 124 + 108 + 46 = 278 of the table's 380 pixels; the stretched last column gets what is left
    // after the scrollbar and the frame.
    columns->resizeSection(TestTableModel::Started, 124);
    columns->resizeSection(TestTableModel::Outcome, 108);
    columns->resizeSection(TestTableModel::Errors, 46);
    columns->setStretchLastSection(true);

    // Double-click or Enter on a row opens that test's review, as does the button.
    // Not the view's "activated": some styles activate on a single click, and the
    // view passes Enter on to the window, whose default button would act on it again.
    connect(TestGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { TestGridActivate(index.row()); });
    // eventFilter catches Return and Enter here before the view handles them.
    TestGrid->installEventFilter(this);
    // The view creates its selection model in setModel, so this connection must come after
    // setModel; made earlier, it would reach a model the view no longer uses.
    connect(TestGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm6::TestGridSelectionChange);

    TestsLegend =
        label(this, QStringLiteral("TestsLegend"), {16, 324, 380, 16}, kTestsLegendText, tahomaPx(10), kCaptionText);
    // Filled by showOverview with the count of tests and their outcomes, or with the unavailable
    // text.
    Summary = label(this, QStringLiteral("Summary"), {16, 341, 380, 16}, QString(), tahomaPx(11), kCaptionText);
    Summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The test chosen in the table: its review on screen, on paper or as a PDF.
    BPrzejrzyj = button(this, QStringLiteral("BPrzejrzyj"), {16, 360, 124, 22}, kOpenTestButtonText, tahomaPx(11));
    BPrzejrzyj->setAccessibleDescription(
        QStringLiteral("Pytania testu zaznaczonego w tabeli z udzielonymi i poprawnymi odpowiedziami"));
    connect(BPrzejrzyj, &QAbstractButton::clicked, this, &TForm6::BPrzejrzyjClick);
    BDrukujTest = button(this, QStringLiteral("BDrukujTest"), {146, 360, 110, 22}, kPrintButtonText, tahomaPx(11));
    BDrukujTest->setAccessibleDescription(QStringLiteral("Drukuje przegląd testu zaznaczonego w tabeli"));
    connect(BDrukujTest, &QAbstractButton::clicked, this, &TForm6::BDrukujTestClick);
    BZapiszTest = button(this, QStringLiteral("BZapiszTest"), {262, 360, 134, 22}, kSavePdfButtonText, tahomaPx(11));
    BZapiszTest->setAccessibleDescription(QStringLiteral("Zapisuje przegląd testu zaznaczonego w tabeli w pliku PDF"));
    connect(BZapiszTest, &QAbstractButton::clicked, this, &TForm6::BZapiszTestClick);

    Label4 = caption("Label4", {16, 386, 380, 18}, QStringLiteral("Najczęściej mylone pytania:"));
    WrongPanel = new QWidget(this);
    WrongPanel->setObjectName(QStringLiteral("WrongPanel"));
    WrongPanel->setGeometry(16, 406, 380, 178);
    setBackground(WrongPanel, Qt::white);
    // One line per slot of Wrong, 17 pixels apart from y = 4: the third line (i = 2) sits at y =
    // 38. The lambda keeps only the index i, and WrongClick turns it into a question number.
    for (int i = 0; i < static_cast<int>(Wrong.size()); ++i) {
        QPushButton* line = questionLine(WrongPanel, QStringLiteral("Wrong%1").arg(i + 1), {4, 4 + i * 17, 372, 17});
        connect(line, &QAbstractButton::clicked, this, [this, i] { WrongClick(i); });
        Wrong[static_cast<size_t>(i)] = line;
    }
    // Covers the card where the lines would be; showOverview shows it only when no line is shown.
    NoWrong = label(WrongPanel, QStringLiteral("NoWrong"), {8, 4, 364, 170}, kNoWrongAnswersText, tahomaPx(11),
                    QColor(0x5A, 0x64, 0x70));
    NoWrong->setAlignment(Qt::AlignCenter);
    NoWrong->setWordWrap(true);

    // Right column: the two charts, then the review and the clearing.
    Label2 = caption("Label2", {408, 54, 371, 18}, QStringLiteral("Błędy w kolejnych testach:"));
    ErrorChart = new ErrorsChart(QStringLiteral("ErrorChart"), this);
    ErrorChart->setGeometry(408, 74, 371, 186);
    ErrorChart->setAccessibleName(QStringLiteral("Wykres błędów w kolejnych testach"));
    Label3 = caption("Label3", {408, 270, 371, 18}, QStringLiteral("Błędne odpowiedzi w testach według grup:"));
    GroupChart = new GroupRatesChart(QStringLiteral("GroupChart"), this);
    GroupChart->setGeometry(408, 290, 371, 160);
    GroupChart->setAccessibleName(QStringLiteral("Wykres błędnych odpowiedzi według grup"));

    // showOverview enables BPowtorka and BWyczysc only while the history is available.
    BPowtorka = button(this, QStringLiteral("BPowtorka"), {408, 466, 182, 32}, kReviewButtonText, tahomaPx(11, true));
    BPowtorka->setAccessibleDescription(
        QStringLiteral("Tryb nauki tylko z pytaniami, na które udzielono błędnej odpowiedzi"));
    connect(BPowtorka, &QAbstractButton::clicked, this, &TForm6::BPowtorkaClick);
    BWyczysc = button(this, QStringLiteral("BWyczysc"), {597, 466, 182, 32}, kClearHistoryButtonText, tahomaPx(11));
    connect(BWyczysc, &QAbstractButton::clicked, this, &TForm6::BWyczyscClick);
    ReviewInfo = label(this, QStringLiteral("ReviewInfo"), {408, 506, 371, 18}, QString(), tahomaPx(11), kCaptionText);
    // Word-wrapped because showOverview can add a second line with the count of questions that
    // have an answer history.
    VersionNote = label(this, QStringLiteral("VersionNote"), {408, 528, 371, 56}, QString(), tahomaPx(11), kNoteText);
    VersionNote->setWordWrap(true);
    VersionNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Third column: the learning plan.
    const int x = 791;
    const int w = 378;
    Label5 = caption("Label5", {x, 54, w, 18}, QStringLiteral("Gotowość do egzaminu:"));
    PassChance = label(this, QStringLiteral("PassChance"), {x, 72, w, 30}, QString(), tahomaPx(11, true), Qt::white);
    PassChance->setWordWrap(true);
    PassChance->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ChanceHistory = new ChanceChart(QStringLiteral("ChanceHistory"), this);
    ChanceHistory->setGeometry(x, 104, w, 100);
    ChanceHistory->setAccessibleName(QStringLiteral("Wykres szansy zdania"));
    Mastery = label(this, QStringLiteral("Mastery"), {x, 208, w, 16}, QString(), tahomaPx(10), kCaptionText);
    Label6 = caption("Label6", {x, 228, w, 18}, QStringLiteral("Szansa zdania w grupach:"));
    GroupChances =
        label(this, QStringLiteral("GroupChances"), {x, 246, w - 6, 90}, QString(), tahomaPx(10), kCaptionText);
    GroupChances->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GroupChances->setTextFormat(Qt::RichText);
    // The caption is w - 172 = 206 pixels wide, leaving room on its right for the print button (62
    // pixels at x + w - 168) and the PDF button (102 pixels ending at the column's edge).
    Label7 = caption("Label7", {x, 338, w - 172, 18}, QStringLiteral("Najwięcej zyskasz, ucząc się pytań:"));
    // The list on paper: the questions with their right answers and remarks.
    BDrukuj = button(this, QStringLiteral("BDrukuj"), {x + w - 168, 337, 62, 19}, kPrintButtonText, tahomaPx(10));
    BDrukuj->setAccessibleDescription(QStringLiteral("Drukuje pytania do nauki z poprawnymi odpowiedziami i uwagami"));
    connect(BDrukuj, &QAbstractButton::clicked, this, &TForm6::BDrukujClick);
    BZapiszPdf =
        button(this, QStringLiteral("BZapiszPdf"), {x + w - 102, 337, 102, 19}, kSavePdfButtonText, tahomaPx(10));
    BZapiszPdf->setAccessibleDescription(
        QStringLiteral("Zapisuje pytania do nauki z poprawnymi odpowiedziami i uwagami w pliku PDF"));
    connect(BZapiszPdf, &QAbstractButton::clicked, this, &TForm6::BZapiszPdfClick);
    StudyPanel = new QWidget(this);
    StudyPanel->setObjectName(QStringLiteral("StudyPanel"));
    StudyPanel->setGeometry(x, 356, w, 158);
    setBackground(StudyPanel, Qt::white);
    for (int i = 0; i < static_cast<int>(Study.size()); ++i) {
        // Study lines are 15 pixels apart, against 17 in the most-often-wrong list; StudyClick
        // maps the captured index through m_studyQuestions.
        QPushButton* line = questionLine(StudyPanel, QStringLiteral("Study%1").arg(i + 1), {4, 4 + i * 15, w - 8, 15});
        connect(line, &QAbstractButton::clicked, this, [this, i] { StudyClick(i); });
        Study[static_cast<size_t>(i)] = line;
    }
    // Its text is set by showOutlook, which shows it only when there are no questions to study.
    NoStudy = label(StudyPanel, QStringLiteral("NoStudy"), {8, 4, w - 16, 150}, QString(), tahomaPx(11),
                    QColor(0x5A, 0x64, 0x70));
    NoStudy->setAlignment(Qt::AlignCenter);
    NoStudy->setWordWrap(true);

    // The plan's settings, two to a row; each is kept as soon as it changes.
    const auto setting = [this](const char* name, const QRect& place, const QString& text) {
        QLabel* l = label(this, QString::fromLatin1(name), place, text, tahomaPx(11), kCaptionText);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // The range is set before the connection, so the value it adjusts triggers no save. Without
    // keyboard tracking, valueChanged waits for Enter, the arrows or leaving the field, so a
    // half-typed number is never saved. Every change goes to StudySettingsChange.
    const auto spin = [this](const char* name, const QRect& place, const QString& accessible, int low, int high) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(place);
        box->setRange(low, high);
        box->setAccessibleName(accessible);
        box->setKeyboardTracking(false);
        connect(box, &QSpinBox::valueChanged, this, &TForm6::StudySettingsChange);
        return box;
    };
    Label8 = setting("Label8", {x, 520, 128, 24}, QStringLiteral("Cel przypomnienia:"));
    TargetPercent = spin("TargetPercent", {x + 132, 520, 56, 24}, QStringLiteral("Cel przypomnienia"),
                         kLowestTargetPercent, kHighestTargetPercent);
    TargetPercent->setSuffix(QStringLiteral("%"));
    TargetPercent->setAccessibleDescription(
        QStringLiteral("Pytanie wraca do powtórki, gdy przewidywane przypomnienie spadnie poniżej tej wartości"));
    Label9 = setting("Label9", {x + 192, 520, 130, 24}, QStringLiteral("Nowych pytań dziennie:"));
    NewPerDay = spin("NewPerDay", {x + 326, 520, 52, 24}, QStringLiteral("Nowych pytań dziennie"), 0, kMostNewPerDay);
    Label10 = setting("Label10", {x, 550, 128, 24}, QStringLiteral("Data egzaminu:"));
    // ExamDate is set up like the spin boxes, but its lowest date means no exam at all;
    // showOutlook sets that lowest date, and studySettings reads it back as none.
    ExamDate = new QDateEdit(this);
    ExamDate->setObjectName(QStringLiteral("ExamDate"));
    ExamDate->setGeometry(x + 132, 550, 96, 24);
    ExamDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ExamDate->setCalendarPopup(true);
    // Qt shows this text in place of the date whenever the date equals the minimum, which is how
    // "no exam" appears.
    ExamDate->setSpecialValueText(QStringLiteral("brak"));
    ExamDate->setAccessibleName(QStringLiteral("Data egzaminu"));
    ExamDate->setAccessibleDescription(QStringLiteral("Najniższa data oznacza brak wyznaczonego egzaminu"));
    ExamDate->setKeyboardTracking(false);
    // StudySettingsChange ignores any change made while showOutlook is filling the fields, because
    // m_showingSettings is then set.
    connect(ExamDate, &QDateEdit::dateChanged, this, &TForm6::StudySettingsChange);
    Label11 = setting("Label11", {x + 230, 550, 92, 24}, QStringLiteral("Minut dziennie:"));
    MinutesPerDay =
        spin("MinutesPerDay", {x + 326, 550, 52, 24}, QStringLiteral("Minut dziennie"), 0, kMostMinutesPerDay);

    // Keyboard order runs down the left column, then the middle one, then the plan column, and
    // ends at the close button; hidden list lines cannot take focus, so Tab skips them.
    setTabOrder(TestGrid, BPrzejrzyj);
    setTabOrder(BPrzejrzyj, BDrukujTest);
    setTabOrder(BDrukujTest, BZapiszTest);
    setTabOrder(BZapiszTest, Wrong.front());
    for (size_t i = 1; i < Wrong.size(); ++i)
        setTabOrder(Wrong[i - 1], Wrong[i]);
    setTabOrder(Wrong.back(), ErrorChart);
    setTabOrder(ErrorChart, GroupChart);
    setTabOrder(GroupChart, BPowtorka);
    setTabOrder(BPowtorka, BWyczysc);
    setTabOrder(BWyczysc, ChanceHistory);
    setTabOrder(ChanceHistory, BDrukuj);
    setTabOrder(BDrukuj, BZapiszPdf);
    setTabOrder(BZapiszPdf, Study.front());
    for (size_t i = 1; i < Study.size(); ++i)
        setTabOrder(Study[i - 1], Study[i]);
    setTabOrder(Study.back(), TargetPercent);
    setTabOrder(TargetPercent, NewPerDay);
    setTabOrder(NewPerDay, ExamDate);
    setTabOrder(ExamDate, MinutesPerDay);
    setTabOrder(MinutesPerDay, Image2);
    // The table has the first focus, so the arrows and Enter work as soon as the window opens.
    TestGrid->setFocus();
}

// The overview comes by value, so its tests and chart points can be moved rather than copied.
void TForm6::showOverview(ResultsOverview overview, int databaseVersion, bool available)
{
    Summary->setText(available ? testsSummaryText(overview.tests) : kHistoryUnavailableText);
    // The table model takes the tests along with the database version in use.
    m_tests->setTests(std::move(overview.tests), databaseVersion);
    // The newest test is the one chosen, so the buttons under the table act on it.
    if (m_tests->rowCount() > 0)
        TestGrid->selectRow(0);
    // Called directly because selectRow may not emit currentRowChanged, for example on an empty
    // table or a row that is already current; this call still disables the buttons and clears the
    // ringed dot.
    TestGridSelectionChange();

    // The description is built before the next line moves the points out of the overview.
    ErrorChart->setAccessibleDescription(errorsChartText(overview.errorsOverTime));
    ErrorChart->setPoints(std::move(overview.errorsOverTime));
    GroupChart->setRates(overview.groupErrorRates);
    GroupChart->setAccessibleDescription(groupRatesText(overview.groupErrorRates));

    const size_t shown = std::min(overview.mostOftenWrong.size(), Wrong.size());
    for (size_t i = 0; i < Wrong.size(); ++i) {
        QPushButton* line = Wrong[i];
        if (i < shown) {
            const QuestionTally& tally = overview.mostOftenWrong[i];
            // The count, then as much of the question as the line holds; the whole
            // question in the tooltip and for screen readers.
            const QString question = m_session.questionText(tally.question);
            const QString whole = mostOftenWrongText(tally) + QStringLiteral(" – ") + question;
            // The room is the line's width less 12 pixels of margin, which covers the style
            // sheet's 4-pixel left padding; whatever does not fit ends in an ellipsis.
            const int room = line->width() - 12;
            line->setText(line->fontMetrics().elidedText(whole, Qt::ElideRight, room));
            line->setToolTip(question);
            line->setAccessibleName(line->text());
            line->setAccessibleDescription(question + QStringLiteral(". Otwiera pytanie w trybie nauki"));
            // Only entries below shown are written; older entries beyond it remain but are never
            // read, because WrongClick checks m_wrongCount.
            m_wrongQuestions[i] = tally.question;
        }
        line->setVisible(i < shown);
    }
    m_wrongCount = shown;
    NoWrong->setVisible(shown == 0);

    // showOutlook overwrites this with the count of its own mistakes list when it runs after this
    // call.
    ReviewInfo->setText(QStringLiteral("Pytań do powtórki: ") + QString::number(overview.reviewQuestions.size()));
    QString note = QStringLiteral("Wykresy, najczęściej mylone pytania i powtórka obejmują wyniki obecnej "
                                  "bazy pytań (wersja %1). Testy z wcześniejszych baz są w tabeli wyszarzone.")
                       .arg(databaseVersion);
    // Questions unchanged by a database update keep their answers under a new number.
    if (overview.questionCount > 0)
        note += QStringLiteral("\nPytania z historią odpowiedzi: %1 z %2")
                    .arg(overview.questionsWithHistory)
                    .arg(overview.questionCount);
    VersionNote->setText(note);
    // When the history is unavailable, the review and the clearing are disabled and the count of
    // questions to review is hidden.
    BPowtorka->setEnabled(available);
    BWyczysc->setEnabled(available);
    ReviewInfo->setVisible(available);
}

void TForm6::showOutlook(const LearningOutlook& outlook, const StudySettings& settings)
{
    PassChance->setText(passChanceLine(outlook));
    PassChance->setAccessibleName(PassChance->text());
    ChanceHistory->setPoints(outlook.chanceOverTime);
    ChanceHistory->setAccessibleDescription(chanceOverTimeDescription(outlook.chanceOverTime));
    Mastery->setText(masteryText(outlook));
    // A small table: the group, the chance of no error in it, the errors to expect
    // and the answers it rests on; its words in full for screen readers.
    QStringList lines;
    // Rich text, which GroupChances was set to take in buildControls; the lines list carries the
    // same content as plain text for screen readers.
    QString table = QStringLiteral("<table cellspacing=0 cellpadding=1 width=100%><tr><th align=left>Grupa</th>"
                                   "<th align=right>bez błędu</th><th align=right>błędów średnio</th>"
                                   "<th align=right>odpowiedzi</th></tr>");
    for (int g = 0; g < kGroupCount; ++g) {
        lines.append(groupChanceText(outlook, g));
        // One cell means the group has no figures: for cells {"A"} the row becomes A followed by
        // kTooFewAnswers spanning the three number columns.
        QStringList cells = groupChanceCells(outlook, g);
        // The group name is HTML-escaped before it goes into the markup.
        table += QStringLiteral("<tr><td>") + cells[0].toHtmlEscaped() + QStringLiteral("</td>");
        if (cells.size() == 1) {
            table += QStringLiteral("<td colspan=3 align=right>") + kTooFewAnswers + QStringLiteral("</td></tr>");
            continue;
        }
        for (qsizetype c = 1; c < cells.size(); ++c)
            table += QStringLiteral("<td align=right>") + cells[c] + QStringLiteral("</td>");
        table += QStringLiteral("</tr>");
    }
    GroupChances->setText(table + QStringLiteral("</table>"));
    GroupChances->setAccessibleName(Label6->text());
    GroupChances->setAccessibleDescription(lines.join(QLatin1Char('\n')));

    // Rebuilt on every call, so its size always equals the number of visible study lines, which
    // StudyClick and both document buttons rely on.
    m_studyQuestions.clear();
    for (size_t i = 0; i < Study.size(); ++i) {
        QPushButton* line = Study[i];
        const bool shown = i < outlook.toStudy.size();
        if (shown) {
            line->setText(studyLineText(outlook.toStudy[i]));
            line->setAccessibleName(line->text());
            m_studyQuestions.push_back(outlook.toStudy[i].question);
        }
        line->setVisible(shown);
    }
    NoStudy->setText(QStringLiteral("Lista pojawi się, gdy w każdej grupie będzie tyle pytań z odpowiedziami, "
                                    "ile losuje test: ")
                     + kTooFewAnswers + QLatin1Char('.'));
    NoStudy->setVisible(m_studyQuestions.empty());
    // With nothing to study, the print and PDF buttons are disabled, so the session is never asked
    // for an empty document.
    BZapiszPdf->setEnabled(!m_studyQuestions.empty());
    BDrukuj->setEnabled(!m_studyQuestions.empty());
    ReviewInfo->setText(QStringLiteral("Pytań do powtórki: ") + QString::number(outlook.mistakes.size()));

    // Set while the fields are filled: each setValue and setDate below fires its change signal,
    // and without the guard each would save the settings back.
    m_showingSettings = true;
    TargetPercent->setValue(settings.targetPercent);
    NewPerDay->setValue(settings.newPerDay);
    // The lowest date the field offers stands for no exam ("brak"): yesterday, so
    // that today and every later day can be picked.
    const QDate none = outlook.today.addDays(-1);
    // For an exam date on or after yesterday the minimum is yesterday; an older saved date becomes
    // the minimum itself, so setDate is not clamped to a later day.
    ExamDate->setMinimumDate(std::min(none, settings.examDate.isValid() ? settings.examDate : none));
    // No exam date means the minimum, which the field shows as its special text.
    ExamDate->setDate(settings.examDate.isValid() ? settings.examDate : ExamDate->minimumDate());
    MinutesPerDay->setValue(settings.minutesPerDay);
    m_showingSettings = false;
}

// The reverse of showOutlook's mapping: the spin values are read as they are, and a date equal to
// the minimum leaves examDate at its default.
StudySettings TForm6::studySettings() const
{
    StudySettings settings;
    settings.targetPercent = TargetPercent->value();
    settings.newPerDay = NewPerDay->value();
    if (ExamDate->date() != ExamDate->minimumDate())
        settings.examDate = ExamDate->date();
    settings.minutesPerDay = MinutesPerDay->value();
    return settings;
}

void TForm6::StudySettingsChange()
{
    // Saves only changes made by the user; the session keeps the settings and the window shows
    // their new outlook.
    if (!m_showingSettings)
        m_session.saveStudySettings(studySettings());
}

void TForm6::BZapiszPdfClick()
{
    m_session.saveStudyPdf(m_studyQuestions);
}

void TForm6::BDrukujClick()
{
    m_session.printStudy(m_studyQuestions);
}

const TestEntry* TForm6::chosenTest() const
{
    const QModelIndex current = TestGrid->currentIndex();
    // No current index, as before the first test, gives nullptr, and every caller checks for that.
    return current.isValid() ? m_tests->test(current.row()) : nullptr;
}

void TForm6::TestGridSelectionChange()
{
    const TestEntry* test = chosenTest();
    for (QPushButton* b : {BPrzejrzyj, BDrukujTest, BZapiszTest})
        b->setEnabled(test != nullptr);
    // The chosen test's start time identifies which dot the errors chart rings; with no test, no
    // dot is ringed.
    ErrorChart->setHighlighted(test ? std::optional<QDateTime>(test->started) : std::nullopt);
}

bool TForm6::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TestGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter open the review. Returning true consumes
        // the key, so the dialog never passes it to its default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With no current index the row is -1, and TestGridActivate opens nothing unless the
            // model gives a test for that row.
            TestGridActivate(TestGrid->currentIndex().row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm6::TestGridActivate(int row)
{
    if (const TestEntry* test = m_tests->test(row))
        m_session.openPastTest(*test);
}

void TForm6::BPrzejrzyjClick()
{
    if (const TestEntry* test = chosenTest())
        m_session.openPastTest(*test);
}

void TForm6::BDrukujTestClick()
{
    if (const TestEntry* test = chosenTest())
        m_session.printTest(*test);
}

void TForm6::BZapiszTestClick()
{
    if (const TestEntry* test = chosenTest())
        m_session.saveTestPdf(*test);
}

void TForm6::StudyClick(int line)
{
    // Lines beyond the current study list are ignored, so a stale index opens nothing.
    if (line >= 0 && static_cast<size_t>(line) < m_studyQuestions.size())
        m_session.openQuestion(m_studyQuestions[static_cast<size_t>(line)]);
}

void TForm6::BPowtorkaClick()
{
    m_session.review();
}

void TForm6::BWyczyscClick()
{
    m_session.clearHistory();
}

void TForm6::Image2Click()
{
    // The dialog ends with the Rejected result, as with Esc; nothing is asked first.
    QDialog::reject();
}

void TForm6::WrongClick(int line)
{
    // m_wrongCount, not the array's size, limits which indices are valid, because entries beyond
    // it can hold questions from an earlier overview.
    if (line >= 0 && static_cast<size_t>(line) < m_wrongCount)
        m_session.openQuestion(m_wrongQuestions[static_cast<size_t>(line)]);
}

}  // namespace qm
