#pragma once

#include "answer_guard.h"

class QWidget;

// Tells the user that an answer was dropped because another logger's setup
// was read while its question or dialog was open. True when it was, so a
// caller can write `if (answerDropped(guard, this)) return;`.
bool answerDropped(const AnswerGuard& guard, QWidget* parent);
void tellAnswerDropped(QWidget* parent);
