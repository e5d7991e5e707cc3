/*
 * Makes a QPlainTextEdit read like static text, and stops any selection from staying. After each
 * text change, key press or selecting mouse drag, dropSelection puts a collapsed cursor back at
 * position 0.
 */
#include "widgets/ReadOnlyMemo.h"

#include <QTextCursor>

namespace qm {

ReadOnlyMemo::ReadOnlyMemo(const QString& objectName, QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCursorWidth(0);
    viewport()->setCursor(Qt::ArrowCursor);
    // The default inner margin. QuestionView sets its own margin on this document after creating
    // its memos.
    document()->setDocumentMargin(2);
}

void ReadOnlyMemo::setText(const QString& text)
{
    setPlainText(text);
    dropSelection();
}

void ReadOnlyMemo::appendLine(const QString& line)
{
    appendPlainText(line);
    dropSelection();
}

void ReadOnlyMemo::dropSelection()
{
    // textCursor returns a copy, so the moved cursor must be set back. setPosition without
    // KeepAnchor collapses any selection.
    QTextCursor cursor = textCursor();
    cursor.setPosition(0);
    setTextCursor(cursor);
}

void ReadOnlyMemo::keyPressEvent(QKeyEvent* event)
{
    // A key reaching the memo never leaves a caret or a selection behind.
    QPlainTextEdit::keyPressEvent(event);
    dropSelection();
}

void ReadOnlyMemo::mouseMoveEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    // Resets only when a selection exists, so plain mouse movement leaves the cursor alone.
    if (textCursor().hasSelection())
        dropSelection();
}

}  // namespace qm
