#pragma once

#include "profile_chart_model.h"

#include <QCursor>

// Cursor resources of the profile charts and the alarm dialog.
enum ChartCursorId : int {
    FollowToolCursorId = 106,
    SingleBarToolCursorId = 108,
    AllBarsToolCursorId = 149,
    DialogCursorId = 150,
    RemoveToolCursorId = 151,
};

// The cursor of a resource id; the arrow for an unknown id.
QCursor chartCursor(int resourceId);
// The cursor shown over a chart while the tool is active.
QCursor toolCursor(ChartTool tool);
int toolCursorId(ChartTool tool);
