/*
 * Stores each control's help id as a widget property and shows the string table text for an id in
 * one tool-tip label at a time. HelpKeyFilter watches a window and its children: F1 opens the
 * label for the nearest control with an id, and a mouse press or a hide closes it.
 */
#include "help_tip.h"

#include "string_table.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {

const char* const ControlIdProperty = "controlId";
// QPointer clears this when the label, deleted on close, goes away.
QPointer<QLabel> shownTip;

// A widget with no id property reads as 0, so the walk climbs parents until one has an id, or
// returns null.
QWidget* controlWithId(QWidget* widget) {
    while (widget != nullptr && helpTip::controlId(widget) == 0) widget = widget->parentWidget();
    return widget;
}

}  // namespace

namespace helpTip {

void setControlId(QWidget* control, int id) { control->setProperty(ControlIdProperty, id); }

int controlId(const QWidget* control) { return control->property(ControlIdProperty).toInt(); }

bool showAt(const QPoint& globalPos, int id, QWidget* owner) {
    const std::string& text = strings::loadString(id);
    if (text.empty()) return false;
    hide();
    auto* tip = new QLabel(QString::fromStdString(text), owner, Qt::ToolTip);
    tip->setObjectName(QStringLiteral("helpTip"));
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,255,208); color: black;"
                                      " border: 1px solid black; padding: 4px; }"));
    tip->setWordWrap(false);
    tip->adjustSize();
    tip->move(globalPos);
    tip->show();
    shownTip = tip;
    return true;
}

QWidget* current() { return shownTip.data(); }

void hide() {
    if (shownTip) shownTip->close();
    shownTip = nullptr;
}

}  // namespace helpTip

HelpKeyFilter::HelpKeyFilter(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
    // Widgets created after this call are not watched.
    for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Hide) {
        helpTip::hide();
        return false;
    }
    // Every F1 is consumed, even when no control with an id is found.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    auto* window = qobject_cast<QWidget*>(parent());
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // When the pointer is outside this window, the widget that received the key is used instead.
    if (under == nullptr || under->window() != window) under = qobject_cast<QWidget*>(watched);
    QWidget* target = controlWithId(under);
    if (target != nullptr) helpTip::showAt(QCursor::pos(), helpTip::controlId(target), window);
    return true;
}
