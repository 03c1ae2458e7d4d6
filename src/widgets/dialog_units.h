#pragma once

#include <QFont>
#include <QRect>

// Converts the dialog units of a dialog template to pixels for a font, so every
// window keeps the proportions of its template: horizontally the font's average
// character width is four units, vertically its height is eight units.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    // A control's place (x, y, width, height) in dialog units, in pixels.
    QRect rect(int x, int y, int width, int height) const;

    double baseWidth() const { return m_baseWidth; }
    double baseHeight() const { return m_baseHeight; }

private:
    double m_baseWidth;
    double m_baseHeight;
};
