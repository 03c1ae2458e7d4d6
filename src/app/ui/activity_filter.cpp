/*
 * Sets userActivity on each key release or mouse move and passes every event on unfiltered. It
 * never clears the flag itself.
 */
#include "activity_filter.h"

#include "app_flags.h"

#include <QEvent>

ActivityFilter::ActivityFilter(AppFlags& flags, QObject* parent) : QObject(parent), flags_(flags) {}

bool ActivityFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseMove:
        flags_.userActivity = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
