#pragma once

#include "logger_setup.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// The window's side of the location setter: the defaults question as a Yes/No
// message box over the window, and the Send Command press as a posted call,
// so that it runs after the page's edit has finished.
class WindowSetupHost : public SetupHost {
public:
    WindowSetupHost(QWidget* window, std::function<void()> sendCommand, bool archive = false)
        : window_(window), sendCommand_(std::move(sendCommand)), archive_(archive) {}

    bool askYesNo(const std::string& question) override;
    void pressSendCommand() override;
    bool archiveMode() const override { return archive_; }
    void setArchiveMode(bool archive) { archive_ = archive; }

private:
    QPointer<QWidget> window_;
    std::function<void()> sendCommand_;
    bool archive_;
};
