#pragma once

// Two loggers read one after the other in one run, for the tests that nothing
// of the first one appears with the second: the setups for the simulator, and
// the first one's values as setup files and the register give them.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace two_loggers {

// Logger A holds an alarm number (line 6 from byte 5, line 7 from byte 2, in
// every slot), a voice and a data number, message counters and a last error.
inline const char* const LoggerA = R"(
[logger]
family = multi
channels = 2
firmware = 900
id = NW0501
location = Logger A
at 6:5 = 30 37 37 30 30 39 30 30 31
at 7:2 = 31 31
[memory]
13A0 = "447700900123"
13AC = "447700900456"
065B = 00 2a 00 07 03
)";
inline const char* const IdentityA = "NW0501";

// Logger B holds none of them: no alarm number, and its firmware reads no
// memory block; its alarms may be changed over the infra-red head.
inline const char* const LoggerB = R"(
[logger]
family = multi
channels = 2
firmware = 1030
id = NW0502
location = Logger B
)";
inline const char* const IdentityB = "NW0502";

inline const std::vector<std::pair<std::string, std::string>> ValuesOfA = {
    {"alarmNumber", "07700900111"}, {"voiceNumber", "447700900123"}, {"dataNumber", "447700900456"},
    {"messageCountA", "42"},        {"messageCountB", "7"},          {"lastError", "3"},
};

// Every value named `key` anywhere in a setup, whichever part of it (the
// logger-wide values, the settings) carries it, as text.
inline void collect(const nlohmann::json& j, const std::string& key, std::vector<std::string>& found) {
    if (j.is_object()) {
        for (const auto& [name, value] : j.items()) {
            if (name == key && !value.is_structured())
                found.push_back(value.is_string() ? value.get<std::string>() : value.dump());
            collect(value, key, found);
        }
    } else if (j.is_array()) {
        for (const auto& element : j) collect(element, key, found);
    }
}

// The first of A's values the setup holds, as "name = value"; empty when none.
inline std::string valueOfA(const nlohmann::json& setup) {
    for (const auto& [name, value] : ValuesOfA) {
        std::vector<std::string> found;
        collect(setup, name, found);
        for (const auto& text : found)
            if (text == value) return name + " = " + value;
    }
    return {};
}

// The first of A's values the setup lacks or holds otherwise, as "name
// missing" or "name = value"; empty when it holds every one as A does.
inline std::string valueNotOfA(const nlohmann::json& setup) {
    for (const auto& [name, value] : ValuesOfA) {
        std::vector<std::string> found;
        collect(setup, name, found);
        if (found.empty()) return name + " missing";
        for (const auto& text : found)
            if (text != value) return name + " = " + text;
    }
    return {};
}

}  // namespace two_loggers
