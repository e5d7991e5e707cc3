#pragma once

#include "app/AppContext.h"

#include <QDialog>

namespace qm {

// The learning window.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(AppContext& context);

private:
    AppContext& m_context;
};

} // namespace qm
