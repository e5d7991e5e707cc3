// The main window's learning image.
#include "windows/main/TForm1.h"

#include "windows/learning/TForm4.h"
#include "widgets/System.h"

namespace qm {

void TForm1::Image3Click()
{
    LearningMode = true;
    ErrorCount = 0;
    AnswersLocked = false;
    hide();
    if (m_context.form4)
        m_context.form4->exec();
    // Let the learning window's closing finish before the main window returns.
    m_context.system->processEvents();
    show();
}

} // namespace qm
