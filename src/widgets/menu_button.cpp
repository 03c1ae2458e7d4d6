#include "menu_button.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// Three bars in the button's text colour, so that the picture reads under
// any palette; drawn at the screen's pixel ratio to stay sharp when scaled.
QIcon barsIcon(const QWidget& button) {
    const int side = button.fontMetrics().height();
    const qreal ratio = button.devicePixelRatioF();
    QPixmap picture(QSize(side, side) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const int bar = std::max(1, side / 8);
    for (int i = 0; i < 3; ++i)
        painter.fillRect(QRect(1, side / 5 + i * (side * 3 / 10), side - 2, bar),
                         button.palette().color(QPalette::ButtonText));
    return QIcon(picture);
}

}  // namespace

QToolButton* makeMenuButton(QWidget* parent, QMenu*& menu) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("menuButton"));
    menu = new QMenu(button);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setIcon(barsIcon(*button));
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    return button;
}
