/*
 * Builds a SimLogger from INI-like text. Lines are split into bracketed sections of name = value
 * entries, and the [logger] section decides the family, channel count, controller and clock mode.
 * Defaults are written into every fitted slot first. Next, the [logger] entries that are not
 * logger-wide settings are applied to each fitted slot. Last, each [channel N], [controller] and
 * [memory] section is applied in file order, so later entries overwrite earlier ones. A failure
 * carries the text's line number, and the first one stops the build.
 */
#include "sim_logger_file.h"

#include "hex_text.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Negative values mark sections that are not setup slots, keeping them apart from slots 0..3.
constexpr int LoggerSection = -1;
constexpr int MemorySection = -2;
constexpr std::uint8_t SingleFamilyCode = 0x10;  // with line 4 byte 5 = 0 the family number is 4096
constexpr std::uint8_t MultiFamilyCode = 23;
constexpr std::uint8_t ControllerFlag = 255;
// Indexed by the controller setting 0..2; entry 0 is never written, because a setting of 0 means
// no controller.
constexpr std::uint8_t ControllerModeBytes[] = {0, 252, 254};
constexpr std::uint8_t FirmwareKnownBit = 0x01;
constexpr std::uint8_t SamplingBit = 0x04;
constexpr std::uint8_t EmptyDate = 0xFF;
constexpr int LocationBytes = 24;

// Alarm bits of line 4 byte 5 that fit the given number of channels: every
// channel has both inputs, except the third of three, which has only the
// analogue input so that the set stays one a newer firmware accepts.
std::uint8_t channelBitsFor(int channels) {
    // For 3 channels, 0x2F sets bits in 0x0C and 0x30 but stays below 64, which
    // SimLogger::channelCount reads back as 3.
    switch (channels) {
    case 1: return 0x03;
    case 2: return 0x0F;
    case 3: return 0x2F;
    // Four channels use 0xFF, which is at least 64 and so counts as a fourth channel.
    default: return 0xFF;
    }
}

struct Entry {
    int lineNo;
    std::string key;
    std::string value;
};

struct Section {
    int slot;
    int lineNo;
    std::vector<Entry> entries;
};

struct LoggerFields {
    bool multi = false;
    int channels = 1;
    // -1 means the value was not given; channel bits then follow from channels, and capabilities
    // from the family.
    int channelBits = -1;
    int controller = 0;
    int firmware = 520;
    int capabilities = -1;
    int currentChannel = 0;
    bool liveClock = true;
};

struct Failure {
    int lineNo;
    std::string what;
};

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Lower-cases the key and folds whitespace runs to one space, so "Current   Channel" matches
// "current channel".
std::string normaliseKey(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return trim(out);
}

// Quotes are removed only when the value both starts and ends with one; a lone quote stays.
std::string unquote(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

bool parseInt(const std::string& text, int base, int low, int high, int& out) {
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        const long value = std::stol(text, &used, base);
        // used must cover the whole text, so "12x" is refused rather than read as 12.
        if (used != text.size() || value < low || value > high) return false;
        out = static_cast<int>(value);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::vector<std::uint8_t>> parseHexList(const std::string& value) {
    std::string digits;
    for (char c : value)
        if (!std::isspace(static_cast<unsigned char>(c))) digits += c;
    if (digits.empty()) return std::nullopt;
    return hex::parseBytes(digits);
}

// "ff * 480": one hex byte repeated a decimal number of times.
std::optional<std::vector<std::uint8_t>> parseRepeat(const std::string& value) {
    const auto star = value.find('*');
    if (star == std::string::npos) return std::nullopt;
    const auto byte = parseHexList(value.substr(0, star));
    int count = 0;
    // "ff * 480" gives 480 bytes of 0xFF. The count is decimal, from 1 up to the memory size, and
    // the left side must be exactly one byte.
    if (!byte || byte->size() != 1 ||
        !parseInt(trim(value.substr(star + 1)), 10, 1, SimLogger::MemorySize, count))
        return std::nullopt;
    return std::vector<std::uint8_t>(static_cast<std::size_t>(count), (*byte)[0]);
}

std::optional<int> sectionSlot(const std::string& name) {
    const std::string n = normaliseKey(name);
    if (n == "logger") return LoggerSection;
    if (n == "memory") return MemorySection;
    if (n == "controller") return SimLogger::ControllerSlot;
    int channel = 0;
    // Accepts channel 0 through channel 3; after normaliseKey, "Channel  2" reads as "channel 2".
    if (n.rfind("channel ", 0) == 0 && parseInt(n.substr(8), 10, 0, 3, channel)) return channel;
    return std::nullopt;
}

std::optional<Failure> splitSections(const std::string& text, std::vector<Section>& sections) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // Lines starting with # or ; are comments; text after a value on the same line is not
        // stripped.
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            // A header without a closing bracket is reported as an unknown section.
            const auto slot = line.back() == ']' ? sectionSlot(line.substr(1, line.size() - 2))
                                                 : std::nullopt;
            if (!slot) return Failure{lineNo, "unknown section " + line};
            sections.push_back({*slot, lineNo, {}});
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) return Failure{lineNo, "expected name = value"};
        // Entries before the first header are an error.
        if (sections.empty()) return Failure{lineNo, "field outside a section"};
        // Only the key is normalised; the value keeps its case and loses only its surrounding
        // whitespace.
        sections.back().entries.push_back(
            {lineNo, normaliseKey(line.substr(0, eq)), trim(line.substr(eq + 1))});
    }
    return std::nullopt;
}

