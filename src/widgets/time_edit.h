#pragma once

#include "mask_edit.h"

#include <QTime>

// "00:00": hours 00-23 and minutes 00-59; backspace blanks a digit.
class CTimeEdit : public CMaskEdit {
    Q_OBJECT
public:
    explicit CTimeEdit(QWidget* parent = nullptr);

    void SetTime(const QString& text);
    // The shown text read as a time of day; invalid when it is not one.
    QTime GetTime() const;
};
