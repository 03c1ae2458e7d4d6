/*
 * Starts the program. It answers --help and --version before anything else, then builds the
 * application and the main window and starts the link thread from the arguments, with any
 * setup-file argument taken out first. A start error goes to standard error and to a message box,
 * and the process ends with code 0. Otherwise the event loop runs until the window finishes, and
 * the exit code comes from the window's finish().
 */
#include "command_line.h"
#include "dial_back_opener.h"
#include "exit_when_shown.h"
#include "logger_config_app.h"
#include "logger_config_dlg.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QMessageBox>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* WindowUsage =
    "usage: loggerconfig [-C<n>|-C/dev/...] [-P...] [-F<file>] [-N] [-V<file>] [-W] [setup.json]\n"
    "       loggerconfig --help | --version\n"
    "  -C<n>, -C/dev/...  the infra-red head on serial port n (1..9) or on the named device\n"
    "  -P<number>         the modem dials the logger (a -C before it names the port);\n"
    "                     -PF[baud] a fixed line, -PR wait for the logger\n"
    "  -F<file>           offline: an SMS record file, or an archive (a path containing .DAT)\n"
    "  -N                 SMS: show the pending setup; archive: read-only\n"
    "  -V<file>           the directory file (DATA_DIR=, EXEC_DIR=)\n"
    "  -W                 accepted and ignored\n"
    "  setup.json         a setup file to load once the logger's setup is shown\n"
    "Without a switch the infra-red head on port 1 is used. See loggerconfig(1).\n";

// --help and --version answer before the window (and a display) is needed.
bool answeredInformationRequest(const std::vector<std::string>& arguments) {
    switch (informationRequest(arguments)) {
        case InformationRequest::Help: std::fputs(WindowUsage, stdout); return true;
        case InformationRequest::Version: std::printf("%s\n", versionText("loggerconfig").c_str()); return true;
        case InformationRequest::None: return false;
    }
    // Reached only when the result is none of the three listed values.
    return false;
}

// On this system the arguments arrive one by one; no switch stands for "-C1".
std::vector<std::string> switchArguments(std::vector<std::string> arguments) {
    // An empty list becomes "-C1", the infra-red head on port 1, as the usage text says. This also
    // covers a command line that held only a setup file.
    if (arguments.empty()) arguments.emplace_back("-C1");
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before CLoggerConfigApp is built, so help and version work without a display.
    if (answeredInformationRequest(std::vector<std::string>(argv + 1, argv + argc))) return 0;
    CLoggerConfigApp app(argc, argv);
    // The event loop ends when the main window finishes (connected below), not when the last
    // window closes.
    app.setQuitOnLastWindowClosed(false);
    CLoggerConfigDlg window(app.flags());
    app.setDebugWindow(window.debugWindow());
    window.setDialBackOpener(openDialBack);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The setup file is removed before start() reads the switches.
    const auto setupFile = takeSetupFileArgument(arguments);
    if (const auto error = window.start(switchArguments(arguments))) {
        copyToStandardError(*error);
        QMessageBox::critical(nullptr, loadText(strings::MainCaption), *error);
        // A failed start still returns 0, the same code endProgramNow uses for fatal errors.
        return 0;
    }
    if (setupFile) window.loadSetupWhenShown(QString::fromStdString(*setupFile));
    QObject::connect(&window, &QDialog::finished, &app, &QApplication::quit);
    ExitWhenShown::watch(window);
    window.show();
    app.exec();
    // Gives the exit code, or ends the process at once when the link thread is still running.
    return window.finish();
}
