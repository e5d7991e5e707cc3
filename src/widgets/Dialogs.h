#pragma once

#include <QList>
#include <QString>

class QMessageBox;
class QWidget;

namespace qm {

enum class DialogIcon {
    None,
    Information,
    Warning,
    Error,
    Question
};
enum class DialogButtons {
    Ok,
    YesNo
};
enum class DialogAnswer {
    Ok,
    Yes,
    No
};

struct DialogRequest {
    QWidget* parent = nullptr;
    QString title;
    QString text;
    DialogIcon icon = DialogIcon::None;
    DialogButtons buttons = DialogButtons::Ok;
    // The button Enter presses in a Yes/No question: No where Yes loses data.
    DialogAnswer defaultAnswer = DialogAnswer::Yes;
};

// Every message box of the program goes through this interface. The program uses
// QtDialogs; tests install a scripted fake that records each box and answers it,
// so no test ever waits on a modal box.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual DialogAnswer show(const DialogRequest& request) = 0;
    // Closes the questions that are open over `parent` (or over one of its
    // children), as if answered No: something else has decided meanwhile (the test
    // time ran out behind "end the test?").
    virtual void closeQuestions(QWidget* parent) = 0;

    // The program's own boxes carry the title "Quizmaro 2012" and one OK button.
    void information(QWidget* parent, const QString& text);
    void warning(QWidget* parent, const QString& text);
    void error(QWidget* parent, const QString& text);
    // A plain note without icon (the report window's notes).
    void note(QWidget* parent, const QString& text);
    // A question with Yes and No; true only for Yes.
    bool ask(QWidget* parent, const QString& text, const QString& title = QString());
    // The same for a question whose Yes cannot be undone: No is the default
    // button, so a hurried Enter keeps what is there.
    bool askBeforeDeleting(QWidget* parent, const QString& text);
};

class QtDialogs final : public Dialogs {
public:
    DialogAnswer show(const DialogRequest& request) override;
    void closeQuestions(QWidget* parent) override;

private:
    QList<QMessageBox*> m_openQuestions;
};

inline const QString kAppTitle = QStringLiteral("Quizmaro 2012");

}  // namespace qm
