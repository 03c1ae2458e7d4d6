#pragma once

#include <QColor>
#include <cstdint>

// A colour written the way the logger tool's tables give it, 0x00BBGGRR.
inline QColor fromColourRef(std::uint32_t colourRef) {
    return QColor(int(colourRef & 0xFF), int((colourRef >> 8) & 0xFF), int((colourRef >> 16) & 0xFF));
}
