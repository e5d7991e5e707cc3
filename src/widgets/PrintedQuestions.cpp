#include "widgets/PrintedQuestions.h"

#include <QBuffer>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace qm {

namespace {

constexpr char kLetters[] = "ABC";

// Texts come from the database and the history: never markup, and line breaks kept.
QString html(const QString& text)
{
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

QString answerLine(const PrintedQuestion& q, int index)
{
    const QChar letter = QLatin1Char(kLetters[index]);
    const bool right = q.correct.contains(letter);
    const bool chosen = q.given && q.given->contains(letter);
    QString mark;
    if (right)
        mark = QStringLiteral(" <b>✓ poprawna</b>");
    if (chosen)
        mark += QStringLiteral(" <i>(zaznaczona)</i>");
    const QString body =
        QStringLiteral("<b>%1.</b> %2").arg(letter).arg(html(q.answers[static_cast<std::size_t>(index)]));
    return QStringLiteral("<p style=\"margin:2px 0 2px 12px\">%1%2</p>")
        .arg(right ? QStringLiteral("<u>%1</u>").arg(body) : body, mark);
}

}  // namespace

QString printedLetters(const QString& letters)
{
    if (letters.isEmpty())
        return QStringLiteral("brak odpowiedzi");
    QStringList parts;
    for (const QChar c : letters)
        parts.append(QString(c));
    return parts.join(QStringLiteral(", "));
}

void fillPrintedDocument(QTextDocument& document, const PrintedDocument& printed)
{
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // A picture takes at most about half the text width of A4, as on the screen.
    const int pictureWidth = 360;
    QString body = QStringLiteral("<h1 style=\"font-size:16pt\">%1</h1>").arg(html(printed.title));
    if (!printed.subtitle.isEmpty())
        body += QStringLiteral("<p>%1</p>").arg(html(printed.subtitle));
    int pictureNumber = 0;
    for (const PrintedQuestion& q : printed.questions) {
        body += QStringLiteral("<h2 style=\"font-size:12pt; margin-top:14px\">%1</h2>").arg(html(q.heading));
        if (!q.picturePath.isEmpty()) {
            QImageReader reader(q.picturePath);
            reader.setAutoTransform(true);
            const QImage picture = reader.read();
            if (!picture.isNull()) {
                const QUrl name(QStringLiteral("picture:%1").arg(++pictureNumber));
                document.addResource(QTextDocument::ImageResource, name, picture);
                const int width = std::min(pictureWidth, picture.width());
                body += QStringLiteral("<p><img src=\"%1\" width=\"%2\"></p>").arg(name.toString()).arg(width);
            }
        }
        body += QStringLiteral("<p>%1</p>").arg(html(q.question));
        for (int i = 0; i < 3; ++i)
            body += answerLine(q, i);
        body += QStringLiteral("<p>Poprawna odpowiedź: <b>%1</b>").arg(printedLetters(q.correct));
        if (q.given) {
            const bool right = *q.given == q.correct;
            body += QStringLiteral("<br>Twoja odpowiedź: <b>%1</b> – %2")
                        .arg(printedLetters(*q.given), right ? QStringLiteral("dobrze") : QStringLiteral("błąd"));
        }
        body += QStringLiteral("</p>");
        if (!q.remark.isEmpty())
            body += QStringLiteral("<p style=\"margin-left:12px\"><i>Uwagi:</i> %1</p>").arg(html(q.remark));
    }
    document.setHtml(body);
}

void printDocument(const PrintedDocument& printed, QPagedPaintDevice& device)
{
    QTextDocument document;
    fillPrintedDocument(document, printed);
    document.print(&device);
}

QByteArray pdfBytes(const PrintedDocument& printed)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(printed.title);
        writer.setCreator(QStringLiteral("Quizmaro 2012"));
        // No margins of the page's own: the text document keeps 2 cm on every side
        // when it prints, and both together would leave a narrow column.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        printDocument(printed, writer);
    }  // the writer ends the PDF when it goes
    return pdf;
}

std::optional<QString> savePdf(const PrintedDocument& printed, const QString& path)
{
    const QByteArray pdf = pdfBytes(printed);
    QSaveFile file(path);
    // The explicit flush: Qt 6.4 forgets a failure of the flush that commit() does
    // itself (a full disk) and would rename a short file into place.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace qm
