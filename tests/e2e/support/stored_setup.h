#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The simulated logger's store as its "dump" directive writes it, and which
// stored bytes a change may touch. Shared by the round trips through the front
// end and through the window.
namespace stored_setup {

constexpr int SlotCount = 4;
constexpr int ControllerSlot = 3;
constexpr int AllSlots = -1;

// Places in the store a value may change: a run of payload bytes of one line
// in one slot (or in every slot, for logger-wide values), and of those bytes
// the bits in `bits` (values that share a byte, such as the call-in flags,
// each own some of its bits).
struct Place {
    int slot;
    int line;
    int first;
    int last;
    int bits = 0xFF;
};

struct Stored {
    std::map<std::string, std::string> other;               // "channel", "clock-offset", memory rows
    std::map<std::pair<int, int>, std::vector<int>> lines;  // (slot, line) -> bytes 2..13
};

Stored parse(const std::string& text);

// Every stored byte (or bit) that changed outside `places`, described for a
// failure; `movable` names other stored entries that may change, appear or go
// ("clock-offset", a memory row "memory 0650").
std::string changesOutside(const std::string& before, const std::string& after, const std::vector<Place>& places,
                           const std::set<std::string>& movable = {});

bool overlaps(const std::vector<Place>& a, const std::vector<Place>& b);

}  // namespace stored_setup
