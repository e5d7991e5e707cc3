#pragma once

#include "app/AppContext.h"

#include <QDialog>

namespace qm {

// The test window.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(AppContext& context);

private:
    AppContext& m_context;
};

} // namespace qm
