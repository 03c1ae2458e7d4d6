#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Context help of the pages and dialogs: the string whose id equals a
// control's id, in a pop-up with the pale yellow background RGB(255,255,208).
namespace helpTip {

// Control ids are kept in the same widget property the main window's help uses.
void setControlId(QWidget* control, int id);
int controlId(const QWidget* control);

// Shows the text of `id` with its top-left corner at a global position; false
// when the table has no text for the id.
bool showAt(const QPoint& globalPos, int id, QWidget* owner);
// The pop-up currently shown (null when none), for tests.
QWidget* current();
void hide();

}  // namespace helpTip

// F1 over a control of the watched window shows the control's help at the pointer.
class HelpKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit HelpKeyFilter(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
