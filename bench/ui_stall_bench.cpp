// Responsiveness of the user-interface thread during a full read: the main
// window drives the infra-red link thread against the simulated logger while a
// 5 ms timer measures how late the event loop serves it. Prints the longest
// stall and its ratio to the 50 ms budget, for several full reads in one run.
#include "activity_filter.h"
#include "app_flags.h"
#include "clock.h"
#include "debug_window.h"
#include "link_block.h"
#include "logger_config_dlg.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "sim_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int ProbeMs = 5;
constexpr int BudgetMs = 50;
constexpr int Reads = 3;
constexpr int ReadLimitMs = 60000;

// The longest time between two probe ticks beyond the probe period.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(ProbeMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0) worstNs_ = std::max(worstNs_, now - last_ - qint64(ProbeMs) * 1000000);
            last_ = now;
        });
    }
    void start() {
        worstNs_ = 0;
        last_ = -1;
        clock_.start();
        timer_.start();
    }
    double stop() {
        timer_.stop();
        return double(worstNs_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    qint64 worstNs_ = 0;
};

// Runs the event loop until the condition holds or the time is up.
bool runUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppFlags flags;
    ActivityFilter activity(flags);
    app.installEventFilter(&activity);

    SimProcess::Options options;
    options.setupPath = std::string(LOGGER_SAMPLES_DIR) + "/multi_3ch_all_blocks.ini";
    options.replyDelayMs = 0;
    SimProcess sim(options);
    if (!sim.running()) {
        std::fprintf(stderr, "no simulated logger: %s\n", sim.error().c_str());
        return 1;
    }
    SystemClock clock;
    CLoggerConfigDlg window(flags);
    CommandLine commandLine;
    commandLine.portDevice = sim.devicePath();
    Session session(commandLine, window.host(), window.debugWindow(), clock);
    window.show();
    window.debugWindow()->showBeside(&window);
    window.activateWindow();
    auto* sheet = window.findChild<CPropertySheet1*>();
    auto* refresh = window.findChild<QPushButton*>(QStringLiteral("refreshButton"));

    StallProbe probe;
    std::vector<double> stalls;
    if (session.start() != Session::StartResult::Started) {
        std::fprintf(stderr, "the run did not start: %s\n", session.error().c_str());
        return 1;
    }
    window.attachSession(session);
    for (int read = 0; read < Reads; ++read) {
        // Keep the user "active" so the pacing releases every step.
        QTimer activityTimer;
        QObject::connect(&activityTimer, &QTimer::timeout, [&flags] { flags.userActivity = true; });
        activityTimer.start(200);
        probe.start();
        if (read > 0) {
            sheet->removeAllPages();
            refresh->setEnabled(true);
            refresh->click();
        }
        const bool loaded = runUntil([&] { return sheet->count() == 3; }, ReadLimitMs);
        stalls.push_back(probe.stop());
        if (!loaded) {
            std::fprintf(stderr, "full read %d did not finish\n", read + 1);
            return 1;
        }
    }
    window.close();
    runUntil([&] { return !window.isVisible(); }, 11000);
    session.stop();

    const double worst = *std::max_element(stalls.begin(), stalls.end());
    std::printf("UI thread during a full read of a 3-channel logger with all memory blocks (%d reads)\n", Reads);
    for (std::size_t i = 0; i < stalls.size(); ++i) std::printf("  read %zu: longest stall %.1f ms\n", i + 1, stalls[i]);
    std::printf("  worst stall / budget: %.1f / %d ms = %.2f: %s\n", worst, BudgetMs, worst / BudgetMs,
                worst <= BudgetMs ? "within" : "OVER");
    return worst <= BudgetMs ? 0 : 1;
}
