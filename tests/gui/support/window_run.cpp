#include "window_run.h"

#include "debug_window.h"
#include "link_block.h"
#include "link_pacing.h"
#include "qt_link_host.h"
#include "quiet_answers.h"

#include <QtTest>

namespace {

SimProcess::Options simulatorFor(const std::string& setupFile, const WindowRun::Options& options) {
    SimProcess::Options sim = simulatedLogger(setupFile);
    sim.baud = options.baud;
    sim.replyDelayMs = options.replyDelayMs;
    return sim;
}

std::unique_ptr<SystemClock> clockFor(const WindowRun::Options& options) {
    // A quickSeconds of 1 or less means real time.
    if (options.quickSeconds > 1) return std::make_unique<QuickSecondsClock>(options.pauseDivisor, options.quickSeconds);
    return std::make_unique<SystemClock>(options.pauseDivisor);
}

}  // namespace

QuickSecondsClock::QuickSecondsClock(int pauseDivisor, int scale)
    : SystemClock(pauseDivisor), start_(SystemClock::now()), startSteady_(std::chrono::steady_clock::now()), scale_(scale) {}

// Wall time at construction plus steady elapsed time multiplied by scale, truncated to whole
// seconds. With scale 60, 2.5 s of real time gives start_ + 150.
std::time_t QuickSecondsClock::now() {
    const auto elapsed = std::chrono::steady_clock::now() - startSteady_;
    return start_ + std::time_t(std::chrono::duration_cast<std::chrono::seconds>(elapsed * scale_).count());
}

WindowRun::WindowRun(AppFlags& flags, const std::string& setupFile, Options options)
    : sim(simulatorFor(setupFile, options)), clock(clockFor(options)), window(flags) {}

bool WindowRun::start() {
    // Without a running simulator, no session is made.
    if (!sim.running()) return false;
    CommandLine commandLine;
    commandLine.portDevice = sim.devicePath();
    session = std::make_unique<Session>(commandLine, window.host(), window.debugWindow(), *clock);
    if (session->start() != Session::StartResult::Started) return false;
    window.attachSession(*session);
    window.setIdleLimitMs(LinkPacing::StandByOff);
    window.setIdleWatchMs(FastIdleWatchMs);
    window.show();
    // Made after show, because giveBack acts only on a visible window.
    windowManager = std::make_unique<WindowManagerStandIn>(window);
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

bool WindowRun::read(int pages) {
    // The first read of a 4-channel logger at 19200 baud takes a few seconds.
    constexpr int ReadLimitMs = 30000;
    // AnyPages accepts any non-zero page count, and any other value needs that exact count. The
    // result is false when start fails or the count is not reached within 30 s.
    return start() && QTest::qWaitFor(
                          [this, pages] { return pages == AnyPages ? sheet()->count() > 0 : sheet()->count() == pages; },
                          ReadLimitMs);
}

CPropertySheet1* WindowRun::sheet() const { return window.findChild<CPropertySheet1*>(); }

std::string WindowRun::setValues(std::initializer_list<Assignment> values) {
    QuietHost host;
    LinkBlock& block = session->block();
    // The lock is held through every assignment, so the records change under one hold of the data
    // lock.
    auto lock = block.lockData();
    SettingTarget target{block.session, block.records.data(), LinkBlock::RecordCount, host};
    for (const Assignment& value : values)
        if (auto refused = applySetting(value, target)) return *refused;
    return {};
}
