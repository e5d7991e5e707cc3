// Opening the error-report window: the main window's image and the question
// reports of the test and learning windows.
#include "windows/online/ReportOpen.h"

#include "windows/main/TForm1.h"
#include "model/ReportRules.h"
#include "windows/online/TForm5.h"
#include "widgets/System.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace qm {

void TForm1::Image8Click()
{
    // A general report: the window opens as its last close left it.
    m_context.form5->ShowModal(this);
    m_context.system->processEvents();
}

void openQuestionReport(AppContext& context, QWidget* parent, const QString& questionNumber)
{
    // The report window is application-modal over the opener; the opener's timers
    // (the test clock) keep running meanwhile.
    TForm5& form = *context.form5;
    form.ComboBox1->setCurrentIndex(kReportTypeQuestion);
    form.Edit1->setText(questionNumber);
    form.ComboBox1->setEnabled(false);
    form.Edit1->setEnabled(false);
    form.Label4->show();
    form.Edit1->show();
    form.ShowModal(parent);
}

} // namespace qm
