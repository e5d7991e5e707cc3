#pragma once

#include <QPlainTextEdit>

namespace qm {

// A read-only text box that reads like static text: no frame, no caret, no
// selection that stays, not a tab stop, arrow cursor. The text wraps at word
// boundaries. Screen readers still read it as text.
class ReadOnlyMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    ReadOnlyMemo(const QString& objectName, QWidget* parent);

    void setText(const QString& text);
    QString text() const { return toPlainText(); }
    // Appends one line (the remark box's "Uwagi dodatkowe:" and the remark).
    void appendLine(const QString& line);
    void clearLines() { clear(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void dropSelection();
};

}  // namespace qm
