#pragma once

#include <array>
#include <ctime>

#include "calendar_time.h"
#include "record_place.h"

struct LinkBlock;

// The logger's clock as a read handed it over, and the wall-clock moment that
// happened. The logger's clock keeps running after the read, so start-now, the
// defaults and the clock display take it forward by the time since.
struct LoggerTimeAtRead {
    CalendarTime clock;
    std::time_t capturedAt = 0;

    CalendarTime at(std::time_t now) const { return clock.plusSeconds(now - capturedAt); }
};

// What the pages of a handed-over setup are built from.
struct ShownSetup {
    int channelCount = 0;     // channel pages, records 0 .. channelCount - 1
    bool controller = false;  // a controller page is shown (a full read: it follows the channels)
    int controllerRecord = 0;  // the record the controller page shows
    int currentChannel = 0;   // the logger's current channel (3 or above: the controller)
    int frontPage = 0;        // the page to put in front: a channel, or channelCount for the controller
    int firmware = 0;
    LoggerTimeAtRead loggerTime;
};

enum class ShownLoad {
    FullRead,     // infra-red or modem: every channel record and the controller record
    OfflineLoad,  // SMS or archive: the one record of the file, a channel's or the controller's
};

struct LoggerSetup;
struct LoggerWideSettings;

// An offline setup file holds one record: the controller's when the logger has
// a controller and the controller was its current channel, else a channel's.
// Channel and controller values share image places, so a record is only ever
// shown as one of the two.
bool offlineRecordIsController(const LoggerSetup& record, const LoggerWideSettings& wide);

// Turns the records a link thread has handed over (and whose logger-wide values
// it has decoded and checked) into the values every page shows: each shown
// channel with its alarms, the controller record, the logger's clock at read
// (an invalid date asks the next send to set the clock) and a clock offset of 0.
// This is the only place the channel, alarm and controller decoders run for a
// read; pages and front ends only show what the records then hold. Takes the
// block's data lock itself, and forgets what the read replaced.
ShownSetup loadShownSetup(LinkBlock& block, ShownLoad load, std::time_t now);

// Decodes the records of a full read into the values its pages show: each
// shown channel with its alarms, and the controller record. Returns the
// number of channel records shown.
int decodeFullRead(std::array<LoggerSetup, 4>& records, LoggerWideSettings& wide);

// The records the pages of a handed-over setup show, with their places; the
// caller holds the block's data lock.
std::vector<RecordPlace> shownPlaces(LinkBlock& block, ShownLoad load);
