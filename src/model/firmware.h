#pragma once

// Firmware numbers at which the logger's behaviour changes. Each rule applies
// to firmware numbers above the named value ("above 665" is 666 and up).
namespace firmware {

constexpr int StartStopAndChannelSelect =
    665;  // start-stop, sampling list, channel selection, pre-power write
constexpr int RandomHoursLimit = 848;  // random hours at most 3
constexpr int ModemSession = 849;      // modem command session, final channel selection
constexpr int GaplessChannels = 852;   // channels must be fitted without gaps
constexpr int AlarmsViewOnly = 852;    // up to here the alarms change over the modem only
constexpr int DisplayGapFirst = 858;   // 858..865: no display options
constexpr int DisplayGapLast = 865;
constexpr int TwoTimesTrigger = 864;    // day byte bit 7 means two call-ins a day
constexpr int Profiling = 872;          // alarm profiles
constexpr int HubBits = 873;            // hub bits, two-bit random hours
constexpr int LastBlockFirmware = 921;  // above: no profiles, no display options
constexpr int MisreadNumber = 338;      // a firmware number that means 82
constexpr int MisreadNumberMeans = 82;

// The multi-channel family: a logger whose capability byte has no firmware
// word reads as this number.
constexpr int UnnumberedMultiChannel = 256;
// Up to here every channel has both alarm inputs.
constexpr int BothAlarmInputsUpTo = 255;

// The other families.
constexpr int StartStopOtherFamily = 409;      // start-stop, 1 s logging
constexpr int FastStartStopOtherFamily = 516;  // 10 ms start-stop when both speed bits are set

// The memory blocks a full read asks for, each kept above its number and up
// to the last named.
constexpr int NumbersBlock = 852;         // voice and data numbers
constexpr int SignalRecordBlock = 853;    // signal strength record
constexpr int CountersBlock = 866;        // message counters and last error
constexpr int CountersBlockLast = 1023;
constexpr int HubRecordsBlock = 868;      // hub records
// The alarm profiles are kept above Profiling; every block but the counters
// up to LastBlockFirmware.

}  // namespace firmware
