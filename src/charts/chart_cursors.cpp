/*
 * Maps the chart cursor ids to PNG drawings in the "cursors" Qt resource and builds QCursors from
 * them. It falls back to the standard arrow when an id has no drawing or the drawing fails to
 * load. toolCursorId picks the id for each chart tool, and toolCursor joins the two steps.
 */
#include "chart_cursors.h"

#include <QPixmap>

// Resources of a static library are registered by name, outside any namespace.
static void registerCursorResources() { Q_INIT_RESOURCE(cursors); }

namespace {

constexpr int HotSpot = 1;  // every drawing points with the arrow's tip at (1, 1)

const char* fileOf(int resourceId) {
    switch (resourceId) {
    case FollowToolCursorId: return ":/cursors/tool_f.png";
    case SingleBarToolCursorId: return ":/cursors/tool_d.png";
    case AllBarsToolCursorId: return ":/cursors/tool_a.png";
    case DialogCursorId: return ":/cursors/dialog.png";
    case RemoveToolCursorId: return ":/cursors/tool_r.png";
    default: return nullptr;
    }
}

}  // namespace

QCursor chartCursor(int resourceId) {
    // The function-local static runs the registration once, on the first request, before any
    // pixmap is loaded from a resource path.
    static const bool registered = (registerCursorResources(), true);
    (void)registered;
    const char* file = fileOf(resourceId);
    if (file == nullptr)
        return QCursor(Qt::ArrowCursor);
    const QPixmap drawing(QString::fromLatin1(file));
    if (drawing.isNull())
        return QCursor(Qt::ArrowCursor);
    // The hot spot is given in the drawing's own pixels.
    return QCursor(drawing, HotSpot, HotSpot);
}

int toolCursorId(ChartTool tool) {
    switch (tool) {
    case ChartTool::F: return FollowToolCursorId;
    case ChartTool::A: return AllBarsToolCursorId;
    case ChartTool::R: return RemoveToolCursorId;
    // D has no case of its own and falls through, so D and any value outside the enum get the
    // single-bar cursor.
    case ChartTool::D: break;
    }
    return SingleBarToolCursorId;
}

QCursor toolCursor(ChartTool tool) { return chartCursor(toolCursorId(tool)); }
