#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

// Start-up measurement: with LOGGERCONFIG_EXIT_WHEN_SHOWN set in the
// environment, the program ends (code 0) as soon as its window has been painted
// for the first time, so a benchmark can time start-up to the first shown window.
class ExitWhenShown : public QObject {
public:
    static constexpr const char* Variable = "LOGGERCONFIG_EXIT_WHEN_SHOWN";

    // Watches the window when the variable is set; otherwise does nothing.
    static void watch(QObject& window) {
        if (std::getenv(Variable)) window.installEventFilter(new ExitWhenShown(&window));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !exiting_) {
            exiting_ = true;
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    using QObject::QObject;
    bool exiting_ = false;
};
