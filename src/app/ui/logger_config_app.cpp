#include "logger_config_app.h"

CLoggerConfigApp::CLoggerConfigApp(int& argc, char** argv)
    : QApplication(argc, argv), activity_(flags_) {
    installEventFilter(&activity_);
}
