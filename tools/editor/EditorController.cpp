/*
 * Drives the question editor: it opens and saves database files, exports the source and CSV,
 * imports CSV, keeps the selected question and applies edits through an EditHistory. Each edit
 * ends in afterEdit, which emits a change signal and restarts a single-shot timer. When the timer
 * fires, startCheck runs checkDatabase on a copy of the database on a worker thread. Saving first
 * calls checkNow, which waits for that thread and checks synchronously. m_path names the packed
 * file that saves go to, and its directory holds the pictures.
 */
#include "tools/editor/EditorController.h"

#include "widgets/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace qm::editor {

namespace {

// Typing pauses this long before the check runs on what was typed.
constexpr int kCheckDelayMs = 250;

const QString kDatabaseFilter = QStringLiteral("Bazy pytań (*.db *.ini *.txt);;Wszystkie pliki (*)");

// Returns the error text, or an empty one once the bytes are filled.
QString readAll(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    bytes = file.readAll();
    return QString();
}

// Each list shows its count and at most 15 lines; 40 additions show 15 lines and end in "… i 25
// więcej".
QString planText(const ImportPlan& plan)
{
    QString text = QStringLiteral("Import z pliku CSV:\n\n");
    const auto part = [&](const QString& title, const QStringList& lines) {
        text += QStringLiteral("%1: %2\n").arg(title).arg(lines.size());
        for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 15); ++i)
            text += QStringLiteral("  • %1\n").arg(lines[i]);
        if (lines.size() > 15)
            text += QStringLiteral("  … i %1 więcej\n").arg(lines.size() - 15);
    };
    part(QStringLiteral("Dodane"), plan.added);
    part(QStringLiteral("Zmienione"), plan.changed);
    part(QStringLiteral("Usunięte"), plan.removed);
    return text + QStringLiteral("\nWprowadzić te zmiany? (Można je cofnąć.)");
}

}  // namespace

