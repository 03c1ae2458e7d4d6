/*
 * Builds the id-to-text lookup once, on first use, from the entries listed in string_table.inc,
 * and answers every lookup from it; allEntries keeps the entries in source order.
 */
#include "string_table.h"

#include <unordered_map>

namespace strings {

const std::vector<Entry>& allEntries() {
    static const std::vector<Entry> entries = {
#include "string_table.inc"
    };
    return entries;
}

namespace {

const std::unordered_map<int, std::string>& table() {
    static const std::unordered_map<int, std::string> byId = [] {
        std::unordered_map<int, std::string> m;
        // emplace does not replace an id that is already present, so for an id written twice the
        // first entry's text wins.
        for (const Entry& e : allEntries()) m.emplace(e.id, e.text);
        return m;
    }();
    return byId;
}

}  // namespace

const std::string& loadString(int id) {
    static const std::string empty;
    const auto& t = table();
    auto it = t.find(id);
    // Returns a reference to a static empty string for an unknown id, so the reference stays valid
    // after the call.
    return it == t.end() ? empty : it->second;
}

bool hasString(int id) { return table().count(id) != 0; }

}  // namespace strings
