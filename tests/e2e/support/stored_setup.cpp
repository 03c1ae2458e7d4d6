/*
 * Turns the logger's text dump into a Stored and compares two dumps. Rows of the form "slot S line
 * L" followed by lowercase hex bytes go into lines, keyed by (slot, line); every other row goes
 * into other, keyed by its first word, or by "memory" plus the address for memory rows.
 * changesOutside parses both dumps and masks off the bits that the given places may change. It
 * then lists every remaining byte difference, and every other entry that was added, changed or
 * removed unless that entry is movable. overlaps tells whether two sets of places claim a common
 * bit.
 */
#include "stored_setup.h"

#include <cstdio>
#include <sstream>

namespace stored_setup {

Stored parse(const std::string& text) {
    Stored stored;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        int slot = 0, line = 0;
        char rest[64] = {};
        // The scan must fill all three fields, so a slot row with no hex bytes is filed under
        // other.
        if (std::sscanf(row.c_str(), "slot %d line %d %63[0-9a-f ]", &slot, &line, rest) == 3) {
            std::istringstream bytes(rest);
            std::vector<int> values;
            std::string b;
            while (bytes >> b) values.push_back(std::stoi(b, nullptr, 16));
            // A repeated (slot, line) row replaces the bytes read before it.
            stored.lines[{slot, line}] = values;
        } else {
            // The rfind(…, 0) == 0 test means "starts with memory". The search then begins at
            // index 7, past "memory ", so "memory 0650 ab" gets the key "memory 0650". With no
            // space, the key is the whole row and the value is empty.
            const auto space = row.find(' ', row.rfind("memory", 0) == 0 ? 7 : 0);
            stored.other[row.substr(0, space)] = row.substr(space == std::string::npos ? row.size() : space);
        }
    }
    return stored;
}

namespace {

// The bits of a stored byte that `places` let change.
int allowedBits(const std::vector<Place>& places, int slot, int line, int byte) {
    // ORs the bits of every matching place. AllSlots matches any slot, and first..last is
    // inclusive.
    int bits = 0;
    for (const auto& p : places)
        if ((p.slot == AllSlots || p.slot == slot) && p.line == line && byte >= p.first && byte <= p.last)
            bits |= p.bits;
    return bits;
}

}  // namespace

std::string changesOutside(const std::string& before, const std::string& after, const std::vector<Place>& places,
                           const std::set<std::string>& movable) {
    const Stored a = parse(before), b = parse(after);
    std::string found;
    for (const auto& [key, bytes] : a.lines) {
        const auto now = b.lines.find(key);
        if (now == b.lines.end()) {
            found += " slot " + std::to_string(key.first) + " line " + std::to_string(key.second) + " gone";
            continue;
        }
        // Only bytes present in both dumps are compared. Lines that appear only in after are not
        // reported.
        for (std::size_t i = 0; i < bytes.size() && i < now->second.size(); ++i) {
            // Vector index 0 holds payload byte 2.
            const int byte = static_cast<int>(i) + 2;
            // XOR marks the changed bits, and the mask keeps the ones not allowed. With allowed
            // 0x0F, 0x12 -> 0x35 gives 0x27 & ~0x0F = 0x20, so it is reported.
            if (((bytes[i] ^ now->second[i]) & ~allowedBits(places, key.first, key.second, byte)) != 0)
                found += " slot " + std::to_string(key.first) + " (" + std::to_string(key.second) + ", " +
                         std::to_string(byte) + "): " + std::to_string(bytes[i]) + " -> " +
                         std::to_string(now->second[i]);
        }
    }
    if (a.other != b.other) {
        for (const auto& [key, value] : b.other)
            if ((!a.other.count(key) || a.other.at(key) != value) && !movable.count(key)) found += " " + key + value;
        for (const auto& [key, value] : a.other)
            if (!b.other.count(key) && !movable.count(key)) found += " " + key + " gone";
    }
    // Each finding starts with a space, and the result is empty when nothing changed outside
    // places.
    return found;
}

bool overlaps(const std::vector<Place>& a, const std::vector<Place>& b) {
    for (const auto& p : a)
        for (const auto& q : b)
            if ((p.slot == AllSlots || q.slot == AllSlots || p.slot == q.slot) && p.line == q.line &&
                p.first <= q.last && q.first <= p.last && (p.bits & q.bits) != 0)
                return true;
    return false;
}

}  // namespace stored_setup
