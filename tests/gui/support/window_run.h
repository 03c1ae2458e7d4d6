#pragma once

#include "app_flags.h"
#include "clock.h"
#include "debug_window.h"
#include "logger_config_dlg.h"
#include "property_sheet1.h"
#include "session.h"
#include "setup_values.h"
#include "sim_process.h"
#include "window_manager_stand_in.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>

// The real clock with seconds `scale` times as short, for a test whose subject
// is what follows a time limit of the link rather than the limit's length.
class QuickSecondsClock : public SystemClock {
public:
    QuickSecondsClock(int pauseDivisor, int scale);
    std::time_t now() override;

private:
    std::time_t start_;
    std::chrono::steady_clock::time_point startSteady_;
    int scale_;
};

// Everything one run of the window over the infra-red link against the
// simulated logger needs, in the order it must be built and torn down. A setup
// file without a leading '/' is one of the sample loggers. The simulator
// answers on a fast line unless a test asks for the real one.
//
// The window never stands by on its own: stand-by is off through the window's
// idle limit, and a window-manager stand-in gives the activation back when a
// box or the progress window closes. A test about stand-by sets a limit with
// `window.setIdleLimitMs`, counted in ticks of the idle watch: the watch ticks
// ten times as often as the program's, so that the first poll, which waits
// for a tick, comes at once.
struct WindowRun {
    // The link's fixed pauses a hundredth as long (the program's largest
    // divisor), for tests whose subject is not the pacing; time limits keep
    // real time.
    static constexpr int ShortPauses = SystemClock::MaxPauseDivisor;
    static constexpr int RealPauses = 1;

    // The logger's real line speed, for tests whose subject is the pacing.
    static constexpr int RealBaud = 19200;
    // The window's idle watch a tenth as long (`window.setIdleWatchMs`), for
    // tests whose subject is not when a tick comes.
    static constexpr int FastIdleWatchMs = CLoggerConfigDlg::IdleWatchMs / 10;

    struct Options {
        int baud = SimProcess::FastLineBaud;
        int replyDelayMs = 10;
        int pauseDivisor = ShortPauses;
        // Above 1: the link's time limits pass this many times sooner.
        int quickSeconds = 1;
    };

    WindowRun(AppFlags& flags, const std::string& setupFile) : WindowRun(flags, setupFile, Options{}) {}
    WindowRun(AppFlags& flags, const std::string& setupFile, Options options);

    // Starts the link and shows the window in front; false when either failed
    // (`sim.error()` says why when it was the simulator).
    bool start();
    // Starts and waits for the full read to show `pages` pages, or any page
    // when that is AnyPages.
    static constexpr int AnyPages = -1;
    bool read(int pages = AnyPages);
    CPropertySheet1* sheet() const;
    // Sets values by name on the shown setup as `set` does, every question
    // answered No; the first refusal, or empty when all were taken.
    std::string setValues(std::initializer_list<Assignment> values);

    SimProcess sim;
    std::unique_ptr<SystemClock> clock;
    CLoggerConfigDlg window;
    std::unique_ptr<Session> session;
    std::unique_ptr<WindowManagerStandIn> windowManager;
};
