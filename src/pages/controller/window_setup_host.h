#pragma once

#include "location_entry.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <mutex>

// The window's side of the location setter: the defaults question as a Yes/No
// message box over the window, and the Send Command press as a posted call,
// so that it runs after the page's edit has finished.
class WindowSetupHost : public LocationHost {
public:
    WindowSetupHost(QWidget* window, std::function<void()> sendCommand, bool archive = false)
        : window_(window), sendCommand_(std::move(sendCommand)), archive_(archive) {}

    bool askYesNo(const std::string& question) override;
    void pressSendCommand() override;
    bool archiveMode() const override { return archive_; }
    bool answerApplies() const override { return answerApplies_; }
    void setArchiveMode(bool archive) { archive_ = archive; }
    // The link block's count of changes of logger, whose questions these are.
    void watch(const std::uint64_t& loggerGeneration, std::mutex& dataMutex) {
        loggerGeneration_ = &loggerGeneration;
        dataMutex_ = &dataMutex;
    }

private:
    const std::uint64_t* loggerGeneration_ = nullptr;
    std::mutex* dataMutex_ = nullptr;
    bool answerApplies_ = true;
    QPointer<QWidget> window_;
    std::function<void()> sendCommand_;
    bool archive_;
};
