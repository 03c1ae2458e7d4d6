#include "command_line.h"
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

// On this system the arguments arrive one by one; no switch stands for "-C1".
std::vector<std::string> switchArguments(std::vector<std::string> arguments) {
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
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto setupFile = takeSetupFileArgument(arguments);
    if (const auto error = window.start(switchArguments(arguments))) {
        copyToStandardError(*error);
        QMessageBox::critical(nullptr, loadText(strings::MainCaption), *error);
        return 0;
    }
    if (setupFile) window.loadSetupWhenShown(QString::fromStdString(*setupFile));
    QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit);
    ExitWhenShown::watch(window);
    window.show();
    app.exec();
    return window.finish();
}
