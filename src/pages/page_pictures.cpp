/*
 * Draws the pages' pictures with QPainter into transparent pixmaps of the asked size, so no image
 * files are needed: a bell for the alarm buttons, a handset for dial-back, and small bar charts
 * for the chart tools. Each picture fits a square of side min(width, height) − 2 with a one-pixel
 * margin. The off state gets a grey body and a diagonal slash, the on state a coloured body and,
 * for the bell, red waves. Outline and slash colours follow the desktop palette at the moment of
 * drawing.
 */
#include "page_pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

// Outlines and strokes that stand out on the window colour in use, so that
// the pictures read on a light and on a dark desktop alike.
bool darkDesktop() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }
// Lightness runs 0 to 255, so below 128 the window colour is taken as dark.
QColor outlineInk() { return darkDesktop() ? QColor(225, 225, 225) : QColor(Qt::black); }
QColor slashInk() { return darkDesktop() ? QColor(200, 200, 200) : QColor(90, 90, 90); }

// Filling with transparent gives a clear background where nothing is drawn.
QPixmap blank(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A bell in the square of side s at (x, y).
void drawBell(QPainter& p, qreal x, qreal y, qreal s, const QColor& body) {
    // Points are fractions of s from (x, y): with s = 14 at (3, 1), the bell's mouth lies at y = 1
    // + 0.75 × 14 = 11.5.
    QPainterPath bell;
    bell.moveTo(x + 0.15 * s, y + 0.75 * s);
    bell.cubicTo(x + 0.3 * s, y + 0.6 * s, x + 0.2 * s, y + 0.1 * s, x + 0.5 * s, y + 0.1 * s);
    bell.cubicTo(x + 0.8 * s, y + 0.1 * s, x + 0.7 * s, y + 0.6 * s, x + 0.85 * s, y + 0.75 * s);
    bell.closeSubpath();
    p.setPen(QPen(outlineInk(), 1));
    p.setBrush(body);
    p.drawPath(bell);
    // The clapper sits just below the mouth, centred at 0.84 s.
    p.drawEllipse(QPointF(x + 0.5 * s, y + 0.84 * s), 0.09 * s, 0.09 * s);
}

void drawWaves(QPainter& p, qreal x, qreal y, qreal s) {
    p.setPen(QPen(QColor(200, 0, 0), 1.2));
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 2; ++k) {
        // Two arcs share the centre (0.5 s, 0.45 s), with radii 0.25 s and 0.4 s.
        const qreal r = (0.25 + 0.15 * k) * s;
        const QRectF arc(x + 0.5 * s - r, y + 0.45 * s - r, 2 * r, 2 * r);
        // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // these arcs span 20° to 60° on the right and 120° to 160° on the left.
        p.drawArc(arc, 20 * 16, 40 * 16);
        p.drawArc(arc, 120 * 16, 40 * 16);
    }
}

void drawSlash(QPainter& p, const QRectF& box) {
    p.setPen(QPen(slashInk(), 1.6));
    // The slash runs from top-left to bottom-right, inset 2 pixels at each end.
    p.drawLine(box.topLeft() + QPointF(2, 2), box.bottomRight() - QPointF(2, 2));
}

// A telephone handset lying across the square.
void drawHandset(QPainter& p, qreal x, qreal y, qreal s, const QColor& colour) {
    QPainterPath handset;
    handset.moveTo(x + 0.1 * s, y + 0.45 * s);
    handset.cubicTo(x + 0.1 * s, y + 0.15 * s, x + 0.9 * s, y + 0.15 * s, x + 0.9 * s, y + 0.45 * s);
    handset.lineTo(x + 0.7 * s, y + 0.55 * s);
    handset.lineTo(x + 0.62 * s, y + 0.4 * s);
    handset.cubicTo(x + 0.55 * s, y + 0.35 * s, x + 0.45 * s, y + 0.35 * s, x + 0.38 * s, y + 0.4 * s);
    handset.lineTo(x + 0.3 * s, y + 0.55 * s);
    handset.closeSubpath();
    p.setPen(QPen(outlineInk(), 1));
    p.setBrush(colour);
    p.drawPath(handset);
    p.drawRoundedRect(QRectF(x + 0.25 * s, y + 0.55 * s, 0.5 * s, 0.3 * s), 2, 2);
}

}  // namespace

namespace pagePictures {

QPixmap alarm(bool on, const QSize& size) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: at 16 × 14, s = 12 and x = 2, so the bell is centred across and starts one pixel
    // from the top.
    const qreal s = std::min(size.width(), size.height()) - 2;
    const qreal x = (size.width() - s) / 2;
    drawBell(p, x, 1, s, on ? QColor(250, 200, 0) : QColor(190, 190, 190));
    if (on)
        drawWaves(p, x, 1, s);
    else
        drawSlash(p, QRectF(x, 1, s, s));
    return pixmap;
}

