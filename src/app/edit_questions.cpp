/*
 * Turns the values entered in the call-in and alarm dialogs into the warnings those dialogs raise,
 * either as string ids or as a yes/no, without touching any window.
 */
#include "edit_questions.h"

#include <algorithm>
#include <cstdlib>

#include "logger_wide_settings.h"
#include "string_ids.h"

namespace {
constexpr std::size_t ShortestHostNumber = 4;
constexpr int IntervalTrigger = 0;
}  // namespace

std::vector<int> callInWarnings(const LoggerWideSettings& wide, int firmware) {
    std::vector<int> warnings;
    if (std::none_of(wide.callInDays.begin(), wide.callInDays.end(), [](int day) { return day != 0; }))
        warnings.push_back(strings::NoCallInDaysWarning);
    if (wide.hostNumber.size() < ShortestHostNumber) warnings.push_back(strings::NoCallInNumberWarning);
    // Only firmware past the simple dial-back dialog asks this question. atoi gives 0 for an empty
    // or non-numeric count as well, so a blank messages-left field raises the warning too.
    if (firmware > LastSimpleDialBackFirmware && wide.trigger == IntervalTrigger &&
        std::atoi(wide.messagesLeft.c_str()) == 0)
        warnings.push_back(strings::NoMessagesWarning);
    return warnings;
}

bool alarmNumberMissing(int alarmMode, const std::string& alarmNumber) {
    return alarmMode != 0 && alarmNumber.empty();
}
