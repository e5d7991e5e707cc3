// The main window's test image: draws a test, runs the test window and writes
// the last-test summary.
#include "windows/main/TForm1.h"

#include "base/QuestionDatabase.h"
#include "widgets/Dialogs.h"
#include "widgets/System.h"
#include "windows/test/TForm2.h"
#include "model/TestRules.h"

#include <QLabel>

namespace qm {

void TForm1::TestButton1Click()
{
    AppContext& ctx = context();
    TForm2* form2 = ctx.form2;
    if (!form2)
        return;
    MainState& state = *this;

    // A group that cannot supply its quota would make the draw impossible; the
    // test is refused before anything of the previous one is touched.
    if (const std::optional<int> group = firstGroupShortOfQuota(state.GroupStarts)) {
        ctx.dialogs->warning(this, shortGroupMessage(*group));
        return;
    }

    form2->ClearResults();
    if (const std::optional<int> group = drawTest(state)) {
        ctx.dialogs->warning(this, shortGroupMessage(*group));
        return;
    }
    for (int p = 1; p <= kTestLength; ++p)
        state.TestAnswers[static_cast<size_t>(p)] = 0;
    state.LearningMode = false;
    state.ErrorCount = 0;
    state.AnswersLocked = false;

    hide();
    form2->runModal();
    ctx.system->processEvents();
    show();

    const TestSummary summary = testSummary(state);
    Label2->setText(summary.timeUsed);
    Label3->setText(summary.errors);
    Label4->setText(summary.verdict);
}

} // namespace qm
