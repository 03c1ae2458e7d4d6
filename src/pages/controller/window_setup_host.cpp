/*
 * Answers the location setter's defaults question with a modal Yes/No box and posts its Send
 * Command press to the window's event queue.
 */
#include "window_setup_host.h"

#include "answer_guard.h"
#include "string_ids.h"
#include "string_table.h"

#include <QMessageBox>

bool WindowSetupHost::askYesNo(const std::string& question) {
    const AnswerGuard guard(loggerGeneration_, dataMutex_);
    const bool yes = QMessageBox::question(window_, QString::fromStdString(strings::loadString(strings::MainCaption)),
                                           QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                                           QMessageBox::No) == QMessageBox::Yes;
    // False when the guard, taken before the box opened, saw the logger change while the box was
    // open.
    answerApplies_ = !guard.loggerChanged();
    return yes;
}

void WindowSetupHost::pressSendCommand() {
    if (!window_ || !sendCommand_) return;
    QMetaObject::invokeMethod(window_, sendCommand_, Qt::QueuedConnection);
}