std::optional<Failure> readLoggerFields(const Section& section, LoggerFields& f) {
    for (const Entry& e : section.entries) {
        bool ok = true;
        if (e.key == "family") {
            ok = e.value == "single" || e.value == "multi";
            f.multi = e.value == "multi";
        } else if (e.key == "channels") {
            // parseInt sets the field only on success, so a bad value is reported and leaves the
            // default in place.
            ok = parseInt(e.value, 10, 1, 4, f.channels);
        } else if (e.key == "channel bits") {
            ok = parseInt(e.value, 16, 1, 255, f.channelBits);
        } else if (e.key == "controller") {
            ok = parseInt(e.value, 10, 0, 2, f.controller);
        } else if (e.key == "firmware") {
            ok = parseInt(e.value, 10, 0, 65535, f.firmware);
        } else if (e.key == "capabilities") {
            ok = parseInt(e.value, 16, 0, 255, f.capabilities);
        } else if (e.key == "current channel") {
            ok = parseInt(e.value, 10, 0, 3, f.currentChannel);
        } else if (e.key == "clock") {
            ok = e.value == "live" || e.value == "image";
            f.liveClock = e.value == "live";
        } else {
            continue;  // id, location, line, at: applied to every channel later
        }
        if (!ok) return Failure{e.lineNo, "bad value for " + e.key + ": " + e.value};
    }
    // Multi-channel settings given with family = single are refused rather than ignored.
    if (!f.multi && (f.channels > 1 || f.controller != 0 || f.channelBits >= 0))
        return Failure{section.lineNo, "channels, channel bits and controller need family = multi"};
    // A controller occupies slot 3, so only three slots remain for channels.
    if (f.controller != 0 && f.channels > 3)
        return Failure{section.lineNo, "a logger with a controller has at most 3 channels"};
    return std::nullopt;
}

void putRun(SimLogger& sim, int slot, int line, int byte, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k)
        sim.setByte(slot, line, byte + static_cast<int>(k), bytes[k]);
}

void putIdentity(SimLogger& sim, int slot, char a, char b, int number) {
    putRun(sim, slot, 1, 2,
           {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
            static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number & 0xFF)});
}

void putLocation(SimLogger& sim, int slot, const std::string& text) {
    std::vector<std::uint8_t> bytes(LocationBytes, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), LocationBytes), bytes.begin());
    putRun(sim, slot, 10, 2, {bytes.begin(), bytes.begin() + 12});
    putRun(sim, slot, 11, 2, {bytes.begin() + 12, bytes.end()});
}

void putChannelDefaults(SimLogger& sim, int slot, const LoggerFields& f) {
    // Each slot gets its own identity number: slot 0 gets 1 and slot 3 gets 4.
    putIdentity(sim, slot, 'N', 'W', 1 + slot);
    sim.setByte(slot, 2, 6, 0x23);   // 15 min logging, both inputs in use
    // Without a capabilities value, multi loggers get FirmwareKnownBit | SamplingBit = 0x05 and
    // single loggers get 0x04.
    const int caps = f.capabilities >= 0 ? f.capabilities
                                         : (f.multi ? FirmwareKnownBit : 0) | SamplingBit;
    sim.setByte(slot, 2, 13, static_cast<std::uint8_t>(caps));
    putRun(sim, slot, 3, 2, {12, 0, 0x30, 0, 1, 1, 1, 12, 0, 0x30, 0, 1});
    sim.setByte(slot, 4, 2, 0x80);   // analogue fitted, 4-20 mA loop
    sim.setByte(slot, 4, 3, 2);      // pressure
    if (f.multi) {
        sim.setByte(slot, 4, 4, MultiFamilyCode);
        sim.setByte(slot, 4, 5, static_cast<std::uint8_t>(
                                    f.channelBits >= 0 ? f.channelBits : channelBitsFor(f.channels)));
    } else {
        sim.setByte(slot, 4, 4, SingleFamilyCode);
    }
    if (f.controller != 0)
        putRun(sim, slot, 5, 2, {ControllerFlag, ControllerModeBytes[f.controller]});
    putRun(sim, slot, 7, 11,
           {static_cast<std::uint8_t>(f.firmware >> 8), static_cast<std::uint8_t>(f.firmware & 0xFF)});
    putRun(sim, slot, 8, 2, {0, 6, 0x7F});    // call in at 06:00 every day
    sim.setByte(slot, 9, 12, 0x10);           // call-in off
    putLocation(sim, slot, "Simulated logger");
    putRun(sim, slot, 12, 2, {0, 0, 1, 1, 26});  // logging started 00:00 01/01/26
}

