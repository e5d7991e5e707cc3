#include "support/ContrastChecks.h"

#include "widgets/Controls.h"
#include "widgets/ImageButton.h"
#include "widgets/Look.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace qm::test {

double renderedTextContrast(const QImage& withText, const QImage& withoutText)
{
    double best = 0;
    const QImage a = withText.convertToFormat(QImage::Format_RGB32);
    const QImage b = withoutText.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb ink = a.pixel(x, y);
            const QRgb behind = b.pixel(x, y);
            if (ink != behind)
                best = std::max(best, look::contrastRatio(QColor(ink), QColor(behind)));
        }
    }
    return best;
}

int focusRingPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == controls::kFocusLight;
    return count;
}

namespace {

// The widget's text and a way to take it away and give it back; nothing for a
// widget that draws no text of its own.
struct TextHandle {
    QString text;
    std::function<void(const QString&)> set;
};

std::optional<TextHandle> textOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull())
        return TextHandle {label->text(), [label](const QString& t) { label->setText(t); }};
    if (qobject_cast<ImageButton*>(w))
        return std::nullopt;
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return TextHandle {button->text(), [button](const QString& t) { button->setText(t); }};
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An empty field shows its hint ("Szukaj (Ctrl+F)"), which is read too.
        if (edit->text().isEmpty())
            return TextHandle {edit->placeholderText(), [edit](const QString& t) { edit->setPlaceholderText(t); }};
        return TextHandle {edit->text(), [edit](const QString& t) { edit->setText(t); }};
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return TextHandle {memo->toPlainText(), [memo](const QString& t) { memo->setPlainText(t); }};
    return std::nullopt;
}

}  // namespace

std::vector<MeasuredText> measureTexts(QWidget& window)
{
    std::vector<MeasuredText> measured;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->width() <= 0 || w->height() <= 0)
            continue;
        const std::optional<TextHandle> handle = textOf(w);
        if (!handle || handle->text.trimmed().isEmpty())
            continue;
        // What the user sees of the widget: clipped by every parent on the way.
        QRect area(w->mapTo(&window, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p != nullptr && p != &window; p = p->parentWidget())
            area &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
        area &= window.rect();
        if (area.isEmpty())
            continue;
        // Without antialiasing, so that every pixel of the text has its full colour:
        // a thin stroke at a fraction of a pixel (an underscore) would otherwise
        // have only blended pixels, closer to the background than the text is.
        const QFont designed = w->font();
        QFont sharp = designed;
        sharp.setStyleStrategy(QFont::NoAntialias);
        w->setFont(sharp);
        const QImage withText = window.grab(area).toImage();
        handle->set(QString());
        const QImage withoutText = window.grab(area).toImage();
        handle->set(handle->text);
        w->setFont(designed);
        measured.push_back(
            {w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
             handle->text, renderedTextContrast(withText, withoutText)});
    }
    return measured;
}

}  // namespace qm::test
