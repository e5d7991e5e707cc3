/*
 * Builds the editor's main window and keeps its widgets in step with the EditorController. Menu
 * actions, typing, answer boxes, list selection, drops and finding activation all call into the
 * controller. The controller's structureChanged, selectionChanged, questionChanged, checkFinished
 * and reportsChanged signals drive rebuildList and the refresh methods, which read the state back
 * from the controller. m_refreshing is set while the window writes into its own widgets, so the
 * change signals those writes raise are not sent back as edits. The text fields give their undo
 * and redo keys to the Edit menu, so the controller's history handles them.
 */
#include "tools/editor/EditorWindow.h"

#include "base/PolishText.h"

#include "widgets/Controls.h"
#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"
#include "widgets/QuestionView.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::editor {

namespace {

// Item data role holding a list row's running question number. Group rows store 0, and every
// handler that reads this role treats a number of 0 or less as not a question.
constexpr int kNumberRole = Qt::UserRole;
// Roles on finding rows: the question number, and the Field as an int only when the finding names
// one. The question role may share kNumberRole's value because it is read from a different widget.
constexpr int kFindingQuestionRole = Qt::UserRole;
constexpr int kFindingFieldRole = Qt::UserRole + 1;

// Returns the label shown beside each field, also used as its accessible name. The empty return
// after the switch is reached only for a value outside the listed Field cases.
QString fieldName(Field field)
{
    switch (field) {
    case Field::Question: return QStringLiteral("Pytanie");
    case Field::AnswerA: return QStringLiteral("Odpowiedź A");
    case Field::AnswerB: return QStringLiteral("Odpowiedź B");
    case Field::AnswerC: return QStringLiteral("Odpowiedź C");
    case Field::Picture: return QStringLiteral("Obrazek");
    case Field::Key: return QStringLiteral("Poprawne odpowiedzi");
    case Field::Remark: return QStringLiteral("Uwagi");
    }
    return QString();
}

// Adds the action and gives it a shortcut only when keys is not empty. It runs slot on triggered
// with target as the connection's context, so the connection ends when target is destroyed.
QAction* menuItem(QMenu* menu, const QString& text, const QKeySequence& keys, QObject* target,
                  const std::function<void()>& slot)
{
    QAction* action = menu->addAction(text);
    if (!keys.isEmpty())
        action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, target, slot);
    return action;
}

// A text box whose accessible name is the words of the label beside it.
template <typename Widget>
Widget* named(Widget* widget, const QString& name)
{
    // The object name gets the same words, so the widget can also be found by that name through
    // findChild.
    widget->setAccessibleName(name);
    widget->setObjectName(name);
    return widget;
}

}  // namespace

