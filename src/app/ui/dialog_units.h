#pragma once

#include <QFontMetrics>
#include <QSize>
#include <QWidget>

// Dialog templates give sizes in dialog units; this converts them to pixels from
// the window's font (horizontal: average character width / 4, vertical: font
// height / 8) so the window keeps the proportions of its template.
inline QSize dialogUnitsToPixels(const QWidget& window, int width, int height) {
    const QFontMetrics metrics(window.font());
    return QSize(width * metrics.averageCharWidth() / 4, height * metrics.height() / 8);
}
