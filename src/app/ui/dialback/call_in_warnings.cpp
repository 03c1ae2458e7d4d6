/*
 * Shows each warning from callInWarnings in turn and stops at the first answer that is not Yes.
 * With no warnings it returns true at once.
 */
#include "call_in_warnings.h"

#include "edit_questions.h"
#include "ui_text.h"

#include <QMessageBox>
#include <QWidget>

bool confirmCallInWarnings(QWidget* dialog, const LoggerWideSettings& entered, int firmware) {
    for (int warning : callInWarnings(entered, firmware)) {
        const auto answer = QMessageBox::warning(dialog, dialog->windowTitle(), loadText(warning),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return false;
    }
    return true;
}