// Builds the menus, the three-pane splitter and the signal wiring, then fills everything once from
// the controller. The event filters are installed only after buildFields has created the fields
// they watch.
EditorWindow::EditorWindow(EditorController& controller, FilePrompts& files, Dialogs& dialogs)
    : m_controller(controller)
    , m_files(files)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("EditorWindow"));
    // Drops are enabled for the whole window; dragEnterEvent narrows them to URL drops while a
    // question is selected.
    setAcceptDrops(true);
    buildMenus();

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_search = named(new QLineEdit, QStringLiteral("Szukaj"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj"));
    m_search->setClearButtonEnabled(true);
    m_onlyReported = new QCheckBox(QStringLiteral("Tylko zgłoszone"));
    m_list = named(new QTreeWidget, QStringLiteral("Pytania"));
    m_list->setHeaderHidden(true);
    m_list->setUniformRowHeights(true);
    auto* findingsTitle = new QLabel(QStringLiteral("Sprawdzenie"));
    m_findings = named(new QListWidget, QStringLiteral("Sprawdzenie"));
    m_findings->setWordWrap(true);
    findingsTitle->setBuddy(m_findings);
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(m_onlyReported);
    // Stretch 3 against 1: the question list gets three quarters of the left column's spare height
    // and the findings get one quarter.
    leftLayout->addWidget(m_list, 3);
    leftLayout->addWidget(findingsTitle);
    leftLayout->addWidget(m_findings, 1);

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(buildFields());
    splitter->addWidget(buildPreview());
    // Stretch factors 2, 3 and 4 share extra width between the list, the fields and the preview.
    // setSizes sets the starting widths, with the preview widest so its fixed 795-pixel page fits.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setStretchFactor(2, 4);
    splitter->setSizes({300, 420, 820});
    setCentralWidget(splitter);
    // Calling statusBar() creates the status bar now, so it exists before the first check message.
    statusBar();

    // Both the text and the filter box re-run the same filter over the existing rows; neither
    // rebuilds the tree.
    connect(m_search, &QLineEdit::textChanged, this, &EditorWindow::applySearch);
    connect(m_onlyReported, &QCheckBox::toggled, this, &EditorWindow::applySearch);
    // Selecting a row selects its question in the controller. This is skipped while the window
    // moves the selection itself (m_refreshing) and for group rows, whose number is 0.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_refreshing && item && item->data(0, kNumberRole).toInt() > 0)
            m_controller.selectNumber(item->data(0, kNumberRole).toInt());
    });
    // Activating a finding selects its question and moves focus to the field it names. Without a
    // field, focus goes to the question text, and a Key finding focuses the A box. Rows with no
    // question number are ignored.
    connect(m_findings, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int number = item->data(kFindingQuestionRole).toInt();
        if (number <= 0)
            return;
        m_controller.selectNumber(number);
        const QVariant field = item->data(kFindingFieldRole);
        QWidget* target = m_question;
        if (field.isValid()) {
            switch (Field(field.toInt())) {
            case Field::Question: target = m_question; break;
            case Field::AnswerA: target = m_answers[0]; break;
            case Field::AnswerB: target = m_answers[1]; break;
            case Field::AnswerC: target = m_answers[2]; break;
            case Field::Picture: target = m_picture; break;
            case Field::Key: target = m_correct[0]; break;
            case Field::Remark: target = m_remark; break;
            }
        }
        target->setFocus();
    });
    // A single click also activates a finding, by forwarding itemClicked into the list's own
    // itemActivated signal.
    connect(m_findings, &QListWidget::itemClicked, m_findings, &QListWidget::itemActivated);

    connect(&m_controller, &EditorController::structureChanged, this, &EditorWindow::rebuildList);
    // On a new selection the fields and reports are refilled, then the tree's current row is moved
    // to the row with the same number. m_refreshing keeps that move from calling selectNumber
    // back, and the search stops at the first match.
    connect(&m_controller, &EditorController::selectionChanged, this, [this] {
        refreshFields();
        refreshReports();
        if (const auto place = m_controller.current()) {
            const int number = m_controller.database().numberOf(*place);
            for (QTreeWidgetItemIterator it(m_list); *it; ++it)
                if ((*it)->data(0, kNumberRole).toInt() == number) {
                    m_refreshing = true;
                    m_list->setCurrentItem(*it);
                    m_refreshing = false;
                    break;
                }
        }
    });
    // An edit to the current question refreshes the fields and the title (for the modified mark).
    // It relabels only the current row in place instead of rebuilding the tree.
    connect(&m_controller, &EditorController::questionChanged, this, [this] {
        refreshFields();
        refreshTitle();
        if (const auto place = m_controller.current())
            if (QTreeWidgetItem* item = m_list->currentItem())
                item->setText(0,
                              itemText(m_controller.database().numberOf(*place), m_controller.database().at(*place)));
    });
    connect(&m_controller, &EditorController::checkFinished, this, &EditorWindow::refreshFindings);
    // Reports change both the warning icons in the tree and the current question's report list, so
    // both are rebuilt.
    connect(&m_controller, &EditorController::reportsChanged, this, [this] {
        rebuildList();
        refreshReports();
    });

    // The fields' own undo would take Ctrl+Z for their last typing only, and behind
    // the history's back: the keys go to the editor's undo, which covers every edit.
    for (QWidget* field : std::initializer_list<QWidget*> {m_question, m_answers[0], m_answers[1], m_answers[2],
                                                           m_picture, m_remark, m_search})
        field->installEventFilter(this);
    // The two plain-text fields also drop their own undo stacks. The line edits keep theirs, but
    // the filter still takes the keys away from them.
    m_question->setUndoRedoEnabled(false);
    m_remark->setUndoRedoEnabled(false);

    // First fill from the controller's state, since none of the connected signals has fired yet.
    rebuildList();
    refreshFields();
    refreshTitle();
    resize(1540, 860);
}

