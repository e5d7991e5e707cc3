#pragma once

#include "tools/editor/CsvExchange.h"
#include "tools/editor/EditHistory.h"
#include "tools/editor/EditorFiles.h"
#include "tools/editor/MakerReports.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <map>

namespace qm {
class Dialogs;
}

namespace qm::editor {

// The file dialogs, behind an interface so that no test waits on one.
class FilePrompts {
public:
    virtual ~FilePrompts() = default;
    // Empty when the maker cancelled.
    virtual QString openFile(const QString& title, const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& filter, const QString& suggested) = 0;
};

inline const QString kEditorTitle = QStringLiteral("Quizmaro 2012 – edytor pytań");

// The editor's workflow: the open database and its file, the question selected,
// every edit (through the history, so each can be undone), the check running
// behind the typing, the spreadsheet exchange and the learners' reports. The
// window shows what this holds and hands every action to it.
class EditorController : public QObject {
    Q_OBJECT
public:
    // settingsFile: where the server's address and the maker's key are kept (empty:
    // the user's configuration folder).
    EditorController(Dialogs& dialogs, FilePrompts& files, const QString& settingsFile = QString(),
                     QObject* parent = nullptr);
    ~EditorController() override;

    const Database& database() const { return m_history.database(); }
    const EditHistory& history() const { return m_history; }
    QString path() const { return m_path; }
    // The folder the picture names are relative to: the database file's.
    QString pictureDir() const;
    std::optional<Place> current() const { return m_current; }

    // Files. Each returns false when nothing was done (cancelled, refused, failed;
    // the maker has been told why).
    bool open(const QString& path);
    bool openWithPrompt();
    bool save();
    bool saveAs();
    bool exportSource(bool utf8);
    bool exportCsv();
    bool importCsv(bool removeMissing);
    // Whether the window may close: asks first about unsaved edits.
    bool mayClose();

    void select(std::optional<Place> place);
    void selectNumber(int number);

    // Edits of the selected question.
    void setField(Field field, const QString& value);
    void setAnswerBox(int letter, bool correct);
    // A picture from a file dialog or dropped in: copied beside the database.
    bool setPictureFile(const QString& file);
    bool choosePicture();
    // A new question after the selected one (or at the end of `group`).
    void addQuestion(int group);
    void removeQuestion();
    void moveBy(int delta);  // within the group, and over its ends into the next
    void undo();
    void redo();

    // The check: the last findings, and whether one is still running.
    const CheckOutcome& check() const { return m_check; }
    bool checking() const { return m_checkRunning || m_checkTimer.isActive(); }
    // Runs the check at once and waits for it (saving, the tests).
    void checkNow();

    // Reports. The server's address and the maker's key are kept in the settings.
    ReportsSettings& reportsSettings() { return m_reportsSettings; }
    // Fetches the reports; false with the reason told when none came.
    bool fetchReports();
    std::vector<QuestionReport> reportsFor(int number) const;
    bool hasReports(int number) const;
    void setReportSource(ReportSource source) { m_reportSource = std::move(source); }

signals:
    // The database changed in its structure (questions added, moved, removed, or a
    // file opened): the list must be built again.
    void structureChanged();
    // A field of the selected question changed (typing, undo).
    void questionChanged();
    void selectionChanged();
    void checkFinished();
    void reportsChanged();

private:
    void afterEdit(bool structural);
    void showRestored(const Place& place);
    void scheduleCheck();
    void startCheck();
    bool writeDatabase(const QString& path);

    Dialogs& m_dialogs;
    FilePrompts& m_files;
    EditHistory m_history;
    QString m_path;
    std::optional<Place> m_current;

    QTimer m_checkTimer;
    QFutureWatcher<CheckOutcome> m_checkWatcher;
    bool m_checkRunning = false;
    bool m_checkAgain = false;
    CheckOutcome m_check;

    ReportsSettings m_reportsSettings;
    ReportSource m_reportSource;
    std::multimap<int, QuestionReport> m_reports;
};

}  // namespace qm::editor
