#include "validated_edit.h"

#include "help_tip.h"
#include "input_rejected.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

ValidatedEdit::ValidatedEdit(int controlId, QWidget* parent) : QLineEdit(parent), m_controlId(controlId) {
    helpTip::setControlId(this, controlId);
    // Composed input would bypass the character rules.
    setAttribute(Qt::WA_InputMethodEnabled, false);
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

bool ValidatedEdit::isPlusToFront(QChar c) const {
    return m_rules.digitsOnly && m_rules.plusAllowed && c == QLatin1Char('+');
}

void ValidatedEdit::putPlusInFront() {
    if (text().contains(QLatin1Char('+'))) return;
    setText((QStringLiteral("+") + text()).left(PlusTextLength));
    // Typed by the user, though set here: the text is an edit like any other.
    setModified(true);
}

void ValidatedEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly()) insertFiltered(QApplication::clipboard()->text());
        return;
    }
    const QString typed = event->text();
    // Shortcuts such as Ctrl+A are not typing, whatever text they carry.
    const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool character = !shortcut && typed.size() == 1 && typed[0].isPrint();
    if (character && !isReadOnly() && isPlusToFront(typed[0])) {
        putPlusInFront();
        return;
    }
    if (character && refusesCharacter(typed[0])) return;
    // Enter commits an edit as leaving it does: a refused text goes back.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) restoreRefusedText();
    QLineEdit::keyPressEvent(event);
}

// Pasted and dropped text meets the rules of typing, character by character.
void ValidatedEdit::insertFiltered(const QString& given) {
    QString kept;
    bool plus = false;
    for (QChar c : given) {
        if (isPlusToFront(c))
            plus = true;
        else if (c.isPrint() && !refusesCharacter(c))
            kept += c;
    }
    insert(kept);
    if (plus) putPlusInFront();
}

void ValidatedEdit::passToSetter() {
    if (!m_setter) return;
    // Every text typed reaches the setter, so the record may hold a part of
    // what was typed; putting the restore text back hands it back too.
    if (m_setter(text().toStdString()))
        inputRejected::lower();
    else
        inputRejected::raise([edit = QPointer<ValidatedEdit>(this)] {
            if (edit) edit->showHelp();
        });
}

void ValidatedEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Escape) setText(m_restore);
    passToSetter();
}

void ValidatedEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste")) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] {
            insertFiltered(QApplication::clipboard()->text());
            passToSetter();
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The middle button pastes the selection clipboard.
void ValidatedEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (isReadOnly()) return;
    insertFiltered(QApplication::clipboard()->text(QClipboard::Selection));
    passToSetter();
}

void ValidatedEdit::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertFiltered(event->mimeData()->text());
    event->acceptProposedAction();
    passToSetter();
}

void ValidatedEdit::showHelp() { helpTip::showAt(mapToGlobal(rect().bottomRight()), m_controlId, this); }

void ValidatedEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    restoreRefusedText();
}

void ValidatedEdit::restoreRefusedText() {
    if (!m_setter || !inputRejected::isRaised()) return;
    setText(m_restore);
    m_setter(m_restore.toStdString());
    inputRejected::lower();
    showHelp();
}
