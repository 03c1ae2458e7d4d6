#include "dial_back_opener.h"
#include "exit_when_shown.h"
#include "logger_config_app.h"
#include "logger_config_dlg.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QMessageBox>
#include <string>
#include <vector>

namespace {

// On this system the arguments arrive one by one; no argument stands for "-C1".
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) arguments.emplace_back("-C1");
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    CLoggerConfigApp app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    CLoggerConfigDlg window(app.flags());
    app.setDebugWindow(window.debugWindow());
    window.setDialBackOpener(openDialBack);
    if (const auto error = window.start(commandLineArguments(argc, argv))) {
        copyToStandardError(*error);
        QMessageBox::critical(nullptr, loadText(strings::MainCaption), *error);
        return 0;
    }
    QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit);
    ExitWhenShown::watch(window);
    window.show();
    app.exec();
    return window.finish();
}
