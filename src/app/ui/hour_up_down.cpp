/*
 * Builds two stacked, auto-repeating arrow buttons with no margins or spacing; every click,
 * repeats while held included, emits deltaPos with UpDelta for the upper arrow and DownDelta for
 * the lower one.
 */
#include "hour_up_down.h"

#include <QToolButton>
#include <QVBoxLayout>

HourUpDown::HourUpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto addArrow = [&](Qt::ArrowType arrow, const char* name, int delta) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        connect(button, &QToolButton::clicked, this, [this, delta] { emit deltaPos(delta); });
        layout->addWidget(button);
    };
    addArrow(Qt::UpArrow, "hourUp", UpDelta);
    addArrow(Qt::DownArrow, "hourDown", DownDelta);
}
