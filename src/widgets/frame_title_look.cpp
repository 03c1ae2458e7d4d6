#include "frame_title_look.h"

#include <QApplication>
#include <QPalette>

void installFrameTitleLook(QApplication& app) {
    // The frame line runs half a title below the box's top and the title is
    // drawn over it, with the window colour behind. The line takes a palette
    // colour that stands off the window: Mid on a light desktop, Light on a
    // dark one, where Mid is darker than the window itself.
    const bool dark = app.palette().color(QPalette::Window).lightness() < 128;
    const QString line = dark ? QStringLiteral("palette(light)") : QStringLiteral("palette(mid)");
    app.setStyleSheet(app.styleSheet() +
                      QStringLiteral("QGroupBox { margin-top: 0.5em; border: 1px solid %1; border-radius: 2px; }"
                                     "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                     " left: 6px; padding: 0 2px; }")
                          .arg(line));
}
