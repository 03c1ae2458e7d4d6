#pragma once

#include <array>
#include <ctime>
#include <string>

#include "decoders.h"
#include "link_block.h"
#include "link_progress.h"
#include "shown_setup.h"

// A window side that is never asked anything in these tests.
class NoWindow : public LinkHost {
public:
    class NoProgress : public ProgressDialog {
    public:
        void open(int, ProgressKind) override {}
        void setPosition(int) override {}
        void close() override {}
    };
    void postState(int) override {}
    bool askYesNo(const std::string&) override { return false; }
    bool choosePendingView() override { return false; }
    void showMessage(const std::string&) override {}
    ProgressDialog& progress() override { return progress_; }
    void endProgram() override {}

private:
    NoProgress progress_;
};

// What a link thread does with a finished read before it posts the state that
// announces it, through the link's own steps: an empty document that takes
// the current channel from the first record, the logger-wide values decoded
// and checked, the document published into the block. False when the link
// thread would have refused the setup.
inline bool handOverRead(LinkBlock& block, const std::array<LoggerSetup, LinkBlock::RecordCount>& read) {
    SetupDocument document;
    LoggerSetup polled;
    LinkBlock::beginFullRead(read[0], polled, document);
    for (std::size_t i = 0; i < read.size(); ++i) document.records[i].copyImageFrom(read[i]);
    LinkProgress progress(block.host);
    if (!decodeLoggerOrEnd(read[0], document.wide, progress, block.host)) return false;
    block.publishFullRead(document);
    return true;
}

// Records as a link thread hands them over (its own steps after a read: the
// current channel, the logger-wide values decoded and checked, the images
// published), then loaded for the pages by the program's one load function.
struct HandedOver {
    using Read = std::array<LoggerSetup, LinkBlock::RecordCount>;

    SessionData data;
    NoWindow host;
    LinkBlock block{data, host};
    ShownSetup shown;

    // False when the link thread would have refused the setup.
    bool handOver(const Read& read, ShownLoad load = ShownLoad::FullRead, std::time_t now = 0) {
        if (!handOverRead(block, read)) return false;
        shown = loadShownSetup(block, load, now);
        return true;
    }
};
