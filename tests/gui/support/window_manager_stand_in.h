#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

// Stands in for a desktop's window manager, which gives the activation back to
// the window when the one above it closes: the offscreen platform leaves no
// window active then, as a desktop does only when the user switched to another
// program. A window that does hold the activation (a hidden progress window,
// say) keeps it, as it would on a desktop.
class WindowManagerStandIn : public QObject {
public:
    explicit WindowManagerStandIn(QWidget& window);

private:
    void giveBack();

    QWidget& window_;
    QTimer timer_;
};
