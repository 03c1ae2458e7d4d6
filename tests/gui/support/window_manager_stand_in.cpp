/*
 * Gives the activation back to the watched window whenever the focus window changes, and on a 20
 * ms timer, but only while no window is active, no modal widget is open and the window is visible.
 */
#include "window_manager_stand_in.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace {
constexpr int LookEveryMs = 20;
}

WindowManagerStandIn::WindowManagerStandIn(QWidget& window) : window_(window) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &WindowManagerStandIn::giveBack);
    connect(&timer_, &QTimer::timeout, this, &WindowManagerStandIn::giveBack);
    timer_.start(LookEveryMs);
}

void WindowManagerStandIn::giveBack() {
    if (QApplication::activeWindow() == nullptr && QApplication::activeModalWidget() == nullptr &&
        window_.isVisible())
        window_.activateWindow();
}
