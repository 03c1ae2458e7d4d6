/*
 * Draws a bordered tip window for the text it is given. Show places and sizes it once, setTipText
 * resizes and repaints it in place, and Hide only hides it so the next Show can place it again.
 */
#include "title_tip.h"

#include <QPainter>

namespace {

const QColor TipBackground(255, 255, 212);
constexpr int Border = 1;

}  // namespace

ZTitleTip::ZTitleTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ZTitleTip::Show(const QRect& globalBox, const QString& text, const QFont& font) {
    // While visible, place and text stay; the text changes only through setTipText.
    if (isVisible())
        return;
    setFont(font);
    m_text = QLatin1Char(' ') + text + QLatin1Char(' ');
    move(globalBox.topLeft());
    fitToText();
    show();
}

void ZTitleTip::setTipText(const QString& text) {
    const QString spaced = QLatin1Char(' ') + text + QLatin1Char(' ');
    // An unchanged text skips the resize and repaint.
    if (spaced == m_text)
        return;
    m_text = spaced;
    fitToText();
    update();
}

void ZTitleTip::Hide() { hide(); }

void ZTitleTip::fitToText() {
    const QFontMetrics metrics(font());
    // The width is the spaced text plus the one-pixel border on each side.
    resize(metrics.horizontalAdvance(m_text) + 2 * Border, metrics.height() + 2 * Border);
}

void ZTitleTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TipBackground);
    painter.setPen(Qt::black);
    // Shrinking by one puts the right and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The baseline sits one ascent below the border, so the text starts just inside it.
    painter.drawText(QPoint(Border, Border + QFontMetrics(font()).ascent()), m_text);
}
