/*
 * Builds the learning window as a frameless, fixed-size dialog holding a reference to the
 * application context.
 */
#include "learning/TForm4.h"

namespace qm {

TForm4::TForm4(AppContext& context)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Quizmaro LS - Tryb nauki"));
    setFixedSize(795, 595);
}

} // namespace qm
