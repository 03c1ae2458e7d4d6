/*
 * Context help for one window: an application-wide key filter catches F1 in that window, picks the
 * control under the mouse (or the one that got the key), climbs to the nearest ancestor carrying a
 * control id and shows the string of that id as a pale yellow tool tip. Ids live in a dynamic
 * widget property, so 0 means no id.
 */
#include "help_popup.h"

#include "ui_text.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

namespace {

const char* const ControlIdProperty = "controlId";

// 0xD0FFFF as the windows write colours (blue, green, red): pale yellow.
const QColor HelpBackground(0xFF, 0xFF, 0xD0);

// Climbs the parents until one has a nonzero id; returns null when none does.
QWidget* controlWithId(QWidget* widget) {
    while (widget && HelpPopup::controlId(widget) == 0) widget = widget->parentWidget();
    return widget;
}

}  // namespace

HelpPopup::HelpPopup(QWidget* window) : QObject(window) { qApp->installEventFilter(this); }

void HelpPopup::setControlId(QWidget* control, int id) { control->setProperty(ControlIdProperty, id); }

int HelpPopup::controlId(const QWidget* control) { return control->property(ControlIdProperty).toInt(); }

bool HelpPopup::showHelpFor(QWidget* control) {
    QWidget* target = controlWithId(control);
    if (!target) return false;
    const QString text = loadText(controlId(target));
    if (text.isEmpty()) return false;
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, HelpBackground);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    QToolTip::showText(target->mapToGlobal(target->rect().center()), text, target);
    return true;
}

bool HelpPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* window = qobject_cast<QWidget*>(parent());
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() != Qt::Key_F1 || !widget || !window || widget->window() != window) return false;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // A cursor outside this window falls back to the widget that received the key.
    if (!under || under->window() != window) under = widget;
    showHelpFor(under);
    // F1 is consumed even when no text was found.
    return true;
}
