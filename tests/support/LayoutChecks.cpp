/*
 * Two GoogleTest helpers that report with EXPECT, so every offending control is listed in one run.
 * One compares each text's advance width with its control's width. The other gathers the window's
 * named visible controls and checks that each lies inside the window and meets no other unless
 * paired in intended.
 */
#include "support/LayoutChecks.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::test {

void expectTextsFit(std::initializer_list<TextInControl> cases)
{
    for (const TextInControl& c : cases) {
        // Only the width is checked; the height of the text is not.
        const int needed = QFontMetrics(c.control->font()).horizontalAdvance(c.text);
        EXPECT_LE(needed, c.control->width())
            << c.control->objectName().toStdString() << ": \"" << c.text.toStdString() << "\"";
    }
}

void expectNoOverlaps(QWidget* window, QWidget* background, const QList<QPair<QWidget*, QWidget*>>& intended)
{
    const auto isIntended = [&intended](QWidget* a, QWidget* b) {
        // Pairs match in either order, so listing (a, b) also excuses (b, a).
        return intended.contains(qMakePair(a, b)) || intended.contains(qMakePair(b, a));
    };
    // A child that shows only through a mask (the question view) is a group of
    // controls at the window's places: its own children count instead of it.
    QList<QPair<QWidget*, QRect>> placed;
    for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == background || w->objectName().isEmpty() || !w->isVisibleTo(window))
            continue;
        // An empty mask means the child is drawn whole and counts as one control.
        if (w->mask().isEmpty()) {
            placed.append({w, w->geometry()});
            continue;
        }
        // Children of a masked child are moved into window coordinates by adding its position.
        for (QWidget* part : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!part->objectName().isEmpty() && part->isVisibleTo(window))
                placed.append({part, part->geometry().translated(w->pos())});
        }
    }
    // Each unordered pair is compared once, since j starts after i.
    for (qsizetype i = 0; i < placed.size(); ++i) {
        const auto& [a, aPlace] = placed[i];
        EXPECT_TRUE(window->rect().contains(aPlace)) << a->objectName().toStdString();
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            const auto& [b, bPlace] = placed[j];
            EXPECT_FALSE(!isIntended(a, b) && aPlace.intersects(bPlace))
                << a->objectName().toStdString() << " / " << b->objectName().toStdString();
        }
    }
}

}  // namespace qm::test
