#pragma once

#include <string>

#include "logger_setup.h"

struct LinkBlock;

// Enters a location typed on a page into record `recordIndex` of the block.
// The record and the session are edited under the block's data lock, which is
// released while the user answers the defaults question ("ZNLTT"), so that
// the window's own message handling and the link thread never wait on a
// question. A Send Command the setter asks for reaches `host` only after the
// lock is released.
void enterLocationText(LinkBlock& block, int recordIndex, const std::string& text, SetupHost& host);
