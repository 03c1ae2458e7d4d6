#pragma once

#include <QLineEdit>

// The number editor of a list cell: digits and one decimal point, at most
// seven characters; every other character is dropped and nothing is pasted.
class NumberCellEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberCellEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