void putControllerDefaults(SimLogger& sim, const LoggerFields& f) {
    const int slot = SimLogger::ControllerSlot;
    // Starts from the channel defaults, then overwrites the lines the controller uses differently.
    putChannelDefaults(sim, slot, f);
    sim.setByte(slot, 0, 11, 10);  // 01:40 duration
    sim.setByte(slot, 0, 12, 0);
    putRun(sim, slot, 4, 6, std::vector<std::uint8_t>(8, 0));
    for (int line = 7; line <= 9; ++line)
        putRun(sim, slot, line, 2, std::vector<std::uint8_t>(12, EmptyDate));
    const std::vector<std::uint8_t> emptyPoint{0xFF, 0xFF, 0x00, 0x00};
    putRun(sim, slot, 12, 10, emptyPoint);
    for (int line = 13; line <= 15; ++line)
        for (int byte = 2; byte <= 10; byte += 4) putRun(sim, slot, line, byte, emptyPoint);
    putLocation(sim, slot, "Controller");
}

std::optional<Failure> applyChannelEntry(SimLogger& sim, int slot, const Entry& e, int offset) {
    if (e.key == "id") {
        const std::string id = unquote(e.value);
        int number = 0;
        // The id has six characters: two kept as text and four hex digits. "NW0010" with offset 2
        // gives number 0x0012.
        if (id.size() != 6 || !parseInt(id.substr(2), 16, 0, 0xFFFF, number))
            return Failure{e.lineNo, "id must be two characters and four hex digits"};
        // The number wraps at the top: FFFF with offset 1 becomes 0000.
        putIdentity(sim, slot, id[0], id[1], (number + offset) & 0xFFFF);
        return std::nullopt;
    }
    if (e.key == "location") {
        putLocation(sim, slot, unquote(e.value));
        return std::nullopt;
    }
    const auto bytes = parseHexList(e.value);
    int line = 0, byte = 0;
    if (e.key.rfind("line ", 0) == 0 && parseInt(e.key.substr(5), 10, 0, 15, line)) {
        if (!bytes || (bytes->size() != 12 && bytes->size() != 16))
            return Failure{e.lineNo, "a line takes 12 payload bytes or 16 image bytes in hex"};
        // A 16-byte line includes the two leading image bytes, which are skipped so that only
        // payload bytes 2..13 are written.
        const auto first = bytes->size() == 16 ? bytes->begin() + 2 : bytes->begin();
        putRun(sim, slot, line, SimLogger::FirstPayloadByte, {first, first + 12});
        return std::nullopt;
    }
    const auto colon = e.key.find(':');
    if (e.key.rfind("at ", 0) == 0 && colon != std::string::npos &&
        parseInt(trim(e.key.substr(3, colon - 3)), 10, 0, 15, line) &&
        parseInt(trim(e.key.substr(colon + 1)), 10, 2, 13, byte)) {
        // The run must end by byte 13, so a run starting at byte 12 holds at most 2 bytes.
        if (!bytes || byte + static_cast<int>(bytes->size()) - 1 > SimLogger::LastPayloadByte)
            return Failure{e.lineNo, "bytes must be hex and stay within bytes 2..13"};
        putRun(sim, slot, line, byte, *bytes);
        return std::nullopt;
    }
    return Failure{e.lineNo, "unknown field " + e.key};
}

