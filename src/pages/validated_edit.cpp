#include "validated_edit.h"

#include "help_tip.h"
#include "input_rejected.h"

#include <QKeyEvent>

ValidatedEdit::ValidatedEdit(int controlId, QWidget* parent) : QLineEdit(parent), m_controlId(controlId) {
    helpTip::setControlId(this, controlId);
}

void ValidatedEdit::bind(const QString& text, const Rules& rules, Setter setter) {
    m_restore = text;
    m_rules = rules;
    m_setter = std::move(setter);
    setText(text);
}

bool ValidatedEdit::refusesCharacter(QChar c) const {
    if (c == QLatin1Char(' ')) return !m_rules.spacesAllowed;
    if (m_rules.digitsOnly) return !c.isDigit();
    if (m_rules.anyCharacter) return false;
    return !(c.isLetterOrNumber() || c == QLatin1Char('.'));
}

void ValidatedEdit::putPlusInFront() {
    if (text().contains(QLatin1Char('+'))) return;
    setText((QStringLiteral("+") + text()).left(PlusTextLength));
}

void ValidatedEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Shortcuts such as Ctrl+A are not typing, whatever text they carry.
    const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool character = !shortcut && typed.size() == 1 && typed[0].isPrint();
    if (character && m_rules.digitsOnly && m_rules.plusAllowed && typed[0] == QLatin1Char('+')) {
        putPlusInFront();
        return;
    }
    if (character && refusesCharacter(typed[0])) return;
    QLineEdit::keyPressEvent(event);
}

void ValidatedEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Escape) setText(m_restore);
    if (!m_setter) return;
    // Every text typed reaches the setter, so the record may hold a part of
    // what was typed; putting the restore text back hands it back too.
    if (m_setter(text().toStdString()))
        inputRejected::lower();
    else
        inputRejected::raise();
}

void ValidatedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!m_setter || !inputRejected::isRaised()) return;
    setText(m_restore);
    m_setter(m_restore.toStdString());
    inputRejected::lower();
    helpTip::showAt(mapToGlobal(rect().bottomRight()), m_controlId, this);
}
