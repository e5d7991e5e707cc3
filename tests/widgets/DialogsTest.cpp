#include "widgets/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Answers the question box that is about to open by pressing its default button,
// as Enter would.
void pressDefaultOfNextBox()
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->defaultButton() == nullptr)
            return;
        box->defaultButton()->click();
        poll->deleteLater();
    });
    poll->start();
}

}  // namespace

// Enter in a question whose Yes deletes something must keep it: No is the default
// there, Yes everywhere else.
TEST(DialogsTest, EnterAnswersNoWhereYesDeletes)
{
    QtDialogs dialogs;
    const struct {
        const char* name;
        bool deleting;
        bool expected;
    } cases[] = {{"an ordinary question", false, true}, {"before deleting", true, false}};
    for (const auto& c : cases) {
        pressDefaultOfNextBox();
        const bool yes = c.deleting ? dialogs.askBeforeDeleting(nullptr, QStringLiteral("Usunąć?"))
                                    : dialogs.ask(nullptr, QStringLiteral("Dalej?"));
        EXPECT_EQ(yes, c.expected) << c.name;
    }
}
