#pragma once

#include "mask_edit_rules.h"

#include <QLineEdit>

// A single-line edit with a fixed mask: separators stay in place, typing
// overwrites, and each position accepts only what its mask character allows.
// The typing rules live in MaskEditRules; this edit only forwards keys to them
// and shows the result. Paste, cut and clear requests are ignored.
class CMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMaskEdit(QWidget* parent = nullptr);

    MaskEditRules& rules() { return m_rules; }
    const MaskEditRules& rules() const { return m_rules; }

protected:
    CMaskEdit(const MaskEditRules& rules, QWidget* parent);

    // Shows text and stores it as the kind's SetTime does.
    void applyTime(const QString& text);

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void typeCharacter(char c);
    void takeSelectionFromEdit();
    void showRules();
    bool isIgnoredEditingRequest(const QKeyEvent* event) const;
    static bool isPlainEditKey(const QKeyEvent* event);

    MaskEditRules m_rules;
};
