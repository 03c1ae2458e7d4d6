/*
 * Edits one record's location under the block's data lock, lets the record's setter ask the user
 * without that lock held, and passes any Send Command on only after unlocking.
 */
#include "location_entry.h"

#include <algorithm>
#include <mutex>

#include "link_block.h"
#include "session_data.h"

namespace {

class UnlockedQuestions : public SetupHost {
public:
    UnlockedQuestions(std::unique_lock<std::mutex>& lock, SetupHost& outer) : lock_(lock), outer_(outer) {}

    bool askYesNo(const std::string& question) override {
        // The lock is dropped around the question and retaken before returning, so the setter
        // carries on under the lock.
        lock_.unlock();
        const bool yes = outer_.askYesNo(question);
        lock_.lock();
        return yes;
    }
    void pressSendCommand() override { pressed_ = true; }
    bool archiveMode() const override { return outer_.archiveMode(); }
    bool pressed() const { return pressed_; }

private:
    std::unique_lock<std::mutex>& lock_;
    SetupHost& outer_;
    bool pressed_ = false;
};

}  // namespace

void enterLocationText(LinkBlock& block, int recordIndex, const std::string& text, SetupHost& host) {
    // An out-of-range index is clamped rather than rejected, so -1 edits record 0.
    const auto index = static_cast<std::size_t>(std::clamp(recordIndex, 0, LinkBlock::RecordCount - 1));
    auto lock = block.lockData();
    UnlockedQuestions questions(lock, host);
    block.records[index].setLocationText(text, block.session.wide, questions);
    lock.unlock();
    if (questions.pressed()) host.pressSendCommand();
}
