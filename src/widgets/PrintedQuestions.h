#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QTextDocument;

namespace qm {

// One question as it is printed: a test's review or the list of questions to study.
struct PrintedQuestion {
    QString heading;  // "Pytanie 3 (nr 117)" or "Pytanie nr 117"
    QString question;
    std::array<QString, 3> answers;  // A, B, C
    QString correct;  // the right letters, "AB"
    std::optional<QString> given;  // the letters given in the test ("" unanswered); none for a list to study
    QString remark;  // may be empty
    QString picturePath;  // the picture's file, found beforehand; empty for none
};

struct PrintedDocument {
    QString title;  // also the PDF's title
    QString subtitle;  // one line under the title, may be empty
    std::vector<PrintedQuestion> questions;
};

// The document as Qt lays it out for any paged device: a title, then each question
// with its picture (scaled to the page's text width at most), the answers with the
// right ones marked in words as well as by type, so that a grey printer or a
// screen reader of the PDF loses nothing, the answer given and the remark.
void fillPrintedDocument(QTextDocument& document, const PrintedDocument& printed);

// Prints on an A4 page set up by the caller (a printer or a PDF writer).
void printDocument(const PrintedDocument& printed, QPagedPaintDevice& device);

// The document as the bytes of a PDF file (A4, 2 cm margins).
QByteArray pdfBytes(const PrintedDocument& printed);

// Writes the document as a PDF file (A4), whole or not at all: an existing file
// of that name keeps its bytes when writing fails. Returns the problem, or
// nothing when the file was written.
std::optional<QString> savePdf(const PrintedDocument& printed, const QString& path);

// "A, B" for "AB"; "brak odpowiedzi" for none.
QString printedLetters(const QString& letters);

}  // namespace qm
