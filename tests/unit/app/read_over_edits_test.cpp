#include "read_over_edits.h"

#include <gtest/gtest.h>

#include "../model/image_builder.h"
#include "handed_over.h"
#include "quiet_answers.h"

namespace {

using Read = HandedOver::Read;

Read loggerNamed(int number) {
    LoggerSetup image = test_image::multiChannel(0x0F, 0x384);
    test_image::put(image, 1, 2, {'N', 'W', 0x00, number});
    Read read;
    read.fill(image);
    return read;
}

// A logger shown with a location typed and not sent, then a read of the
// logger `atHead` handed over by the link thread and not yet shown.
struct EditedThenRead : HandedOver {
    ReadOverEdits readOverEdits;
    QuietHost host;

    explicit EditedThenRead(int atHead) {
        EXPECT_TRUE(handOver(loggerNamed(0x10)));
        EXPECT_TRUE(block.records[0].setLocationText("Typed here", data.wide, host));
        EXPECT_TRUE(handOverRead(block, loggerNamed(atHead)));
    }
};

}  // namespace

TEST(ReadOverEdits, SendIsRefusedWhileTheQuestionAboutAnotherLoggersReadWaits) {
    EditedThenRead run(0x11);
    ASSERT_TRUE(run.readOverEdits.mustAsk(run.block));
    const auto refusal = run.readOverEdits.sendRefusal(run.block);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_NE(refusal->find("NW0010"), std::string::npos) << *refusal;
    EXPECT_NE(refusal->find("NW0011"), std::string::npos) << *refusal;
}

TEST(ReadOverEdits, ASendOfTheSameLoggerSettlesTheWaitingQuestion) {
    EditedThenRead run(0x10);
    ASSERT_TRUE(run.readOverEdits.mustAsk(run.block));
    EXPECT_FALSE(run.readOverEdits.sendRefusal(run.block).has_value());
    EXPECT_FALSE(run.readOverEdits.settledBySend(run.block)) << "settled with no send queued";
    run.readOverEdits.expectRead();
    EXPECT_TRUE(run.readOverEdits.settledBySend(run.block));
    EXPECT_FALSE(run.block.replaced.has_value());
    // The read after the send is the one agreed to: it is shown without a question.
    EXPECT_TRUE(handOverRead(run.block, loggerNamed(0x10)));
    EXPECT_FALSE(run.readOverEdits.mustAsk(run.block));
}
