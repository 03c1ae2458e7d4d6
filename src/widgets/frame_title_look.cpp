#include "frame_title_look.h"

#include <QApplication>

namespace {

// The frame line runs half a title below the box's top and the title is drawn
// over it, with the window colour behind. The frame takes the palette's
// colours, so it reads on a dark desktop as on a light one.
constexpr const char* FrameTitleRule =
    "QGroupBox { margin-top: 0.5em; border: 1px solid palette(mid); border-radius: 2px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }";

}  // namespace

void installFrameTitleLook(QApplication& app) { app.setStyleSheet(app.styleSheet() + QLatin1String(FrameTitleRule)); }