// Only ShortcutOverride is intercepted, and only for the platform's undo and redo sequences; every
// other event goes on to the base filter.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            return true;  // left unaccepted, so the window's shortcut takes the key
    }
    return QMainWindow::eventFilter(watched, event);
}

EditorWindow::~EditorWindow() = default;

// Fills the File, Edit and Reports menus. Each item only forwards to the controller, except Quit,
// which goes through close() and so through closeEvent's mayClose check.
void EditorWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Plik"));
    menuItem(file, QStringLiteral("&Otwórz…"), QKeySequence::Open, this, [this] { m_controller.openWithPrompt(); });
    menuItem(file, QStringLiteral("&Zapisz"), QKeySequence::Save, this, [this] { m_controller.save(); });
    menuItem(file, QStringLiteral("Zapisz &jako…"), QKeySequence::SaveAs, this, [this] { m_controller.saveAs(); });
    file->addSeparator();
    // exportSource's bool picks the encoding: true writes UTF-8 and false writes Windows-1250, as
    // the two labels state.
    menuItem(file, QStringLiteral("Zapisz źródło INI (UTF-8)…"), QKeySequence(), this,
             [this] { m_controller.exportSource(true); });
    menuItem(file, QStringLiteral("Zapisz źródło INI (Windows-1250)…"), QKeySequence(), this,
             [this] { m_controller.exportSource(false); });
    file->addSeparator();
    menuItem(file, QStringLiteral("&Eksport do CSV…"), QKeySequence(), this, [this] { m_controller.exportCsv(); });
    // importCsv's bool is the replace flag: false merges into the current database, and true
    // replaces the whole database.
    menuItem(file, QStringLiteral("&Import z CSV…"), QKeySequence(), this, [this] { m_controller.importCsv(false); });
    menuItem(file, QStringLiteral("Import z CSV, zastępując całą bazę…"), QKeySequence(), this,
             [this] { m_controller.importCsv(true); });
    file->addSeparator();
    menuItem(file, QStringLiteral("Za&kończ"), QKeySequence::Quit, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edycja"));
    menuItem(edit, QStringLiteral("&Cofnij"), QKeySequence::Undo, this, [this] { m_controller.undo(); });
    menuItem(edit, QStringLiteral("&Ponów"), QKeySequence::Redo, this, [this] { m_controller.redo(); });
    edit->addSeparator();
    // A new question goes into the current question's group, for example group 3 gives
    // addQuestion(3). With no selection, or a selection outside groups (group 0), it goes into
    // group 1. Focus then moves to the question text for typing.
    menuItem(edit, QStringLiteral("&Dodaj pytanie"), QKeySequence(Qt::CTRL | Qt::Key_N), this, [this] {
        const auto place = m_controller.current();
        m_controller.addQuestion(place && place->group > 0 ? place->group : 1);
        m_question->setFocus();
    });
    menuItem(edit, QStringLiteral("&Usuń pytanie"), QKeySequence(Qt::CTRL | Qt::Key_Delete), this,
             [this] { m_controller.removeQuestion(); });
    // Moves the current question one place up (-1) or down (+1) through the controller.
    menuItem(edit, QStringLiteral("Przesuń w&yżej"), QKeySequence(Qt::ALT | Qt::Key_Up), this,
             [this] { m_controller.moveBy(-1); });
    menuItem(edit, QStringLiteral("Przesuń &niżej"), QKeySequence(Qt::ALT | Qt::Key_Down), this,
             [this] { m_controller.moveBy(1); });

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Zgłoszenia"));
    menuItem(reports, QStringLiteral("&Pobierz zgłoszenia"), QKeySequence(Qt::Key_F5), this,
             [this] { m_controller.fetchReports(); });
    menuItem(reports, QStringLiteral("&Ustawienia serwera…"), QKeySequence(), this, [this] { editServerSettings(); });
}