QPixmap callBack(bool on, const QSize& size) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(size.width(), size.height()) - 2;
    // Unlike the bell, the handset is drawn from x = 1, not centred across.
    drawHandset(p, 1, 1, s, on ? QColor(0, 150, 0) : QColor(170, 170, 170));
    if (!on) drawSlash(p, QRectF(1, 1, s, s));
    return pixmap;
}

namespace {

void drawTool(QPainter& p, ChartTool tool, const QRectF& box, const QColor& ink) {
    const qreal w = box.width();
    const qreal h = box.height();
    // Bar i starts at left + (1 + 1.4 i) × 0.9 × bw: with w = 18, bw = 3 and the bars start at
    // 2.7, 6.48 and 10.26; heights are fractions of h, measured up from the bottom.
    const qreal bw = w / 6;
    auto bar = [&](int i, qreal height) {
        p.drawRect(QRectF(box.left() + (1 + 1.4 * i) * bw * 0.9, box.bottom() - height * h, bw, height * h));
    };
    p.setPen(QPen(ink, 1));
    // Bars are filled with a lighter shade of the ink.
    p.setBrush(ink.lighter(160));
    switch (tool) {
        case ChartTool::D:  // one bar with a double arrow
            bar(0, 0.3);
            bar(1, 0.6);
            bar(2, 0.4);
            p.drawLine(QPointF(box.right() - 0.15 * w, box.top() + 0.1 * h),
                       QPointF(box.right() - 0.15 * w, box.bottom() - 0.1 * h));
            p.drawLine(QPointF(box.right() - 0.25 * w, box.top() + 0.25 * h),
                       QPointF(box.right() - 0.15 * w, box.top() + 0.1 * h));
            p.drawLine(QPointF(box.right() - 0.05 * w, box.top() + 0.25 * h),
                       QPointF(box.right() - 0.15 * w, box.top() + 0.1 * h));
            break;
        case ChartTool::F: {  // a free-hand sweep over the bars
            bar(0, 0.5);
            bar(1, 0.6);
            bar(2, 0.7);
            QPainterPath sweep;
            sweep.moveTo(box.left() + 0.05 * w, box.top() + 0.45 * h);
            sweep.cubicTo(box.left() + 0.4 * w, box.top() + 0.1 * h, box.left() + 0.6 * w, box.top() + 0.4 * h,
                          box.right() - 0.05 * w, box.top() + 0.1 * h);
            p.setBrush(Qt::NoBrush);
            p.drawPath(sweep);
            break;
        }
        case ChartTool::A:  // every bar moves together
            for (int i = 0; i < 3; ++i) bar(i, 0.45);
            p.drawLine(QPointF(box.left() + 0.1 * w, box.top() + 0.3 * h),
                       QPointF(box.right() - 0.1 * w, box.top() + 0.3 * h));
            p.drawLine(QPointF(box.center().x(), box.top() + 0.05 * h), QPointF(box.center().x(), box.top() + 0.45 * h));
            break;
        case ChartTool::R:  // a bar crossed out
            bar(0, 0.5);
            bar(2, 0.4);
            // The cross is drawn in red over the two outer bars, the middle one left out.
            p.setPen(QPen(QColor(200, 0, 0), 1.5));
            p.drawLine(box.topLeft() + QPointF(0.35 * w, 0.25 * h), box.bottomRight() - QPointF(0.25 * w, 0.1 * h));
            p.drawLine(QPointF(box.right() - 0.25 * w, box.top() + 0.25 * h),
                       QPointF(box.left() + 0.35 * w, box.bottom() - 0.1 * h));
            break;
    }
}

QPixmap toolPixmap(ChartTool tool, const QSize& size, bool chosen) {
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The chosen look puts a pale yellow background behind dark blue ink.
    if (chosen) p.fillRect(pixmap.rect(), QColor(255, 255, 208));
    drawTool(p, tool, QRectF(1, 1, size.width() - 2, size.height() - 2), chosen ? QColor(0, 0, 160) : outlineInk());
    return pixmap;
}

}  // namespace

QIcon tool(ChartTool t, const QSize& size) {
    QIcon icon;
    icon.addPixmap(toolPixmap(t, size, false), QIcon::Normal);
    // Qt shows the Disabled pixmap when the button is disabled.
    icon.addPixmap(toolPixmap(t, size, true), QIcon::Disabled);
    return icon;
}

}  // namespace pagePictures
