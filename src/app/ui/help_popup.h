#pragma once

#include <QObject>

class QWidget;

// Context help: a help request (F1) over a control shows the string whose id
// equals the control's id in a tool-tip style pop-up with a pale yellow
// background; a control without a text shows nothing. Control ids are given
// to widgets with `setControlId`.
class HelpPopup : public QObject {
    Q_OBJECT
public:
    // Watches the given window and every control in it.
    explicit HelpPopup(QWidget* window);

    static void setControlId(QWidget* control, int id);
    static int controlId(const QWidget* control);

    // Shows the help of the control (or of its nearest parent that has an id);
    // returns false when there is no text to show.
    static bool showHelpFor(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
