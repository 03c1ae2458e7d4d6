#include "window_setup_host.h"

#include "string_ids.h"
#include "string_table.h"

#include <QMessageBox>

bool WindowSetupHost::askYesNo(const std::string& question) {
    return QMessageBox::question(window_, QString::fromStdString(strings::loadString(strings::MainCaption)), QString::fromStdString(question),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void WindowSetupHost::pressSendCommand() {
    if (!window_ || !sendCommand_) return;
    QMetaObject::invokeMethod(window_, sendCommand_, Qt::QueuedConnection);
}
