// Opening the error-report window: the main window's image and the question
// reports of the test and learning windows.
#include "online/ReportOpen.h"

#include "app/TForm1.h"

namespace qm {

void TForm1::Image8Click()
{
}

void openQuestionReport(AppContext&, QWidget*, const QString&)
{
}

} // namespace qm
