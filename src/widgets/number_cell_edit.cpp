/*
 * A line edit for list-cell numbers that hands each printable key without Control or Alt to
 * NumberCellRules::accepts, together with the current text and selection, and drops the key when
 * the rules refuse it. Other keys reach QLineEdit as usual. Paste keys, drops, the context menu,
 * input methods and middle-button paste are turned off, so typing is the only way in.
 */
#include "number_cell_edit.h"

#include "number_cell_rules.h"

#include <QKeyEvent>
#include <QMouseEvent>

NumberCellEdit::NumberCellEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(NumberCellRules::MaxLength);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void NumberCellEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool character = typed.size() == 1 && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!character) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const char16_t code = typed.at(0).unicode();
    // A caret counts as an empty selection at the cursor, the form the rules expect.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    // Non-ASCII characters are dropped before the narrowing to char.
    if (code < 128 && NumberCellRules::accepts(text().toStdString(), start, end, static_cast<char>(code)))
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}

// The middle button would paste the selection clipboard.
void NumberCellEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
