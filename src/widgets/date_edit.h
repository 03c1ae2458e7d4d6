#pragma once

#include "mask_edit.h"

// Day and month positions follow the dd/mm rules; the user of the edit sets its
// mask and prompt through rules().
class CDateEdit : public CMaskEdit {
    Q_OBJECT
public:
    explicit CDateEdit(QWidget* parent = nullptr);

    void SetTime(const QString& text);
};
