#pragma once

#include "mask_edit.h"

// "00:00" in whole tens of minutes, hours up to 41; the last digit is never typed.
class CSmallTimeEdit : public CMaskEdit {
    Q_OBJECT
public:
    explicit CSmallTimeEdit(QWidget* parent = nullptr);

    void SetTime(const QString& text);
    // The shown text as it stands, unparsed.
    QString GetText() const { return text(); }
};
