#include "support/LayoutChecks.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::test {

void expectTextsFit(std::initializer_list<TextInControl> cases)
{
    for (const TextInControl& c : cases) {
        const int needed = QFontMetrics(c.control->font()).horizontalAdvance(c.text);
        EXPECT_LE(needed, c.control->width())
            << c.control->objectName().toStdString() << ": \"" << c.text.toStdString() << "\"";
    }
}

void expectNoOverlaps(QWidget* window, QWidget* background, const QList<QPair<QWidget*, QWidget*>>& intended)
{
    const auto isIntended = [&intended](QWidget* a, QWidget* b) {
        return intended.contains(qMakePair(a, b)) || intended.contains(qMakePair(b, a));
    };
    QList<QWidget*> placed;
    for (QWidget* w : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w != background && !w->objectName().isEmpty() && w->isVisibleTo(window))
            placed.append(w);
    }
    for (qsizetype i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(window->rect().contains(placed[i]->geometry())) << placed[i]->objectName().toStdString();
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(!isIntended(placed[i], placed[j]) && placed[i]->geometry().intersects(placed[j]->geometry()))
                << placed[i]->objectName().toStdString() << " / " << placed[j]->objectName().toStdString();
    }
}

}  // namespace qm::test
