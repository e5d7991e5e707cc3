/*
 * Turns the program's messages and questions into one DialogRequest each and passes it to show,
 * which QtDialogs implements with a modal QMessageBox. Information, warning, error and note boxes
 * have a single OK button, while ask and askBeforeDeleting return true only for Yes. While a
 * Yes/No box is open, QtDialogs keeps it in m_openQuestions, so closeQuestions can answer No for
 * each open question owned by a given window or one of its descendants.
 */
#include "widgets/Dialogs.h"

#include <QMessageBox>

namespace qm {

void Dialogs::information(QWidget* parent, const QString& text)
{
    show({parent, kAppTitle, text, DialogIcon::Information, DialogButtons::Ok});
}

void Dialogs::warning(QWidget* parent, const QString& text)
{
    show({parent, kAppTitle, text, DialogIcon::Warning, DialogButtons::Ok});
}

void Dialogs::error(QWidget* parent, const QString& text)
{
    show({parent, kAppTitle, text, DialogIcon::Error, DialogButtons::Ok});
}

void Dialogs::note(QWidget* parent, const QString& text)
{
    show({parent, kAppTitle, text, DialogIcon::None, DialogButtons::Ok});
}

bool Dialogs::ask(QWidget* parent, const QString& text, const QString& title)
{
    // An empty title falls back to the program's title.
    const QString caption = title.isEmpty() ? kAppTitle : title;
    return show({parent, caption, text, DialogIcon::Question, DialogButtons::YesNo}) == DialogAnswer::Yes;
}

bool Dialogs::askBeforeDeleting(QWidget* parent, const QString& text)
{
    // No is the default button here, so pressing Enter does not confirm a deletion.
    return show({parent, kAppTitle, text, DialogIcon::Question, DialogButtons::YesNo, DialogAnswer::No})
        == DialogAnswer::Yes;
}

DialogAnswer QtDialogs::show(const DialogRequest& request)
{
    QMessageBox box(request.parent);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (request.icon) {
    case DialogIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case DialogIcon::Information: box.setIcon(QMessageBox::Information); break;
    case DialogIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case DialogIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case DialogIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (request.buttons == DialogButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(request.defaultAnswer == DialogAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        // The box lives on this stack frame, so it stays listed only while exec runs and is taken
        // off again before show returns.
        m_openQuestions.append(&box);
        const int answer = box.exec();
        m_openQuestions.removeOne(&box);
        // Any way of closing other than Yes, including Escape or closeQuestions, counts as No.
        return answer == QMessageBox::Yes ? DialogAnswer::Yes : DialogAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return DialogAnswer::Ok;
}

void QtDialogs::closeQuestions(QWidget* parent)
{
    // done(No) ends that box's exec with No, so the caller of show sees a No answer. A box with no
    // parent is left open.
    for (QMessageBox* box : std::as_const(m_openQuestions)) {
        QWidget* owner = box->parentWidget();
        if (owner && (owner == parent || parent->isAncestorOf(owner)))
            box->done(QMessageBox::No);
    }
}

}  // namespace qm
