#include "string_table.h"

#include <unordered_map>

namespace strings {
namespace {

// id -> text, exactly as the program shows them (typing errors included).
const std::unordered_map<int, std::string>& table() {
    static const std::unordered_map<int, std::string> entries = {
#include "string_table.inc"
    };
    return entries;
}

}  // namespace

const std::string& loadString(int id) {
    static const std::string empty;
    const auto& t = table();
    auto it = t.find(id);
    return it == t.end() ? empty : it->second;
}

bool hasString(int id) { return table().count(id) != 0; }

}  // namespace strings
