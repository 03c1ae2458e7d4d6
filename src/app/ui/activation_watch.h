#pragma once

#include <QObject>

// Keeps one of the application's window-active flags in step with the
// activation of one window.
class ActivationWatch : public QObject {
    Q_OBJECT
public:
    ActivationWatch(QObject* window, bool& activeFlag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool& active_;
};