// Builds the form for the selected question. Text fields send each change, passed through
// cleanedValue, to the controller's setField, and answer boxes send theirs to setAnswerBox. Every
// handler does nothing while m_refreshing is set.
QWidget* EditorWindow::buildFields()
{
    auto* box = new QWidget;
    auto* form = new QFormLayout(box);
    m_number = new QLabel;
    m_number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(m_number);

    // The generic lambda picks the signal by widget type at compile time. QPlainTextEdit offers
    // textChanged, which also fires for programmatic changes, hence the m_refreshing check.
    // QLineEdit uses textEdited, which fires only for user edits.
    const auto connectText = [this](auto* widget, Field field) {
        using Widget = std::remove_pointer_t<decltype(widget)>;
        if constexpr (std::is_same_v<Widget, QPlainTextEdit>) {
            connect(widget, &QPlainTextEdit::textChanged, this, [this, widget, field] {
                if (!m_refreshing)
                    m_controller.setField(field, cleanedValue(widget->toPlainText()));
            });
        } else {
            connect(widget, &QLineEdit::textEdited, this, [this, field](const QString& text) {
                if (!m_refreshing)
                    m_controller.setField(field, cleanedValue(text));
            });
        }
    };
    m_question = named(new QPlainTextEdit, fieldName(Field::Question));
    m_question->setTabChangesFocus(true);
    m_question->setMaximumHeight(110);
    form->addRow(fieldName(Field::Question), m_question);
    connectText(m_question, Field::Question);
    for (int i = 0; i < 3; ++i) {
        // Relies on AnswerA, AnswerB and AnswerC being consecutive in Field: i = 1 gives AnswerB.
        const Field field = Field(int(Field::AnswerA) + i);
        m_answers[size_t(i)] = named(new QLineEdit, fieldName(field));
        form->addRow(fieldName(field), m_answers[size_t(i)]);
        connectText(m_answers[size_t(i)], field);
    }
    auto* keys = new QWidget;
    auto* keysLayout = new QHBoxLayout(keys);
    keysLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // Box labels are A, B and C, from u'A' + i; the same index i is what setAnswerBox
        // receives.
        m_correct[size_t(i)] = new QCheckBox(QString(QChar(u'A' + i)));
        m_correct[size_t(i)]->setAccessibleDescription(
            QStringLiteral("Odpowiedź %1 jest poprawna").arg(QChar(u'A' + i)));
        keysLayout->addWidget(m_correct[size_t(i)]);
        connect(m_correct[size_t(i)], &QCheckBox::toggled, this, [this, i](bool on) {
            if (!m_refreshing)
                m_controller.setAnswerBox(i, on);
        });
    }
    keysLayout->addStretch();
    form->addRow(fieldName(Field::Key), keys);

    auto* picture = new QWidget;
    auto* pictureLayout = new QHBoxLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    m_picture = named(new QLineEdit, fieldName(Field::Picture));
    m_picture->setPlaceholderText(QStringLiteral("bez obrazka (można go tu upuścić)"));
    // Typing a picture name goes through setField like the other fields. The button goes to
    // choosePicture instead, and a drop on the window goes to setPictureFile.
    connectText(m_picture, Field::Picture);
    auto* choose = new QPushButton(QStringLiteral("Wybierz…"));
    connect(choose, &QPushButton::clicked, this, [this] { m_controller.choosePicture(); });
    pictureLayout->addWidget(m_picture, 1);
    pictureLayout->addWidget(choose);
    form->addRow(fieldName(Field::Picture), picture);

    m_remark = named(new QPlainTextEdit, fieldName(Field::Remark));
    m_remark->setTabChangesFocus(true);
    m_remark->setMaximumHeight(110);
    form->addRow(fieldName(Field::Remark), m_remark);
    connectText(m_remark, Field::Remark);

    // Display-only list of the current question's reports, filled by refreshReports.
    m_reports = named(new QListWidget, QStringLiteral("Zgłoszenia uczących się"));
    m_reports->setWordWrap(true);
    form->addRow(QStringLiteral("Zgłoszenia"), m_reports);
    return box;
}

