#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

// An edit bound to a setter: the identity and location edits of the channel
// page and the alarm number of the alarm dialog. Typing is filtered by four
// switches, and pasted or dropped text by the same rules; on every key release,
// paste and drop the text goes to the setter, whose refusal
// raises the application's input-rejected flag. Leaving the edit while the
// flag is raised puts back the text it was given and shows the help text of
// its control id at its bottom-right corner.
class ValidatedEdit : public QLineEdit {
    Q_OBJECT
public:
    struct Rules {
        bool spacesAllowed = false;
        bool digitsOnly = false;
        bool plusAllowed = false;  // with digitsOnly: a "+" goes to the front
        bool anyCharacter = false;
    };
    using Setter = std::function<bool(const std::string&)>;

    static constexpr int PlusTextLength = 16;

    ValidatedEdit(int controlId, QWidget* parent = nullptr);

    // The text shown and kept as the restore text, the rules and the setter
    // (none: typing is only filtered).
    void bind(const QString& text, const Rules& rules, Setter setter);
    QString restoreText() const { return m_restore; }
    // Shows the help text of the control at the edit's bottom-right corner.
    void showHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A text the setter refused gives way to the last accepted one, with the help shown.
    void restoreRefusedText();
    bool refusesCharacter(QChar c) const;
    bool isPlusToFront(QChar c) const;
    void putPlusInFront();
    void insertFiltered(const QString& given);
    void passToSetter();

    int m_controlId;
    QString m_restore;
    Rules m_rules;
    Setter m_setter;
};
