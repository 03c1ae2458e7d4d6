#include "dialog_units.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr double UnitsPerCharacterWidth = 4.0;
// The average character width of dialog units is that of the letters, as the
// templates were laid out with; a font's own average (with its narrow
// punctuation) would make every edit too short for its digits.
const char* const AverageSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr double UnitsPerFontHeight = 8.0;

int scaled(int units, double base, double unitsPerBase) {
    return static_cast<int>(std::lround(units * base / unitsPerBase));
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetricsF metrics(font);
    const QString sample = QString::fromLatin1(AverageSample);
    m_baseWidth = metrics.horizontalAdvance(sample) / sample.size();
    m_baseHeight = metrics.height();
}

int DialogUnits::toPixelsX(int units) const { return scaled(units, m_baseWidth, UnitsPerCharacterWidth); }

int DialogUnits::toPixelsY(int units) const { return scaled(units, m_baseHeight, UnitsPerFontHeight); }

QRect DialogUnits::rect(int x, int y, int width, int height) const {
    const int left = toPixelsX(x);
    const int top = toPixelsY(y);
    return QRect(left, top, toPixelsX(x + width) - left, toPixelsY(y + height) - top);
}
