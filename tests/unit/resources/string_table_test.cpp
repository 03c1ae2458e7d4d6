#include "string_ids.h"
#include "string_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct IdText {
    int id;
    const char* text;
};

// Texts the user sees exactly so, typing errors and line breaks included.
const IdText kExactTexts[] = {
    {strings::InvalidSetupError, "ERROR 101: Logger has invalid setup. \n Program will now close."},
    {strings::UnknownArgumentError, "ERROR 102: Command line arguments not known. \n Program will now close."},
    {strings::PortNotAvailableError, "ERROR 103: Comm port not available. \n Program will now close."},
    {strings::ChannelIdsNotUniqueWarning,
     "WARNING 101: Channel ID's are not unique. \n This could cause corruption of data. \n Do you want to "
     "ignore warning and send commands?"},
    {strings::CommandsNotSentWarning,
     "WARNING 201: Only sent %d out of %d commands. \n Yes to Retry sending commnads. \n or No to refresh?"},
    {strings::CantReadLoggerDataWarning, "WARNING 301: Can't read Logger's data. \n Retry reading logger?"},
    {strings::ChannelIndexWarning,
     "WARNING 311:Unable to Change Channel index in Logger. \n Retry reading Logger?"},
    {strings::NoAlarmNumberWarning,
     "WARNING 401: No alarm number inputted. \n This would result in the logger not sending alarms. \n Do you "
     "want to ignore warning and send commands?"},
    {strings::NoCallInNumberWarning,
     "WARNING 502: No valid Call In Telephone Number. \n This would result in the logger not sending data! \n "
     "Do you want to ignore warning and send commands?"},
    {strings::AnalogueTypeChangedWarning,
     "WARNING 901: Logger has changed from None to Pulse. \n This is due to the logger being setup "
     "incorrectly. \n To confirm change please press 'Send Command' button."},
    {strings::OverwritePendingQuestion, "Do you wish to overwrite\n the pending setup  \n"},
    {strings::AnalogueTypeNameFirst + 4, "Tempreture"},
    {strings::AnalogueTypeNameFirst + 9, "Rlhm"},
    {strings::AnalogueUnitFirst + 4, " \xC2\xB0" "C"},
    {strings::PulseTypeNameFirst + 2, "Quad Uni."},
    {strings::DialBackDayFirst + 4, "Thur"},
    {strings::DialBackDayFirst + 5, "Frid"},
    {strings::SimpleDialBackDayFirst + 4, "Thu"},
    {strings::CallInIntervalFirst + 8, "4hrs"},
    {strings::CallInEveryText, "Call in every %smin. Msg left = %s"},
    {strings::FirmwareText, "Firmware: V%X.%02X"},
    {strings::MainCaption, "Logger Configuration V3.00M"},
    {strings::StatusStandBy, "6. Stand By"},
    {strings::DebugSaveMenuItem, "&Save"},
    {strings::DebugSaveAsMenuItem, "Save&As"},
    {strings::DebugWindowTitle, "Debug Window"},
};

TEST(StringTable, RepresentativeIdsLoadTheirExactTexts) {
    for (const IdText& c : kExactTexts) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(strings::hasString(c.id));
        EXPECT_EQ(strings::loadString(c.id), c.text);
    }
}

// Code-indexed tables: the first and last code of each must land on the right text,
// so an entry left out or shifted shows here.
TEST(StringTable, CodeIndexedTablesStartAndEndOnTheirTexts) {
    const IdText ends[] = {
        {strings::AnalogueTypeNameFirst, "None"},
        {strings::AnalogueTypeNameLast, "Chlorine"},
        {strings::AnalogueUnitFirst + 10, "ppm"},
        {strings::AnalogueUnitLast, ""},
        {strings::PulseTypeNameFirst, "None"},
        {strings::PulseTypeNameLast, "Power"},
        {strings::PulseRateUnitFirst + 5, " J/s"},
        {strings::PulseCountUnitFirst + 1, " l/p"},
        {strings::LastErrorFirst + 7, "TX Failed"},
        {strings::IntervalTextFirst, "1 sec"},
        {strings::IntervalTextFirst + 7, "60 min"},
        {strings::IntervalTextFirst + 19, "0.0625 sec"},
        {strings::IntervalTextLast, "1 sec"},
        {strings::IntervalTextNone, "none"},
        {strings::ValveSettingFirst + 3, "VENT"},
    };
    for (const IdText& c : ends) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(strings::hasString(c.id));
        EXPECT_EQ(strings::loadString(c.id), c.text);
    }
}

TEST(StringTable, NoIdIsWrittenTwice) {
    std::set<int> seen;
    for (const strings::Entry& e : strings::allEntries()) {
        EXPECT_TRUE(seen.insert(e.id).second) << "id " << e.id << " appears more than once";
    }
}

// A "\n" in a message is a line break; a backslash left in a text means the
// escape was doubled when it was written down.
TEST(StringTable, LineBreaksAreRealLineBreaks) {
    for (const strings::Entry& e : strings::allEntries()) {
        EXPECT_EQ(e.text.find('\\'), std::string::npos) << "id " << e.id << ": " << e.text;
    }
}

// A help request shows the string of the control's id; a refused I.D. or location
// shows the text of its edit, so these must not be empty.
TEST(StringTable, ControlsWithHelpHaveAHelpText) {
    for (int controlId : {1101, 1118, 1145, 1301, 1313, 1318, 1350, 1355, 1402, 1406}) {
        SCOPED_TRACE(controlId);
        EXPECT_FALSE(strings::loadString(controlId).empty());
    }
}

TEST(StringTable, UnknownIdGivesEmptyText) {
    for (int id : {0, -1, 2313, 99999}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(strings::hasString(id));
        EXPECT_TRUE(strings::loadString(id).empty());
    }
}

}  // namespace
