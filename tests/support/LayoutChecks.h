#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

class QWidget;

namespace qm::test {

// Layout checks that hold for every window, instead of restating its coordinates:
// what matters is that each text can be read whole and no control hides another.

struct TextInControl {
    QWidget* control;
    QString text;  // the longest text the control ever shows
};
// Each text fits its control's width in the control's own font.
void expectTextsFit(std::initializer_list<TextInControl> cases);

// The window's visible controls (its direct children with an object name) lie
// inside the window and do not overlap one another; `background` is left out, and
// so are the pairs in `intended` (a control placed inside another by design).
void expectNoOverlaps(QWidget* window, QWidget* background, const QList<QPair<QWidget*, QWidget*>>& intended = {});

}  // namespace qm::test
