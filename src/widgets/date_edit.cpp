/*
 * A CMaskEdit built with the date-edit rules; SetTime hands its text to applyTime.
 */
#include "date_edit.h"

CDateEdit::CDateEdit(QWidget* parent) : CMaskEdit(MaskEditRules::dateEdit(), parent) {}

void CDateEdit::SetTime(const QString& text) { applyTime(text); }
