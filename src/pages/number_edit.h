#pragma once

#include <QLineEdit>

// An edit that only ever holds a number (integer or decimal): a change whose
// text does not parse in full puts the text and selection from before the key
// back. An empty text and leading spaces count as numbers while typing; a lone
// minus sign does not. Leaving it empty shows the default value as "%.1f".
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    NumberEdit(int controlId, double defaultValue, QWidget* parent = nullptr);

    static bool isNumberText(const QString& text);

signals:
    // The focus left the edit, after the default value was put in.
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void checkChange(const QString& text);

    double m_default;
    QString m_before;
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    int m_cursor = 0;
};
