#pragma once

#include "activity_filter.h"
#include "app_flags.h"

#include <QApplication>

class DebugWindow;

// The application object: one per process. Holds the pacing flags, watches for
// user activity in every window and knows the debug window once the main window
// has created it.
class CLoggerConfigApp : public QApplication {
    Q_OBJECT
public:
    CLoggerConfigApp(int& argc, char** argv);

    AppFlags& flags() { return flags_; }
    DebugWindow* debugWindow() const { return debugWindow_; }
    void setDebugWindow(DebugWindow* window) { debugWindow_ = window; }

private:
    AppFlags flags_;
    ActivityFilter activity_;
    DebugWindow* debugWindow_ = nullptr;
};
