/*
 * Sets up the test window as a frameless, fixed 795 x 595 dialog that keeps the shared context.
 */
#include "testmode/TForm2.h"

namespace qm {

TForm2::TForm2(AppContext& context)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Quizmaro LS - Tryb testu"));
    setFixedSize(795, 595);
}

} // namespace qm
