/*
 * Keeps a line edit's text a number: keyPressEvent records the text, cursor and selection before
 * each typed key, checkChange puts them back when the edited text does not parse, and
 * focusOutEvent fills an emptied edit with the default.
 */
#include "number_edit.h"

#include "help_tip.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <cmath>

NumberEdit::NumberEdit(int controlId, double defaultValue, QWidget* parent)
    : QLineEdit(parent), m_default(defaultValue) {
    helpTip::setControlId(this, controlId);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::checkChange);
    // setText also emits textChanged, so a number set from code becomes the text to restore.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& shown) {
        if (isNumberText(shown)) m_before = shown;
    });
}

bool NumberEdit::isNumberText(const QString& text) {
    // Accepts "", "  -3", "1." and ".5"; refuses "-", "1e5" and "1,5".
    static const QRegularExpression number(QStringLiteral("^ *([-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+))?$"));
    if (!number.match(text).hasMatch()) return false;
    const QString digits = text.trimmed();
    if (digits.isEmpty()) return true;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // A digit string too long for a finite double is refused too.
    return ok && std::isfinite(value);
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
            break;
        default:
            m_before = text();
            m_cursor = cursorPosition();
            m_selectionStart = selectionStart();
            m_selectionLength = selectedText().size();
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::checkChange(const QString& changed) {
    if (isNumberText(changed)) {
        m_before = changed;
        m_cursor = cursorPosition();
        // -1 makes a later refused edit from an unrecorded key, such as Backspace, restore the
        // cursor rather than a stale selection.
        m_selectionStart = -1;
        return;
    }
    setText(m_before);
    if (m_selectionStart >= 0 && m_selectionLength > 0)
        setSelection(m_selectionStart, m_selectionLength);
    else
        setCursorPosition(m_cursor);
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (text().trimmed().isEmpty()) setText(QString::asprintf("%.1f", m_default));
    m_before = text();
    emit left();
}
