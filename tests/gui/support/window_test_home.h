#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include "activity_filter.h"
#include "app_flags.h"

// What a window test sets up around each test function: the user's activity
// fed to the window's pacing, and the window's settings in a folder of the
// test's own, never the user's, with no register named by the environment.
struct WindowTestHome {
    WindowTestHome() : activity(flags) {
        qApp->installEventFilter(&activity);
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qunsetenv("LOGGERCONFIG_REGISTER");
    }

    AppFlags flags;
    ActivityFilter activity;
    QTemporaryDir config;
};
