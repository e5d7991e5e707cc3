/*
 * Builds the error-report window as a parentless, fixed-size dialog holding a reference to the
 * application context.
 */
#include "online/TForm5.h"

namespace qm {

TForm5::TForm5(AppContext& context)
    : QDialog(nullptr)
    , m_context(context)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Quizmaro 2012 - Raportowanie błędów"));
    setFixedSize(504, 258);
}

} // namespace qm