EditorController::EditorController(Dialogs& dialogs, FilePrompts& files, const QString& settingsFile, QObject* parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_reportsSettings(settingsFile)
    , m_reportSource(&fetchOverHttp)
{
    // Every edit restarts the timer, so a run of typing leads to one check, kCheckDelayMs after
    // the last keystroke.
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(kCheckDelayMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &EditorController::startCheck);
    connect(&m_checkWatcher, &QFutureWatcher<CheckOutcome>::finished, this, [this] {
        if (!m_checkRunning)
            return;  // checkNow has already put a newer result in its place
        m_checkRunning = false;
        // A request came in during the run, so this result is already stale; it is dropped and a
        // check of the current database starts instead.
        if (m_checkAgain) {
            m_checkAgain = false;
            startCheck();
            return;
        }
        m_check = m_checkWatcher.result();
        emit checkFinished();
    });
}

EditorController::~EditorController()
{
    // Waits so that no check is still running when the watcher goes away.
    m_checkWatcher.waitForFinished();
}

QString EditorController::pictureDir() const
{
    // Empty text while the database has no file yet.
    return m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath();
}

bool EditorController::open(const QString& path)
{
    QByteArray bytes;
    // A file that cannot be read or parsed leaves the open database as it was.
    if (const QString error = readAll(path, bytes); !error.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Nie można otworzyć pliku „%1”: %2.").arg(path, error));
        return false;
    }
    const LoadResult loaded = readDatabase(bytes);
    if (!loaded.error.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Plik „%1”: %2").arg(path, loaded.error));
        return false;
    }
    if (!loaded.notes.isEmpty())
        m_dialogs.warning(
            nullptr,
            QStringLiteral("Plik „%1” otwarto, ale:\n\n%2").arg(path, loaded.notes.mid(0, 20).join(QLatin1Char('\n'))));
    // A fresh history: there is nothing to undo, and the database counts as unmodified.
    m_history = EditHistory(loaded.database);
    // An INI source is saved as the packed database beside it.
    m_path = loaded.packed
        ? path
        : QFileInfo(path).path() + QStringLiteral("/") + QFileInfo(path).completeBaseName() + QStringLiteral(".db");
    // The old selection may not exist in the new database, so it is cleared before the views
    // rebuild; question 1 is then selected if there is one.
    m_current.reset();
    emit structureChanged();
    select(m_history.database().placeOf(1));
    // Checked at once rather than after the typing delay.
    startCheck();
    return true;
}

bool EditorController::openWithPrompt()
{
    // Unsaved changes are confirmed before the file dialog opens; declining returns false.
    if (!mayClose())
        return false;
    const QString path = m_files.openFile(QStringLiteral("Otwórz bazę pytań"), kDatabaseFilter);
    return !path.isEmpty() && open(path);
}

bool EditorController::writeDatabase(const QString& path)
{
    // Checks synchronously, so the question below rests on the database as it is now, not on a
    // check made before the last keystrokes.
    checkNow();
    if (!m_check.packable
        && !m_dialogs.ask(nullptr,
                          QStringLiteral("Sprawdzenie znalazło błędy, z którymi narzędzie quizmaro-db nie "
                                         "spakowałoby bazy, a program mógłby jej nie przyjąć:\n\n%1\n\n"
                                         "Zapisać mimo to?")
                              .arg([this] {
                                  // Lists up to 10 blocking findings.
                                  QStringList lines;
                                  for (const Finding& f : m_check.findings)
                                      if (f.blocking && lines.size() < 10)
                                          lines << f.text;
                                  return lines.join(QLatin1Char('\n'));
                              }())))
        return false;
    const PackOutcome pack = packDatabase(m_history.database(), true);
    if (pack.packed.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Bazy nie można zapisać:\n\n%1").arg(pack.errors.join(u'\n')));
        return false;
    }
    if (const QString error = replaceFile(path, pack.packed); !error.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Nie można zapisać pliku „%1”: %2.").arg(path, error));
        return false;
    }
    // The path is taken only after the file is written, so a failed Save As keeps later saves
    // going to the old file.
    m_path = path;
    m_history.markSaved();
    emit questionChanged();
    return true;
}

bool EditorController::save()
{
    // A database not yet saved anywhere asks for a path.
    return m_path.isEmpty() ? saveAs() : writeDatabase(m_path);
}

bool EditorController::saveAs()
{
    const QString path =
        m_files.saveFile(QStringLiteral("Zapisz bazę pytań"), QStringLiteral("Bazy pytań (*.db)"), m_path);
    return !path.isEmpty() && writeDatabase(path);
}

bool EditorController::exportSource(bool utf8)
{
    const QString suggested =
        QFileInfo(m_path).path() + QStringLiteral("/") + QFileInfo(m_path).completeBaseName() + QStringLiteral(".ini");
    const QString path = m_files.saveFile(utf8 ? QStringLiteral("Zapisz źródło INI (UTF-8)")
                                               : QStringLiteral("Zapisz źródło INI (Windows-1250)"),
                                          QStringLiteral("Źródła INI (*.ini)"), suggested);
    if (path.isEmpty())
        return false;
    QString error;
    const QByteArray bytes = sourceText(m_history.database(), utf8, &error);
    // The file is written only when the text could be made; either error is shown the same way.
    if (error.isEmpty())
        error = replaceFile(path, bytes);
    if (!error.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Nie można zapisać pliku „%1”: %2.").arg(path, error));
        return false;
    }
    return true;
}

bool EditorController::exportCsv()
{
    const QString suggested =
        QFileInfo(m_path).path() + QStringLiteral("/") + QFileInfo(m_path).completeBaseName() + QStringLiteral(".csv");
    const QString path =
        m_files.saveFile(QStringLiteral("Eksport do arkusza"), QStringLiteral("Pliki CSV (*.csv)"), suggested);
    if (path.isEmpty())
        return false;
    if (const QString error = replaceFile(path, writeCsv(m_history.database())); !error.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Nie można zapisać pliku „%1”: %2.").arg(path, error));
        return false;
    }
    return true;
}

bool EditorController::importCsv(bool removeMissing)
{
    const QString path = m_files.openFile(QStringLiteral("Import z arkusza"), QStringLiteral("Pliki CSV (*.csv)"));
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    if (const QString error = readAll(path, bytes); !error.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Nie można otworzyć pliku „%1”: %2.").arg(path, error));
        return false;
    }
    const CsvTable table = readCsv(bytes);
    // Only a file with no usable row at all is refused; otherwise up to 10 skipped rows are listed
    // above the plan.
    if (table.rows.empty() && !table.errors.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Plik „%1”:\n\n%2").arg(path, table.errors.join(u'\n')));
        return false;
    }
    const ImportPlan plan = planImport(m_history.database(), table, removeMissing);
    // When the import changes nothing the user is told so, and the history gets no step.
    if (plan.empty()) {
        m_dialogs.information(nullptr, QStringLiteral("Plik nie wnosi żadnych zmian."));
        return false;
    }
    QString text = planText(plan);
    if (!table.errors.isEmpty())
        text.prepend(QStringLiteral("Pominięte wiersze:\n%1\n\n").arg(table.errors.mid(0, 10).join(u'\n')));
    if (!m_dialogs.ask(nullptr, text, kEditorTitle))
        return false;
    // The whole import is one step, so one undo takes it back.
    m_history.replace(plan.result);
    afterEdit(true);
    return true;
}

bool EditorController::mayClose()
{
    if (!m_history.modified())
        return true;
    return m_dialogs.ask(nullptr, QStringLiteral("Baza ma niezapisane zmiany. Porzucić je?"), kEditorTitle);
}

void EditorController::select(std::optional<Place> place)
{
    // A place outside the groups becomes no selection; an unchanged selection emits nothing.
    if (place
        && (place->group < 0 || place->group >= kBucketCount
            || place->index >= int(database().groups[size_t(place->group)].size()) || place->index < 0))
        place.reset();
    if (place == m_current)
        return;
    m_current = place;
    emit selectionChanged();
}

void EditorController::selectNumber(int number)
{
    select(database().placeOf(number));
}

void EditorController::afterEdit(bool structural)
{
    if (structural) {
        emit structureChanged();
        if (m_current)
            select(m_current);  // drops a place that no longer exists
    } else {
        emit questionChanged();
    }
    // Both kinds of edit restart the check delay.
    scheduleCheck();
}

void EditorController::setField(Field field, const QString& value)
{
    // With no selection, or with the value already there, there is no step and no signal.
    if (m_current && m_history.setField(*m_current, field, value))
        afterEdit(false);
}

void EditorController::setAnswerBox(int letter, bool correct)
{
    // Letters 0, 1 and 2 are the three boxes; the key is rebuilt from them with one box changed.
    if (!m_current || letter < 0 || letter > 2)
        return;
    std::array<bool, 3> boxes = answerBoxesOf(database().at(*m_current).aa);
    boxes[size_t(letter)] = correct;
    setField(Field::Key, answerKeyOf(boxes[0], boxes[1], boxes[2]));
}

bool EditorController::setPictureFile(const QString& file)
{
    if (!m_current)
        return false;
    // The picture is copied into the database's folder, so a database without a file cannot take
    // one.
    if (m_path.isEmpty()) {
        m_dialogs.warning(nullptr, QStringLiteral("Najpierw zapisz bazę: obrazek trafia do jej folderu."));
        return false;
    }
    const PictureCopy copy = copyPicture(file, pictureDir());
    if (!copy.error.isEmpty()) {
        m_dialogs.error(nullptr, QStringLiteral("Obrazka nie dodano: %1.").arg(copy.error));
        return false;
    }
    // Only the copied file's name goes into the question.
    setField(Field::Picture, copy.name);
    return true;
}

bool EditorController::choosePicture()
{
    const QString file =
        m_files.openFile(QStringLiteral("Wybierz obrazek"), QStringLiteral("Obrazki (*.png *.jpg *.jpeg *.gif *.bmp)"));
    return !file.isEmpty() && setPictureFile(file);
}

void EditorController::addQuestion(int group)
{
    // The new question goes after the selected one when that is in this group, and at the group's
    // end otherwise.
    Place place {group, int(database().groups[size_t(group)].size())};
    if (m_current && m_current->group == group)
        place.index = m_current->index + 1;
    m_history.insertQuestion(place);
    // Set directly and signalled below, because afterEdit only reselects to check that the place
    // still exists.
    m_current = place;
    afterEdit(true);
    emit selectionChanged();
}

void EditorController::removeQuestion()
{
    if (!m_current)
        return;
    const Place removed = *m_current;
    m_history.removeQuestion(removed);
    const int size = int(database().groups[size_t(removed.group)].size());
    // The selection stays at the same index, moves to the group's new last question, or is cleared
    // when the group is empty; removing index 4 of five leaves index 3.
    m_current =
        size == 0 ? std::nullopt : std::optional<Place>(Place {removed.group, std::min(removed.index, size - 1)});
    afterEdit(true);
    emit selectionChanged();
}

void EditorController::moveBy(int delta)
{
    if (!m_current)
        return;
    const Place from = *m_current;
    const int size = int(database().groups[size_t(from.group)].size());
    Place to {from.group, from.index + delta};
    // Past the top of a group the question goes to the end of the group before, and past the
    // bottom to the start of the next. Nothing moves above group 1 or below group kGroupCount.
    // Moving up from {3, 0} goes to {2, size of group 2}.
    if (to.index < 0) {
        if (from.group <= 1)
            return;
        to = {from.group - 1, int(database().groups[size_t(from.group - 1)].size())};
    } else if (to.index >= size) {
        if (from.group >= kGroupCount)
            return;
        to = {from.group + 1, 0};
    }
    m_history.moveQuestion(from, to);
    m_current = to;
    afterEdit(true);
    emit selectionChanged();
}

void EditorController::undo()
{
    if (m_history.canUndo())
        showRestored(m_history.undo());
}

void EditorController::redo()
{
    if (m_history.canRedo())
        showRestored(m_history.redo());
}

// After undo or redo: the restored database is checked and shown at the place the
// step was made, so the maker sees what changed back.
void EditorController::showRestored(const Place& place)
{
    afterEdit(true);
    select(place);
    // Emitted even when the selection did not change, since the restored question's fields may
    // differ.
    emit questionChanged();
}

void EditorController::scheduleCheck()
{
    // Restarting a running single-shot timer pushes the check further back.
    m_checkTimer.start();
}

void EditorController::startCheck()
{
    m_checkTimer.stop();
    // One check runs at a time: a request made during a run is remembered and served when that run
    // finishes.
    if (m_checkRunning) {
        m_checkAgain = true;
        return;
    }
    m_checkRunning = true;
    // The copy shares its texts with the edited database; the check runs on its own
    // thread, so typing never waits for it.
    m_checkWatcher.setFuture(
        QtConcurrent::run([database = database(), dir = pictureDir()] { return checkDatabase(database, dir); }));
}

void EditorController::checkNow()
{
    m_checkTimer.stop();
    // Waits for a running check and clears m_checkRunning, so that check's finished signal is
    // ignored in favour of this fresh result.
    m_checkWatcher.waitForFinished();
    m_checkRunning = false;
    m_checkAgain = false;
    m_check = checkDatabase(database(), pictureDir());
    emit checkFinished();
}

bool EditorController::fetchReports()
{
    ReportsResult result = editor::fetchReports(m_reportsSettings, m_reportSource);
    // On failure the reports held so far are kept.
    if (!result.error.isEmpty()) {
        m_dialogs.error(nullptr, result.error);
        return false;
    }
    // On success they are replaced as a whole and keyed by question number.
    m_reports.clear();
    for (QuestionReport& report : result.reports)
        m_reports.emplace(report.question, std::move(report));
    emit reportsChanged();
    return true;
}

std::vector<QuestionReport> EditorController::reportsFor(int number) const
{
    // Holds copies of the reports for that question number, and is empty when there are none.
    std::vector<QuestionReport> found;
    const auto [first, last] = m_reports.equal_range(number);
    for (auto it = first; it != last; ++it)
        found.push_back(it->second);
    return found;
}

bool EditorController::hasReports(int number) const
{
    return m_reports.count(number) > 0;
}

}  // namespace qm::editor
