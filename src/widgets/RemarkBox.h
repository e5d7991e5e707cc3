#pragma once

#include <QFrame>

namespace qm {

class ReadOnlyMemo;

// The grey box with a question's remark under "Uwagi dodatkowe:": the learning
// window shows it after a check, the test window after the evaluation and the
// past-test window for every position. It hides itself when there is no remark.
class RemarkBox : public QFrame {
    Q_OBJECT
public:
    RemarkBox(QWidget* parent, const QRect& place);

    void showRemark(const QString& remark);
    QString remark() const { return m_remark; }

    ReadOnlyMemo* ExpTxt = nullptr;

private:
    QString m_remark;
};

}  // namespace qm