// Builds the preview pane: a layout box above a scroll area whose host widget holds the fixed-size
// page. The closing setTestLayout(false) creates the first page in the learning layout.
QWidget* EditorWindow::buildPreview()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_testLayout = new QCheckBox(QStringLiteral("Układ okna testu"));
    m_testLayout->setAccessibleDescription(QStringLiteral("Podgląd w układzie okna testu zamiast okna nauki"));
    connect(m_testLayout, &QCheckBox::toggled, this, &EditorWindow::setTestLayout);
    layout->addWidget(m_testLayout);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Podgląd"));
    scroll->setAccessibleName(QStringLiteral("Podgląd"));
    m_previewHost = new QWidget;
    scroll->setWidget(m_previewHost);
    layout->addWidget(scroll, 1);
    setTestLayout(false);
    return box;
}

// Replaces the preview page with a new one for the chosen layout. When called with a value the box
// does not show, setChecked re-enters this method through toggled, so the page is built twice and
// the box and page end up agreeing.
void EditorWindow::setTestLayout(bool test)
{
    if (m_testLayout->isChecked() != test)
        m_testLayout->setChecked(test);  // comes back here through toggled
    // delete does nothing on the first call, while m_preview is still null.
    delete m_preview;
    // The window's size, background and font: the view then wraps and cuts as there.
    m_preview = new QWidget(m_previewHost);
    // A fixed 795 by 595 page is styled like the window being previewed, so the view wraps and
    // cuts text as it would there.
    m_preview->setFixedSize(795, 595);
    m_preview->setFont(tahomaPx(11));
    controls::modeBackground(m_preview, test ? QStringLiteral("Test") : QStringLiteral("Nauka"));
    m_view = new QuestionView(m_preview, test ? testQuestionLayout() : learningQuestionLayout());
    // The host takes the page's fixed size so the scroll area scrolls over the whole page. show()
    // makes the new child visible when the host is already shown.
    m_previewHost->setFixedSize(m_preview->size());
    m_preview->show();
    refreshPreview();
}

// Rebuilds the tree from the database, with one top-level row per group. Child numbers run 1, 2, 3
// and on across groups in bucket order, so a number is the question's position in the whole
// database. For example, with 2 questions outside groups and 3 in group 1, group 1's rows are 3 to
// 5. An empty group 0 gets no row. m_refreshing stays set while the current row is restored, and
// the filter and title are reapplied afterwards.
void EditorWindow::rebuildList()
{
    m_refreshing = true;
    m_list->clear();
    const Database& db = m_controller.database();
    int number = 1;
    QTreeWidgetItem* current = nullptr;
    for (int g = 0; g < kBucketCount; ++g) {
        const auto& group = db.groups[size_t(g)];
        if (g == 0 && group.empty())
            continue;
        // Group 0 gets a fixed outside-groups label. Other groups show kGroupNames[g - 1] with
        // their question count; for example, group 2 with 7 questions shows the second name
        // followed by (7).
        auto* groupItem =
            new QTreeWidgetItem(m_list,
                                {g == 0 ? QStringLiteral("Poza grupami")
                                        : QStringLiteral("%1 (%2)").arg(kGroupNames[size_t(g - 1)]).arg(group.size())});
        // 0 marks a group row for the handlers that read kNumberRole.
        groupItem->setData(0, kNumberRole, 0);
        groupItem->setExpanded(true);
        for (size_t i = 0; i < group.size(); ++i, ++number) {
            auto* item = new QTreeWidgetItem(groupItem, {itemText(number, group[i])});
            item->setData(0, kNumberRole, number);
            if (m_controller.hasReports(number))
                item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            // The controller's current Place (group, index) picks the row restored as current.
            if (m_controller.current() == Place {g, int(i)})
                current = item;
        }
    }
    if (current)
        m_list->setCurrentItem(current);
    m_refreshing = false;
    applySearch();
    refreshTitle();
}

