/*
 * answerDropped returns false at once unless the guard reports a changed logger; otherwise it
 * shows an information box titled with the main caption and returns true.
 */
#include "answer_dropped.h"

#include "string_ids.h"
#include "string_table.h"

#include <QMessageBox>

bool answerDropped(const AnswerGuard& guard, QWidget* parent) {
    if (!guard.loggerChanged()) return false;
    tellAnswerDropped(parent);
    return true;
}

void tellAnswerDropped(QWidget* parent) {
    QMessageBox::information(parent, QString::fromStdString(strings::loadString(strings::MainCaption)),
                             QString::fromStdString(droppedAnswerText()));
}
