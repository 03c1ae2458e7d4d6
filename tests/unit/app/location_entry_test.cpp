/*
 * Tests enterLocationText on a block holding one decoded single-channel record. CheckingHost
 * counts questions and send presses, and at each one uses try_lock on the block's data mutex to
 * record whether the lock was free. The cases show that "ZNLTT" raises the defaults question. A
 * yes sets the location to "Res" and presses send, a no keeps "ZNLTT", and other text asks
 * nothing. After every case the mutex must be free again.
 */
#include "location_entry.h"

#include <gtest/gtest.h>

#include "decoders.h"
#include "fake_link_host.h"
#include "image_builder.h"
#include "session_data.h"

namespace {

// Answers the defaults question and checks what the lock allows meanwhile.
class CheckingHost : public SetupHost {
public:
    CheckingHost(LinkBlock& block, bool answer) : block_(block), answer_(answer) {}
    bool askYesNo(const std::string&) override {
        ++questions;
        // A lock taken here is released at once, so the check changes nothing for the code under
        // test.
        lockFreeWhileAsking = block_.dataMutex.try_lock();
        if (lockFreeWhileAsking) block_.dataMutex.unlock();
        return answer_;
    }
    void pressSendCommand() override {
        ++presses;
        lockFreeWhenPressed = block_.dataMutex.try_lock();
        if (lockFreeWhenPressed) block_.dataMutex.unlock();
    }
    int questions = 0;
    int presses = 0;
    bool lockFreeWhileAsking = false;
    bool lockFreeWhenPressed = false;

private:
    LinkBlock& block_;
    bool answer_;
};

struct Block {
    SessionData data;
    FakeLinkHost linkHost;
    LinkBlock block{data, linkHost};
    // The record is decoded into the session's wide values first, and must come out Valid, so
    // entry works on a usable setup.
    Block() {
        block.records[0] = test_image::singleChannel(500);
        EXPECT_EQ(decodeLogger(block.records[0], data.wide), SetupCheck::Valid);
        decodeChannel(block.records[0], data.wide);
    }
};

}  // namespace

TEST(LocationEntry, DefaultsQuestionIsAskedWithoutTheLockAndSendFollowsUnlocked) {
    struct Case {
        const char* text;
        bool answer;
        int questions;
        int presses;
        const char* location;
    } cases[] = {{"ZNLTT", true, 1, 1, "Res"}, {"ZNLTT", false, 1, 0, "ZNLTT"}, {"Pump 4", true, 0, 0, "Pump 4"}};
    for (const auto& c : cases) {
        Block b;
        CheckingHost host(b.block, c.answer);
        enterLocationText(b.block, 0, c.text, host);
        EXPECT_EQ(host.questions, c.questions) << c.text;
        EXPECT_EQ(host.presses, c.presses) << c.text;
        if (c.questions) {
            EXPECT_TRUE(host.lockFreeWhileAsking);
        }
        if (c.presses) {
            EXPECT_TRUE(host.lockFreeWhenPressed);
        }
        EXPECT_EQ(b.block.records[0].locationText(), c.location);
        EXPECT_TRUE(b.block.dataMutex.try_lock());
        b.block.dataMutex.unlock();
    }
}
