/*
 * Shows a notice balloon: an information icon, a bold title and a wrapped description in a rounded
 * box whose tail points at a given screen point. showAt stores the point, lays the widget out in
 * placeAt, shows it and starts a single-shot timer that hides it; a click hides it at once.
 * placeAt sizes the box from the current texts and picks the side. It builds the outline that
 * paintEvent strokes and the matching window mask, and moves the widget so the tail's tip lands on
 * the point. Sizes follow new texts only at the next showAt.
 */
#include "widgets/BalloonHint.h"

#include "widgets/Fonts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace qm {

namespace {

constexpr int kMargin = 10;
constexpr int kGap = 6;
constexpr int kIconSize = 16;
constexpr int kTailHeight = 16;
constexpr int kTailBase = 20;
constexpr int kRadius = 8;
constexpr int kMaxTextWidth = 420;
// Fifteen seconds before the notice hides itself, unless setHideAfter changes it.
constexpr int kDefaultHideAfterMs = 15000;

// Trailing line breaks of a description would only add empty space at the bottom.
QString shownDescription(const QString& description)
{
    // Strips any mix of both characters from the end, so "a\r\n" becomes "a"; breaks inside the
    // text stay.
    QString text = description;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

}  // namespace

BalloonHint::BalloonHint(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("BalloonHint1"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("BalloonIcon"));
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSize, kIconSize));
    m_icon->setFixedSize(kIconSize, kIconSize);

    QPalette text = palette();
    text.setColor(QPalette::WindowText, QColor(0x1E, 0x1E, 0x1E));

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("BalloonTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(tahomaPx(11, true));
    m_titleLabel->setPalette(text);

    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setObjectName(QStringLiteral("BalloonDescription"));
    m_descriptionLabel->setTextFormat(Qt::PlainText);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setFont(tahomaPx(11));
    m_descriptionLabel->setPalette(text);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_hideTimer = new QTimer(this);
    m_hideTimer->setObjectName(QStringLiteral("BalloonHideTimer"));
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kDefaultHideAfterMs);
    // The timer only hides the widget; each showAt starts it again.
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void BalloonHint::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
    setAccessibleName(title);
}

void BalloonHint::setDescription(const QString& description)
{
    m_description = description;
    m_descriptionLabel->setText(shownDescription(description));
    // The label shows the trimmed text while the accessible description keeps the original.
    setAccessibleDescription(description);
}

void BalloonHint::setHideAfter(int milliseconds)
{
    m_hideTimer->setInterval(milliseconds);
}

int BalloonHint::hideAfter() const
{
    return m_hideTimer->interval();
}

bool BalloonHint::isHidePending() const
{
    return m_hideTimer->isActive();
}

void BalloonHint::showAt(const QPoint& tip)
{
    m_tip = tip;
    placeAt(tip);
    show();
    m_hideTimer->start();
}

void BalloonHint::placeAt(const QPoint& tip)
{
    // The size follows the text: the longest line, capped, with the description
    // wrapped to that width.
    const QFontMetrics titleMetrics(m_titleLabel->font());
    const QFontMetrics textMetrics(m_descriptionLabel->font());
    // The width is the widest of the title row and each description line, plus 2, capped at 420: a
    // 200 px title gives 222, a 300 px line then wins with 302, and the body is 322 wide.
    int textWidth = kIconSize + kGap + titleMetrics.horizontalAdvance(m_title);
    for (const QString& line : m_descriptionLabel->text().split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, textMetrics.horizontalAdvance(line));
    textWidth = std::min(textWidth + 2, kMaxTextWidth);
    const int titleHeight = std::max(kIconSize, m_titleLabel->sizeHint().height());
    const int descriptionHeight =
        m_descriptionLabel->text().isEmpty() ? 0 : m_descriptionLabel->heightForWidth(textWidth);
    const int bodyWidth = textWidth + 2 * kMargin;
    // Margins of 10 surround the rows, with the 6 px gap only when a description exists; the tail
    // adds 16 below or above.
    const int bodyHeight = kMargin + titleHeight + (descriptionHeight > 0 ? kGap + descriptionHeight : 0) + kMargin;
    const int height = bodyHeight + kTailHeight;

    // Above the point when there is room (the notices point at the bottom of the
    // desktop), below it otherwise; shifted sideways to stay on the desktop.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    // Without screen information the balloon always goes above the point.
    m_pointsDown = desktop.isEmpty() || tip.y() - height >= desktop.top();
    // The tip sits three quarters along the body, and the clamp keeps the body on the desktop; the
    // max keeps the clamp's range valid when the body is wider than the desktop.
    int left = tip.x() - bodyWidth * 3 / 4;
    if (!desktop.isEmpty())
        left = std::clamp(left, desktop.left(), std::max(desktop.left(), desktop.right() + 1 - bodyWidth));
    // Keeps the tip at least one pixel inside the widget's sides.
    const int tipX = std::clamp(tip.x() - left, 1, bodyWidth - 2);
    m_tipLocal = QPoint(tipX, m_pointsDown ? height - 1 : 0);

    const QRect body = m_pointsDown ? QRect(0, 0, bodyWidth, bodyHeight) : QRect(0, kTailHeight, bodyWidth, bodyHeight);
    // The tail's base lies one pixel inside the body, so the union joins them without a seam.
    const int edgeY = m_pointsDown ? body.bottom() - 1 : body.top() + 1;
    // The base stays clear of the rounded corners; the max covers bodies too narrow for both.
    const int baseLeft = std::clamp(tipX - kTailBase / 2, kRadius, std::max(kRadius, bodyWidth - kRadius - kTailBase));
    QPainterPath outline;
    // Half-pixel insets put the 1 px pen on pixel centres.
    outline.addRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    QPainterPath tail;
    tail.moveTo(baseLeft, edgeY);
    tail.lineTo(m_tipLocal.x() + 0.5, m_tipLocal.y() + 0.5);
    tail.lineTo(baseLeft + kTailBase, edgeY);
    tail.closeSubpath();
    m_outline = outline.united(tail);

    const QPoint content = body.topLeft() + QPoint(kMargin, kMargin);
    m_icon->move(content.x(), content.y() + (titleHeight - kIconSize) / 2);
    m_titleLabel->setGeometry(content.x() + kIconSize + kGap, content.y(), textWidth - kIconSize - kGap, titleHeight);
    m_descriptionLabel->setGeometry(content.x(), content.y() + titleHeight + kGap, textWidth, descriptionHeight);

    setFixedSize(bodyWidth, height);
    // Shaped by a mask, which needs no compositing window manager.
    QPainterPath maskPath;
    maskPath.addRoundedRect(QRectF(body), kRadius, kRadius);
    maskPath = maskPath.united(tail);
    // The 1 x 1 square adds back the tip's own pixel, which the polygon of the sharp point can
    // leave out.
    setMask(QRegion(maskPath.toFillPolygon().toPolygon()).united(QRect(m_tipLocal, QSize(1, 1))));
    // Moves the window so its local tip lands on the requested point.
    move(tip - m_tipLocal);
}

void BalloonHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = m_outline.boundingRect();
    // The gradient spans the outline's bounds, tail included, from white at the top.
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0.0, Qt::white);
    fill.setColorAt(1.0, QColor(0xE4, 0xE5, 0xF0));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(0x76, 0x76, 0x76), 1));
    painter.drawPath(m_outline);
}

void BalloonHint::mousePressEvent(QMouseEvent* event)
{
    // A click dismisses the notice, as on the desktop's own balloons.
    event->accept();
    // Stopping the timer makes isHidePending report false after a click.
    m_hideTimer->stop();
    hide();
}

}  // namespace qm
