#pragma once

#include "mask_edit.h"

// "00:00:00": hours, minutes and seconds; backspace puts back the digit last set.
class CExTimeEdit : public CMaskEdit {
    Q_OBJECT
public:
    explicit CExTimeEdit(QWidget* parent = nullptr);

    void SetTime(const QString& text);
    // The shown text as it stands, unparsed.
    QString GetText() const { return text(); }
};
