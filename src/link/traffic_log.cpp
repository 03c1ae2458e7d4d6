/*
 * Strips carriage returns and line feeds from a copy of the text and forwards it only if anything
 * remains.
 */
#include "traffic_log.h"

#include <algorithm>

void logTraffic(TrafficLog* log, const std::string& text, LineKind kind) {
    if (log == nullptr) return;
    std::string shown = text;
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }),
                shown.end());
    if (!shown.empty()) log->addLine(shown, kind);
}
