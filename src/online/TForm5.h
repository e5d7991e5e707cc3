#pragma once

#include "app/AppContext.h"

#include <QDialog>

namespace qm {

// The error-report window.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(AppContext& context);

private:
    AppContext& m_context;
};

} // namespace qm
