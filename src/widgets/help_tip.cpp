/*
 * Gives each control a help-string id held in a widget property and shows that string in one
 * tooltip-style label at a time. showAt builds the label as a child of the owning control, places
 * it on screen, remembers it in shownTip and hands it to the single TipCloser. The TipCloser
 * filters every event of the application and calls hide on the next click, wheel, key press or
 * focus change, or when the owner is hidden. hide stops the closer before closing the label.
 * HelpKeyFilter turns F1 in its window into showAt or showFor.
 */
#include "help_tip.h"

#include "string_table.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

const char* const ControlIdProperty = "controlId";

QWidget* controlWithId(QWidget* widget) {
    while (widget != nullptr && helpTip::controlId(widget) == 0) widget = widget->parentWidget();
    return widget;
}

// Closes the shown pop-up on the user's next step. It only watches: every
// event goes on to the control it was meant for.
class TipCloser : public QObject {
public:
    TipCloser() {
        // Filters the events of every object in the application, so the QApplication must already
        // exist.
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this] {
            if (m_armed) helpTip::hide();
        });
    }

    // Arms once the event that showed the pop-up (a focus change, a click on a
    // tab) has been handled, so that this very event does not close it.
    void watch(QLabel* tip, QWidget* owner) {
        m_tip = tip;
        m_owner = owner;
        m_armed = false;
        // With the label as the timer's context, the timer is dropped if the label is deleted
        // first. The check skips arming when a newer label has replaced this one.
        QTimer::singleShot(0, tip, [this, tip] {
            if (m_tip == tip) m_armed = true;
        });
    }

    void stop() {
        m_armed = false;
        m_tip = nullptr;
        m_owner = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // With no label shown, every event passes untouched.
        if (m_tip == nullptr) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::Wheel:
            case QEvent::KeyPress:
                if (m_armed) helpTip::hide();
                break;
            case QEvent::Hide: {
                auto* hidden = qobject_cast<QWidget*>(watched);
                // The label's own Hide, sent as it closes, is excluded.
                if (hidden != nullptr && m_owner != nullptr && hidden != m_tip &&
                    (hidden == m_owner || hidden->isAncestorOf(m_owner)))
                    helpTip::hide();
                break;
            }
            default:
                break;
        }
        return false;
    }

private:
    QPointer<QLabel> m_tip;
    QPointer<QWidget> m_owner;
    bool m_armed = false;
};

TipCloser& closer() {
    // Created on first use and kept for the rest of the program.
    static auto* instance = new TipCloser;
    return *instance;
}

QPointer<QLabel> shownTip;

// Moves the pop-up so that it lies wholly on the screen that holds `pos`.
QPoint onScreen(QPoint pos, const QSize& size) {
    const QScreen* screen = QGuiApplication::screenAt(pos);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the position is left as given.
    if (screen == nullptr) return pos;
    const QRect area = screen->availableGeometry();
    // Clamps into the available area. With the area spanning x 0 to 1919 and a label 200 wide, x
    // 1800 becomes min(1800, 1720) = 1720.
    pos.setX(std::max(area.left(), std::min(pos.x(), area.right() - size.width() + 1)));
    pos.setY(std::max(area.top(), std::min(pos.y(), area.bottom() - size.height() + 1)));
    return pos;
}

}  // namespace

namespace helpTip {

void setControlId(QWidget* control, int id) { control->setProperty(ControlIdProperty, id); }

int controlId(const QWidget* control) { return control->property(ControlIdProperty).toInt(); }

bool showAt(const QPoint& globalPos, int id, QWidget* owner) {
    const std::string& text = strings::loadString(id);
    // Nothing already shown is hidden when the id has no text.
    if (text.empty()) return false;
    hide();
    // A child of the owner, so it is deleted with the owner. WA_DeleteOnClose deletes it when
    // closed, and shownTip, a QPointer, then reads null.
    auto* tip = new QLabel(QString::fromStdString(text), owner,
                           Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    tip->setObjectName(QStringLiteral("helpTip"));
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    tip->setFocusPolicy(Qt::NoFocus);
    // Black on pale yellow whatever the palette, so it reads the same under a dark theme.
    tip->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,255,208); color: black;"
                                      " border: 1px solid black; padding: 4px; }"));
    tip->setWordWrap(false);
    tip->adjustSize();
    tip->move(onScreen(globalPos, tip->size()));
    tip->show();
    shownTip = tip;
    closer().watch(tip, owner);
    return true;
}

bool showFor(QWidget* control) {
    QWidget* target = controlWithId(control);
    if (target == nullptr) return false;
    return showAt(target->mapToGlobal(target->rect().bottomLeft()), controlId(target), target);
}

QWidget* current() { return shownTip.data(); }

void hide() {
    closer().stop();
    if (shownTip) shownTip->close();
    shownTip = nullptr;
}

}  // namespace helpTip

HelpKeyFilter::HelpKeyFilter(QWidget* window) : QObject(window), m_window(window) {
    qApp->installEventFilter(this);
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key presses sent to widgets of this window count. The filter sits on the application,
    // so it also sees controls added later.
    if (widget == nullptr || widget->window() != m_window) return false;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    // A pointer over the window wins: the help of the control under it is shown at the pointer, or
    // nothing when no control there has an id. Otherwise the help of the widget that received the
    // key is shown below it.
    if (under != nullptr && under->window() == m_window) {
        QWidget* target = controlWithId(under);
        if (target != nullptr) helpTip::showAt(QCursor::pos(), helpTip::controlId(target), target);
    } else {
        helpTip::showFor(widget);
    }
    // F1 is consumed even when no text is shown.
    return true;
}
