/*
 * Keeps the logger date and time fields of the main window current. update shows one of two
 * sources. While the sync button is checked it shows the PC time plus a whole-hour offset.
 * Otherwise it shows the logger time captured at the last read, carried forward on the PC clock.
 * With neither source it shows nothing. The sync button and the hour up-down also write the offset
 * into the link's session, so the next send can set the clock.
 */
#include "window_clock.h"

#include "clock_text.h"
#include "hour_up_down.h"
#include "link_block.h"
#include "main_window_controls.h"
#include "window_context.h"

#include <QLineEdit>
#include <QPushButton>
#include <ctime>

WindowClock::WindowClock(MainWindowControls& controls, WindowContext& run, QObject* parent)
    : QObject(parent), controls_(controls), run_(run) {
    timer_.setInterval(ClockMs);
    // Timer ticks redraw only the time; the date is redrawn by the user actions and by
    // showLoggerTimeAtRead.
    connect(&timer_, &QTimer::timeout, this, [this] { update(true); });
    connect(controls_.syncClock, &QPushButton::clicked, this, &WindowClock::onSyncClockClicked);
    connect(controls_.hourUpDown, &HourUpDown::deltaPos, this, &WindowClock::onHourDelta);
}

void WindowClock::start() {
    if (!timer_.isActive()) timer_.start();
}

void WindowClock::showLoggerTimeAtRead(const LoggerTimeAtRead& atRead) {
    controls_.hourUpDown->hide();
    controls_.syncClock->setChecked(false);
    syncChecked_ = false;
    // A new read clears any offset, so the time shown is the logger's own.
    hourOffsetSeconds_ = 0;
    loggerTimeAtRead_ = atRead;
    update(false);
}

void WindowClock::onSyncClockClicked() {
    syncChecked_ = controls_.syncClock->isChecked();
    controls_.hourUpDown->setVisible(syncChecked_);
    // Toggling either way restarts from zero: three Up clicks give 10800 s, and unchecking then
    // checking again gives 0.
    hourOffsetSeconds_ = 0;
    setModelClockOffset(0);
    update(false);
}

void WindowClock::onHourDelta(int delta) {
    // Any delta other than DownDelta counts as one hour up.
    hourOffsetSeconds_ += delta == HourUpDown::DownDelta ? -HourSeconds : HourSeconds;
    setModelClockOffset(hourOffsetSeconds_);
    update(false);
}

void WindowClock::setModelClockOffset(int seconds) {
    // The guard from lockData holds the data lock while the session field is written.
    auto lock = run_.link->lockData();
    run_.link->session.wide.clockOffset = std::chrono::seconds(seconds);
}

void WindowClock::update(bool timeOnly) {
    CalendarTime shown;
    if (syncChecked_) {
        shown = localTimePlus(hourOffsetSeconds_);
    } else if (loggerTimeAtRead_) {
        shown = *loggerTimeNow();
    } else {
        return;
    }
    const ClockText text = formatClock(shown);
    controls_.loggerTime->setText(text.time);
    if (!timeOnly) controls_.loggerDate->setText(text.date);
}

std::optional<std::chrono::seconds> WindowClock::clockOffset() const {
    // Unchecked means the next send leaves the clock alone, which differs from a zero offset.
    if (!syncChecked_) return std::nullopt;
    return std::chrono::seconds(hourOffsetSeconds_);
}

// The logger's clock keeps running after the read.
std::optional<CalendarTime> WindowClock::loggerTimeNow() const {
    if (!loggerTimeAtRead_) return std::nullopt;
    return loggerTimeAtRead_->at(std::time(nullptr));
}
