/*
 * A TrafficLog that keeps every line it is given, with its kind, in memory under a mutex, so a
 * test can read back from any thread what was logged.
 */
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "traffic_log.h"

class RecordingLog : public TrafficLog {
public:
    void addLine(const std::string& text, LineKind kind) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(text, kind);
    }
    std::vector<std::pair<std::string, LineKind>> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, LineKind>> lines_;
};
