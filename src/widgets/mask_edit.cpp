/*
 * Puts a QLineEdit in front of a MaskEditRules copy. A key press first passes
 * isIgnoredEditingRequest; then navigation keys go to QLineEdit, while Backspace or a printable
 * ASCII character goes to typeCharacter. typeCharacter copies the shown text and selection into
 * the rules, lets them decide, and writes the resulting text and caret back. Paste, cut, drops,
 * middle-click paste, input methods and the menu's editing actions are shut out, so the text
 * changes only through the rules or applyTime.
 */
#include "mask_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Actions of the edit's standard menu that would change the text behind the
// mask's back.
const char* const RemovedMenuActions[] = {"edit-undo", "edit-redo", "edit-cut", "edit-paste",
                                          "edit-delete"};

}  // namespace

CMaskEdit::CMaskEdit(QWidget* parent) : CMaskEdit(MaskEditRules{}, parent) {}

CMaskEdit::CMaskEdit(const MaskEditRules& rules, QWidget* parent)
    : QLineEdit(parent), m_rules(rules) {
    // Drops and input-method text would reach the edit without passing through the rules.
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CMaskEdit::applyTime(const QString& text) {
    m_rules.setTime(text.toStdString());
    setText(text);
}

void CMaskEdit::keyPressEvent(QKeyEvent* event) {
    if (isIgnoredEditingRequest(event)) {
        event->accept();
        return;
    }
    // A read-only edit leaves every editing key to QLineEdit, which drops it.
    if (!m_rules.useMask() || isPlainEditKey(event) || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        typeCharacter(MaskEditRules::Backspace);
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Text of several characters, a key with a command modifier, or a non-printable key is
    // ignored, so it goes on to the parent, for example as a shortcut.
    const bool commandKey = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (typed.size() != 1 || commandKey || !typed.at(0).isPrint()) {
        event->ignore();
        return;
    }
    const char16_t code = typed.at(0).unicode();
    // Only ASCII reaches the rules; any other character beeps.
    if (code >= 128)
        QApplication::beep();
    else
        typeCharacter(static_cast<char>(code));
    event->accept();
}

bool CMaskEdit::isIgnoredEditingRequest(const QKeyEvent* event) const {
    // Paste and cut are refused even without a mask; the other requests are refused only when the
    // mask is in use.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    if (!m_rules.useMask())
        return false;
    return event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete ||
           event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
           event->matches(QKeySequence::DeleteEndOfLine) ||
           event->matches(QKeySequence::DeleteEndOfWord) ||
           event->matches(QKeySequence::DeleteCompleteLine);
}

// Keys that move the caret, copy, or leave the edit keep their usual meaning.
bool CMaskEdit::isPlainEditKey(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll);
    }
}

void CMaskEdit::typeCharacter(char c) {
    // The rules first take the current text, which setText may have changed, and then the
    // selection or the caret.
    takeSelectionFromEdit();
    // An accepted key is reported through textEdited, as typing into a plain QLineEdit would be.
    switch (m_rules.type(c)) {
    case MaskEditRules::KeyResult::Accepted:
        showRules();
        emit textEdited(text());
        break;
    case MaskEditRules::KeyResult::Refused:
        showRules();  // a refused key may still have stepped over a literal
        QApplication::beep();
        break;
    case MaskEditRules::KeyResult::RefusedSilently:
    case MaskEditRules::KeyResult::PassedOn:
        break;
    }
}

void CMaskEdit::takeSelectionFromEdit() {
    const std::string shown = text().toStdString();
    if (m_rules.text() != shown)
        m_rules.setText(shown);
    if (hasSelectedText())
        m_rules.setSelection(selectionStart(), selectionEnd());
    else
        m_rules.setCaret(cursorPosition());
}

void CMaskEdit::showRules() {
    const QString shown = QString::fromStdString(m_rules.text());
    // setText runs only when the text changed; the caret then moves to the rules' selection start.
    if (shown != text())
        setText(shown);
    setCursorPosition(m_rules.selectionStart());
}

void CMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // Actions are matched by their object names.
    for (QAction* action : menu->actions()) {
        for (const char* name : RemovedMenuActions)
            if (action->objectName() == QLatin1String(name))
                menu->removeAction(action);
    }
    // The menu deletes itself once closed, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The middle button would paste the selection clipboard.
void CMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Ignored so composed text never reaches the edit outside the rules.
void CMaskEdit::inputMethodEvent(QInputMethodEvent* event) { event->ignore(); }
