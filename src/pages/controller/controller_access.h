#pragma once

#include "link_block.h"

#include <algorithm>

// The controller record of a link block, read and edited only under the
// block's data lock: element 3 online, the single record offline.
class ControllerAccess {
public:
    ControllerAccess() = default;
    ControllerAccess(LinkBlock& block, int recordIndex)
        : block_(&block), index_(std::size_t(std::clamp(recordIndex, 0, LinkBlock::RecordCount - 1))) {}

    bool attached() const { return block_ != nullptr; }
    LinkBlock& block() const { return *block_; }
    int recordIndex() const { return int(index_); }

    // Runs f(record, controllerMode) under the lock and returns its result.
    template <typename F>
    auto edit(F f) const {
        auto lock = block_->lockData();
        return f(block_->records[index_], block_->records[0].controllerMode());
    }

private:
    LinkBlock* block_ = nullptr;
    std::size_t index_ = 0;
};
