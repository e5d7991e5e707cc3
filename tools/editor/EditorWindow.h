#pragma once

#include "tools/editor/EditorController.h"

#include <QMainWindow>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qm {
class QuestionView;
}

namespace qm::editor {

// The editor's window: the questions by group with a search and the filter to
// reported questions, the check's findings under them, the fields of the selected
// question, the question as the learners' windows show it, and its reports. It
// holds no workflow: every action goes to the controller, and the window shows what
// the controller holds.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    EditorWindow(EditorController& controller, FilePrompts& files, Dialogs& dialogs);
    ~EditorWindow() override;

    // For the tests and the screenshots: shows the preview at the test window's
    // layout instead of the learning window's.
    void setTestLayout(bool test);
    QTreeWidget* questionList() const { return m_list; }
    QListWidget* findingList() const { return m_findings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    QWidget* buildFields();
    QWidget* buildPreview();
    void rebuildList();
    void refreshFields();
    void refreshPreview();
    void refreshFindings();
    void refreshReports();
    void refreshTitle();
    void applySearch();
    void editServerSettings();
    QString itemText(int number, const Question& question) const;

    EditorController& m_controller;
    FilePrompts& m_files;
    Dialogs& m_dialogs;
    bool m_refreshing = false;  // fields being filled from the controller, not typed

    QLineEdit* m_search = nullptr;
    QCheckBox* m_onlyReported = nullptr;
    QTreeWidget* m_list = nullptr;
    QListWidget* m_findings = nullptr;
    QLabel* m_number = nullptr;
    QPlainTextEdit* m_question = nullptr;
    std::array<QLineEdit*, 3> m_answers {};
    std::array<QCheckBox*, 3> m_correct {};
    QLineEdit* m_picture = nullptr;
    QPlainTextEdit* m_remark = nullptr;
    QListWidget* m_reports = nullptr;
    QCheckBox* m_testLayout = nullptr;
    QWidget* m_previewHost = nullptr;
    QWidget* m_preview = nullptr;
    QuestionView* m_view = nullptr;
};

}  // namespace qm::editor
