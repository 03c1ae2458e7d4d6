#pragma once

#include "app_flags.h"
#include "clock.h"
#include "debug_window.h"
#include "logger_config_dlg.h"
#include "qt_link_host.h"
#include "session.h"
#include "sim_process.h"

#include <QtTest>
#include <memory>
#include <string>

// Far beyond any test's length: stand-by only where a test asks for it.
constexpr int IdleLimitMs = 3'600'000;

// Stands in for a desktop's window manager, which gives the activation back to
// the window when the one above it closes: the offscreen platform leaves no
// window active then, and the window goes to stand-by as it would when the
// user switched to another program. A window that does hold the activation
// (a hidden progress window, say) keeps it, as it would on a desktop.
class WindowManagerStandIn : public QObject {
public:
    explicit WindowManagerStandIn(QWidget& window) {
        const auto giveBack = [&window] {
            if (QApplication::activeWindow() == nullptr && QApplication::activeModalWidget() == nullptr &&
                window.isVisible())
                window.activateWindow();
        };
        connect(qApp, &QGuiApplication::focusWindowChanged, this, giveBack);
        connect(&timer_, &QTimer::timeout, this, giveBack);
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// Everything one run of the window over the infra-red link against the
// simulated logger needs, in the order it must be built and torn down. A setup
// file without a leading '/' is one of the sample loggers. A test that reads
// and sends many times may let the simulator answer at once and fast.
struct IrRun {
    explicit IrRun(AppFlags& flags, const std::string& setupFile, int baud = 19200, int replyDelayMs = 10)
        : sim(SimProcess::Options{setupFile.front() == '/' ? setupFile : std::string(LOGGER_SAMPLES_DIR) + "/" + setupFile,
                                  {}, baud, replyDelayMs, {}}),
          window(flags) {}

    bool start() {
        if (!sim.running()) return false;
        CommandLine commandLine;
        commandLine.portDevice = sim.devicePath();
        session = std::make_unique<Session>(commandLine, window.host(), window.debugWindow(), clock);
        if (session->start() != Session::StartResult::Started) return false;
        window.attachSession(*session);
        window.setIdleLimitMs(IdleLimitMs);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    SimProcess sim;
    SystemClock clock;
    CLoggerConfigDlg window;
    std::unique_ptr<Session> session;
};
