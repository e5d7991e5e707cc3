#pragma once

#include <QString>

class QWidget;

namespace qm {

struct AppContext;

// Opens the error-report window modally for the question on show in the test or
// learning window: type "Zgłoszenie błędu w pytaniu", the number filled in, type
// and number locked. Returns when the report window has closed.
void openQuestionReport(AppContext& context, QWidget* parent, const QString& questionNumber);

} // namespace qm
