/*
 * Builds the edit on the small-time rules; SetTime forwards to applyTime.
 */
#include "small_time_edit.h"

CSmallTimeEdit::CSmallTimeEdit(QWidget* parent) : CMaskEdit(MaskEditRules::smallTimeEdit(), parent) {}

void CSmallTimeEdit::SetTime(const QString& text) { applyTime(text); }
