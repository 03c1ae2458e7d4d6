/*
 * Installs itself as an event filter on the window it is parented to and mirrors WindowActivate
 * and WindowDeactivate into the referenced flag, passing every event on.
 */
#include "activation_watch.h"

#include <QEvent>

ActivationWatch::ActivationWatch(QObject* window, bool& activeFlag) : QObject(window), active_(activeFlag) {
    window->installEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate) active_ = true;
    if (event->type() == QEvent::WindowDeactivate) active_ = false;
    return QObject::eventFilter(watched, event);
}
