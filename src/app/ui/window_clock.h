#pragma once

#include "shown_setup.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

struct MainWindowControls;
struct WindowContext;

// The logger clock of the main window: the date and time shown (the logger's
// clock as read, running on, or the PC's time plus an hour offset while the
// clock button is checked), the hour up-down and the once-a-second update.
class WindowClock : public QObject {
    Q_OBJECT
public:
    static constexpr int ClockMs = 1000;
    static constexpr int HourSeconds = 3600;

    WindowClock(MainWindowControls& controls, WindowContext& run, QObject* parent);

    // Starts the once-a-second update of the shown time if it is not running.
    void start();
    void stop() { timer_.stop(); }
    // A setup was shown: the clock button is cleared and the logger's clock as
    // read is shown from now on.
    void showLoggerTimeAtRead(const LoggerTimeAtRead& atRead);
    // Shows the time again; `timeOnly` leaves the date as it is.
    void update(bool timeOnly);

    // The user asks the next send to set the clock.
    bool syncChecked() const { return syncChecked_; }
    int hourOffsetSeconds() const { return hourOffsetSeconds_; }
    // The offset from the PC clock the next send sets, if any.
    std::optional<std::chrono::seconds> clockOffset() const;
    // The logger's clock now, when a read has given it.
    std::optional<CalendarTime> loggerTimeNow() const;

private:
    void onSyncClockClicked();
    void onHourDelta(int delta);
    void setModelClockOffset(int seconds);

    MainWindowControls& controls_;
    WindowContext& run_;
    QTimer timer_;
    bool syncChecked_ = false;
    int hourOffsetSeconds_ = 0;  // whole hours in seconds
    std::optional<LoggerTimeAtRead> loggerTimeAtRead_;
};