// Row label formatted as number, period, question text, with a placeholder while the text is
// empty. For example, 12 with empty text gives "12. (nowe pytanie)".
QString EditorWindow::itemText(int number, const Question& question) const
{
    return QStringLiteral("%1. %2").arg(number).arg(question.q.isEmpty() ? QStringLiteral("(nowe pytanie)")
                                                                         : question.q);
}

// Hides the child rows that fail the filters; group rows stay visible. With only-reported on, a
// row needs reports. With a non-empty trimmed needle, the row must also either equal its number
// exactly or pass matchesSearch over the question, answers, picture and remark. For example, "12"
// shows question 12 plus any question whose texts match "12".
void EditorWindow::applySearch()
{
    const QString needle = m_search->text().trimmed();
    const bool onlyReported = m_onlyReported->isChecked();
    const Database& db = m_controller.database();
    for (int g = 0; g < m_list->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = m_list->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            const int number = item->data(0, kNumberRole).toInt();
            bool shown = !onlyReported || m_controller.hasReports(number);
            if (shown && !needle.isEmpty()) {
                const auto place = db.placeOf(number);
                const Question& q = db.at(*place);
                shown = QString::number(number) == needle || matchesSearch(needle, {q.q, q.a, q.b, q.c, q.p, q.uwagi});
            }
            item->setHidden(!shown);
        }
    }
}

// Copies the current question into the fields under m_refreshing. With no selection, every field
// is disabled and filled from a default Question.
void EditorWindow::refreshFields()
{
    m_refreshing = true;
    const auto place = m_controller.current();
    const bool any = place.has_value();
    for (QWidget* widget :
         std::initializer_list<QWidget*> {m_question, m_answers[0], m_answers[1], m_answers[2], m_correct[0],
                                          m_correct[1], m_correct[2], m_picture, m_remark})
        widget->setEnabled(any);
    const Question empty;
    const Question& q = any ? m_controller.database().at(*place) : empty;
    m_number->setText(
        any ? QStringLiteral("Pytanie %1 — %2")
                  .arg(m_controller.database().numberOf(*place))
                  .arg(place->group == 0 ? QStringLiteral("poza grupami") : kGroupNames[size_t(place->group - 1)])
            : QStringLiteral("Nie wybrano pytania"));
    // A field is rewritten only when its cleaned text differs from the stored value. A refresh
    // caused by the user's own typing therefore leaves the text and cursor where they are.
    const auto setPlain = [](QPlainTextEdit* edit, const QString& text) {
        if (cleanedValue(edit->toPlainText()) != text)
            edit->setPlainText(text);
    };
    const auto setLine = [](QLineEdit* edit, const QString& text) {
        if (cleanedValue(edit->text()) != text) {
            edit->setText(text);
            // A long answer shows from its start, as it is read, not from its end.
            edit->setCursorPosition(0);
        }
    };
    setPlain(m_question, q.q);
    setLine(m_answers[0], q.a);
    setLine(m_answers[1], q.b);
    setLine(m_answers[2], q.c);
    setLine(m_picture, q.p);
    setPlain(m_remark, q.uwagi);
    // The three boxes come from the key q.aa through answerBoxesOf, one flag per answer A to C.
    const auto boxes = answerBoxesOf(q.aa);
    for (int i = 0; i < 3; ++i)
        m_correct[size_t(i)]->setChecked(boxes[size_t(i)]);
    m_refreshing = false;
    // The preview is redrawn on every field refresh, after m_refreshing is cleared.
    refreshPreview();
}

