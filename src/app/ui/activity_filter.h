#pragma once

#include <QObject>

struct AppFlags;

// Watches every event of the program and marks the user active on a key release
// or a mouse movement, before the event is handled. Installed on the application.
class ActivityFilter : public QObject {
    Q_OBJECT
public:
    ActivityFilter(AppFlags& flags, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppFlags& flags_;
};
