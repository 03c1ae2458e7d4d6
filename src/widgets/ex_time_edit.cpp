/*
 * Builds a CMaskEdit on the extended time rules; SetTime stores and shows text.
 */
#include "ex_time_edit.h"

CExTimeEdit::CExTimeEdit(QWidget* parent) : CMaskEdit(MaskEditRules::extendedTimeEdit(), parent) {}

void CExTimeEdit::SetTime(const QString& text) { applyTime(text); }