// Draws the current question, or an empty Question when none is selected; nothing is drawn while
// no view exists yet.
void EditorWindow::refreshPreview()
{
    if (!m_view)
        return;
    const auto place = m_controller.current();
    const Question q = place ? m_controller.database().at(*place) : Question {};
    // The view joins the folder and the name as they are: the folder ends in '/'.
    const QString dir = m_controller.pictureDir();
    // An empty folder stays empty instead of becoming "/", which would join the picture name onto
    // the file system root.
    m_view->showQuestion(QuestionRecord {q.q, q.a, q.b, q.c, q.p}, dir.isEmpty() ? dir : dir + u'/');
}

// Lists each finding of the last check, with a critical icon when blocking and a warning icon
// otherwise. A finding about one question that names a field gets the field's label in brackets.
// With no findings, a single line without data is added, and the activation handler ignores it
// because its number reads as 0.
void EditorWindow::refreshFindings()
{
    m_findings->clear();
    const CheckOutcome& check = m_controller.check();
    for (const Finding& finding : check.findings) {
        QString text = finding.text;
        if (finding.question > 0 && finding.field)
            text += QStringLiteral(" [%1]").arg(fieldName(*finding.field));
        auto* item = new QListWidgetItem(
            style()->standardIcon(finding.blocking ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning),
            text, m_findings);
        item->setData(kFindingQuestionRole, finding.question);
        if (finding.field)
            item->setData(kFindingFieldRole, int(*finding.field));
    }
    if (check.findings.empty())
        new QListWidgetItem(QStringLiteral("Sprawdzenie nie znalazło błędów."), m_findings);
    // The status message follows check.packable: ready to save, or has errors that stop packing.
    statusBar()->showMessage(check.packable ? QStringLiteral("Baza gotowa do zapisu.")
                                            : QStringLiteral("Baza ma błędy, z którymi nie zostanie spakowana."));
}

// Lists the current question's reports, each with the local date and time, the database version
// recorded with it and its text. With no selection the list stays empty.
void EditorWindow::refreshReports()
{
    m_reports->clear();
    const auto place = m_controller.current();
    if (!place)
        return;
    for (const QuestionReport& report : m_controller.reportsFor(m_controller.database().numberOf(*place)))
        new QListWidgetItem(
            QStringLiteral("%1 (baza %2): %3")
                .arg(QDateTime::fromSecsSinceEpoch(report.time).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                     report.databaseVersion, report.text),
            m_reports);
}

// The title is an asterisk when the history is modified, then the path (or a placeholder for an
// unsaved database), then kEditorTitle.
void EditorWindow::refreshTitle()
{
    const QString name = m_controller.path().isEmpty() ? QStringLiteral("nowa baza") : m_controller.path();
    setWindowTitle(QStringLiteral("%1%2 — %3")
                       .arg(m_controller.history().modified() ? QStringLiteral("*") : QString(), name, kEditorTitle));
}

// Modal dialog prefilled with the stored server and key, with the key's text hidden. Nothing is
// stored on cancel, and a failed store shows the message store returned.
void EditorWindow::editServerSettings()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Ustawienia serwera"));
    auto* form = new QFormLayout(&dialog);
    auto* server = named(new QLineEdit(m_controller.reportsSettings().server()), QStringLiteral("Adres serwera"));
    server->setPlaceholderText(QStringLiteral("http://127.0.0.1:8046"));
    auto* key = named(new QLineEdit(m_controller.reportsSettings().key()), QStringLiteral("Klucz twórcy"));
    key->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Adres serwera"), server);
    form->addRow(QStringLiteral("Klucz twórcy"), key);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!m_controller.reportsSettings().store(server->text(), key->text(), &error))
        m_dialogs.error(this, QStringLiteral("Ustawień nie zapisano: %1.").arg(error));
}

// The window closes only when the controller's mayClose agrees; otherwise the close is ignored and
// the window stays open.
void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (m_controller.mayClose())
        event->accept();
    else
        event->ignore();
}

// A drag is accepted only when it carries URLs and a question is selected, since the drop sets
// that question's picture.
void EditorWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && m_controller.current())
        event->acceptProposedAction();
}

// Only the first URL is used, and only when it is a local file; any other drop does nothing.
void EditorWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile())
        m_controller.setPictureFile(urls.front().toLocalFile());
}

}  // namespace qm::editor
