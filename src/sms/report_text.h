#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>

// What the readable report of a pending setup says, already taken from the
// received and the edited setup; formatReport turns it into the file text.
namespace report {

template <typename T>
struct Change {
    T received;
    T edited;
};

struct Head {
    std::string loggerId;  // of the received setup
    int channel = 1;       // 1-based
    int channelCount = 1;
    std::string location;  // of the received setup
    std::tm written{};     // local time of writing
    std::string telephone; // of the logger's SMS line, without "+"
};

struct CallIn {
    std::string hostNumber;
    bool sms = false;
    bool on = false;
    int routingNumber = 0;
    std::string triggerText;
    std::array<bool, 7> days{};  // Sunday .. Saturday
};

struct AlarmInput {
    std::string typeName;
    bool on = false;
    std::string delay;  // "HH:MM:SS"
    double valueA = 0;
    double valueB = 0;
    std::string unit;   // with its leading blank, as the unit tables give it
};

struct Alarms {
    bool pulse = false;     // the edited setup's alarm bit 0
    bool analogue = false;  // its alarm bit 1
    Change<AlarmInput> pulseInput;
    Change<AlarmInput> analogueInput;
};

struct ChannelTypes {
    bool pulse = false;
    bool analogue = false;
    Change<std::string> pulseType;
    Change<std::string> analogueType;
};

struct Content {
    Head head;
    std::optional<Change<std::string>> id;
    std::optional<Change<double>> pulseScale;       // litres per pulse
    std::optional<Change<std::string>> meterTotal;  // present with the pulse scale too
    std::optional<Change<std::string>> loggingInterval;
    std::optional<Change<std::string>> samplingInterval;
    std::optional<Change<std::string>> location;
    std::optional<Change<CallIn>> callIn;
    std::optional<Alarms> alarms;
    std::optional<Change<std::string>> alarmNumber;
    std::optional<ChannelTypes> channels;
};

// The report text with "\n" line ends; text mode adds the carriage returns.
// Numbers are written as the C locale writes them, whatever the user's locale.
std::string formatReport(const Content& content);

}  // namespace report
