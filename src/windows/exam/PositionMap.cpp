/*
 * Lays out the twenty position buttons and their answer strips shared by the test and past-test
 * windows, and restyles whichever one is current. buildPositionMap fills 1-based arrays and wires
 * each button to the caller's callback with its number; callers later pass buttons from the map to
 * showCurrent.
 */
#include "windows/exam/PositionMap.h"

#include "widgets/Controls.h"
#include "widgets/Fonts.h"

#include <QLabel>
#include <QPushButton>

namespace qm {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);

}  // namespace

PositionMap buildPositionMap(QWidget* window, const std::function<void(int)>& go)
{
    using namespace controls;
    PositionMap map;
    // Four columns of five positions; each button is followed by a white strip with
    // the given answer and, 36 px further right, the correct one.
    for (int p = 1; p <= kTestLength; ++p) {
        // For example, p = 7 gives column 1 and row 1, so the button sits at x = 453, y = 92.
        const int column = (p - 1) / 5;
        const int row = (p - 1) % 5;
        const int x = 342 + column * 111;
        const int y = 58 + row * 34;
        // Slot 0 of each array stays null.
        const auto i = static_cast<size_t>(p);

        // Names are zero-padded to two digits: P01 to P20.
        QPushButton* position = button(window, QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0')), {x, y, 31, 25},
                                       QString::number(p), tahomaPx(11, true), EnterKey::Ignored);
        position->setFocusPolicy(Qt::NoFocus);
        position->setAccessibleName(QStringLiteral("Pytanie %1").arg(p));
        // p is captured by value, so each button reports its own number.
        QObject::connect(position, &QAbstractButton::clicked, window, [go, p] { go(p); });
        map.P[i] = position;

        auto* strip = new QWidget(window);
        strip->setObjectName(QStringLiteral("Strip%1").arg(p));
        // The strip begins 2 px past the 31 px button.
        strip->setGeometry(x + 33, y, 76, 25);
        setBackground(strip, Qt::white);

        map.Label[i] = label(strip, QStringLiteral("Label%1").arg(p), {3, 2, 36, 21}, QStringLiteral("___"),
                             tahomaPx(16, true), kGreen);
        map.Label[i]->setAccessibleDescription(QStringLiteral("Zaznaczone odpowiedzi, pytanie %1").arg(p));
        map.Od[i] = label(strip, QStringLiteral("Od%1").arg(p), {39, 2, 36, 21}, QString(), tahomaPx(16, true), kRed);
        map.Od[i]->setAccessibleDescription(QStringLiteral("Poprawna odpowiedź, pytanie %1").arg(p));
    }
    return map;
}

void showCurrent(QPushButton* position, bool current)
{
    controls::setTextColour(position, current ? kRed : kBlack);
    // The existing font is copied so its size and weight stay; only the underline changes.
    QFont font = position->font();
    font.setUnderline(current);
    position->setFont(font);
}

}  // namespace qm