std::optional<Failure> applyMemoryEntry(SimLogger& sim, const Entry& e) {
    int address = 0;
    if (!parseInt(e.key, 16, 0, SimLogger::MemorySize - 1, address))
        return Failure{e.lineNo, "memory fields are a hex address"};
    std::vector<std::uint8_t> bytes;
    // Quoted text is stored as its raw characters with no terminator added, and it may contain no
    // quote inside.
    if (!e.value.empty() && e.value.front() == '"') {
        if (e.value.size() < 2 || e.value.back() != '"' ||
            e.value.find('"', 1) != e.value.size() - 1)
            return Failure{e.lineNo, "a memory text is one quoted string"};
        const std::string text = unquote(e.value);
        bytes.assign(text.begin(), text.end());
    } else if (const auto repeated = parseRepeat(e.value)) {
        bytes = *repeated;
    } else if (const auto parsed = parseHexList(e.value)) {
        bytes = *parsed;
    } else {
        return Failure{e.lineNo, "memory bytes must be hex pairs, a quoted text or XX * COUNT"};
    }
    // The bounds are checked before any write, so a refused entry leaves memory as it was.
    if (address + static_cast<int>(bytes.size()) > SimLogger::MemorySize)
        return Failure{e.lineNo, "memory bytes run past the end of the logger memory"};
    for (std::size_t k = 0; k < bytes.size(); ++k)
        sim.setMemory(address + static_cast<int>(k), bytes[k]);
    return std::nullopt;
}

bool slotExists(int slot, const LoggerFields& f) {
    // Slot 3 exists either as a controller or as the fourth of four channels.
    if (slot == SimLogger::ControllerSlot && f.controller != 0) return true;
    return slot < f.channels;
}

std::optional<Failure> build(const std::vector<Section>& sections, SimLogger& sim) {
    LoggerFields fields;
    const Section* loggerSection = nullptr;
    for (const Section& s : sections) {
        if (s.slot != LoggerSection) continue;
        // Only one [logger] section is allowed, even if the two would set different fields.
        if (loggerSection) return Failure{s.lineNo, "a second [logger] section"};
        loggerSection = &s;
        if (auto failure = readLoggerFields(s, fields)) return failure;
    }
    if (!slotExists(fields.currentChannel, fields))
        return Failure{loggerSection ? loggerSection->lineNo : 0, "current channel is not fitted"};
    // Defaults go in before any entry, so entries only ever override them.
    for (int slot = 0; slot < fields.channels; ++slot) putChannelDefaults(sim, slot, fields);
    if (fields.controller != 0) putControllerDefaults(sim, fields);
    if (loggerSection) {
        static const char* const loggerOnly[] = {"family", "channels", "channel bits", "controller",
                                                 "firmware", "capabilities", "current channel",
                                                 "clock"};
        for (const Entry& e : loggerSection->entries) {
            // readLoggerFields has already read the logger-wide keys. The remaining keys apply to
            // every fitted slot, with the slot number as the id offset so that channels get
            // consecutive ids.
            if (std::find(std::begin(loggerOnly), std::end(loggerOnly), e.key) != std::end(loggerOnly))
                continue;
            for (int slot = 0; slot < SimLogger::SlotCount; ++slot)
                if (slotExists(slot, fields))
                    if (auto failure = applyChannelEntry(sim, slot, e, slot)) return failure;
        }
    }
    // Sections run in file order after the [logger] entries, so a channel section overrides what
    // [logger] set for that channel.
    for (const Section& s : sections) {
        if (s.slot == LoggerSection) continue;
        if (s.slot == MemorySection) {
            for (const Entry& e : s.entries)
                if (auto failure = applyMemoryEntry(sim, e)) return failure;
            continue;
        }
        if (!slotExists(s.slot, fields)) return Failure{s.lineNo, "section names a slot not fitted"};
        for (const Entry& e : s.entries)
            if (auto failure = applyChannelEntry(sim, s.slot, e, 0)) return failure;
    }
    // selectSlot does no checking of its own, which is why the current channel was checked against
    // the fitted slots earlier.
    sim.selectSlot(fields.currentChannel);
    sim.setLiveClock(fields.liveClock);
    return std::nullopt;
}

} // namespace

SimLoggerLoad parseSimLoggerText(const std::string& text) {
    std::vector<Section> sections;
    SimLogger sim;
    auto failure = splitSections(text, sections);
    if (!failure) failure = build(sections, sim);
    // Only the first failure is reported, as "line N: what".
    if (failure) return {std::nullopt, "line " + std::to_string(failure->lineNo) + ": " + failure->what};
    return {std::move(sim), {}};
}

SimLoggerLoad loadSimLoggerFile(const std::string& path) {
    // Binary mode keeps the text byte for byte; trim removes carriage returns later.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read " + path};
    std::ostringstream text;
    text << in.rdbuf();
    SimLoggerLoad load = parseSimLoggerText(text.str());
    // The path is added to the message only on failure.
    if (!load.logger) load.error = path + ": " + load.error;
    return load;
}

// A one-channel single-family logger with all defaults. This text passes every check in build, so
// the optional is dereferenced without a test.
SimLogger defaultLogger() { return *parseSimLoggerText("[logger]\nfamily = single\n").logger; }
