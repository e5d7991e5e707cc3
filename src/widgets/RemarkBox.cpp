#include "widgets/RemarkBox.h"

#include "model/LearningRules.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/ReadOnlyMemo.h"

namespace qm {

namespace {

// Grey on light grey, as in the learning window: the remark is a side note, not
// part of the question.
const QColor kRemarkGrey(219, 219, 219);
const QColor kRemarkText(128, 128, 128);

}  // namespace

RemarkBox::RemarkBox(QWidget* parent, const QRect& place)
    : QFrame(parent)
{
    using namespace controls;
    setObjectName(QStringLiteral("ExpBox"));
    setGeometry(place);
    setBackground(this, kRemarkGrey);
    ExpTxt = memo(this, QStringLiteral("ExpTxt"), {4, 3, place.width() - 8, place.height() - 6}, tahomaPx(11),
                  QStringLiteral("Uwagi dodatkowe"));
    setBackground(ExpTxt, kRemarkGrey);
    setBackground(ExpTxt->viewport(), kRemarkGrey);
    setTextColour(ExpTxt, kRemarkText);
    hide();
}

void RemarkBox::showRemark(const QString& remark)
{
    m_remark = remark;
    ExpTxt->clearLines();
    if (remark.isEmpty()) {
        hide();
        return;
    }
    ExpTxt->appendLine(kLearningRemarkHeading);
    ExpTxt->appendLine(remark);
    show();
}

}  // namespace qm
