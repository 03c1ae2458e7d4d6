#include "status_panel.h"

#include <QPainter>

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusText"));
    QFont statusFont = font();
    statusFont.setBold(true);
    statusFont.setPointSizeF(statusFont.pointSizeF() * 1.1);
    setFont(statusFont);
    // Two lines of the longest status always fit.
    setMinimumSize(sizeHint());
}

void StatusPanel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
    emit textChanged(text_);
}

QSize StatusPanel::sizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("Waiting for response")) + 8,
                 fontMetrics().height() * 2);
}

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Dark blue on a light window, light blue on a dark one: readable under either palette.
    const bool darkWindow = palette().color(QPalette::Window).lightness() < 128;
    painter.setPen(darkWindow ? QColor(0x9C, 0xC4, 0xFF) : QColor(0x10, 0x30, 0x80));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
}
