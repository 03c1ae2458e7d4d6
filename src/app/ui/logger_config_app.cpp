#include "logger_config_app.h"

#include "frame_title_look.h"
#include "read_only_look.h"

CLoggerConfigApp::CLoggerConfigApp(int& argc, char** argv)
    : QApplication(argc, argv), activity_(flags_) {
    // Installed on the application, the activity filter sees the events of every window.
    installEventFilter(&activity_);
    installReadOnlyLook(*this);
    installFrameTitleLook(*this);
}
