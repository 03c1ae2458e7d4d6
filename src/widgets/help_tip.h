#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Context help of every window: the string whose id equals a control's id, in
// one pop-up with the pale yellow background RGB(255,255,208). Only one is
// shown at a time. It takes no input (a click on it reaches the control under
// it) and closes at the next click or key press anywhere in the program, at
// the next focus change, and when the control it belongs to is hidden (a page
// change) or deleted.
namespace helpTip {

// Control ids are kept in a widget property.
void setControlId(QWidget* control, int id);
int controlId(const QWidget* control);

// Shows the text of `id` with its top-left corner at a global position (moved
// onto the screen where needed) and belonging to `owner`; false when the
// table has no text for the id.
bool showAt(const QPoint& globalPos, int id, QWidget* owner);
// Shows the help of `control`, or of its nearest parent that has an id, below
// the control; false when there is no text to show.
bool showFor(QWidget* control);
// The pop-up currently shown (null when none).
QWidget* current();
void hide();

}  // namespace helpTip

// F1 in the watched window shows the help of the control under the pointer,
// or of the focused control when the pointer is outside the window. Controls
// added to the window later are covered too.
class HelpKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit HelpKeyFilter(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};
