#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The ordered list of command strings ("C04" + operation + payload) that
// Send Command fills and the link thread empties, one per run.
class CommandQueue {
public:
    void clearCommands() { commands_.clear(); }
    void queueCommand(std::string command) { commands_.push_back(std::move(command)); }

    bool empty() const { return commands_.empty(); }
    std::size_t size() const { return commands_.size(); }
    const std::string& at(std::size_t i) const { return commands_.at(i); }
    const std::vector<std::string>& commands() const { return commands_; }

    // Drops the first n commands (those the logger has acknowledged).
    void dropFront(std::size_t n) {
        commands_.erase(commands_.begin(),
                        commands_.begin() + static_cast<std::ptrdiff_t>(std::min(n, commands_.size())));
    }

private:
    std::vector<std::string> commands_;
};
