// Renders the channel page (pulse, analogue and two-input channels), the
// logging page and the alarm dialog (collapsed, expanded, and with profiles
// not read) to PNG files so a person can check their look.
// Usage: page_gallery [output folder]
// (default build/screenshots). Runs offscreen unless a platform is chosen.

#include "alarm_dialog.h"
#include "chart_wnd.h"
#include "logging_page.h"
#include "normal_page.h"
#include "page_fixture.h"
#include "screen_look.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <cstdio>

using namespace page_fixture;

namespace {

bool save(QWidget& widget, const QDir& folder, const QString& name) {
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget)) std::fprintf(stderr, "window not exposed\n");
    const QString path = folder.filePath(name);
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool channelPage(Logger& logger, int channel, const QDir& folder, const QString& name) {
    CNormalPage page;
    page.Load(logger.page(channel), channel, nullptr, {});
    page.resize(page.minimumSize());
    return save(page, folder, name);
}

// A morning peak on the high profile and a night floor on the low one, as
// read over the infra-red head.
void profiles(Logger& logger) {
    logger.session().wide.profilesRead = 1;
    for (auto& slot : logger.session().wide.alarmProfiles) slot.fill(0xFF);
    std::array<std::uint16_t, 24> high{};
    std::array<std::uint16_t, 24> low{};
    for (std::size_t h = 0; h < 24; ++h) {
        high[h] = static_cast<std::uint16_t>(h >= 6 && h <= 9 ? 900 : 500);
        low[h] = h < 5 ? NoAlarmValue : static_cast<std::uint16_t>(100 + 10 * h);
    }
    logger.records()[0].setAlarmProfile(LoggerSetup::Profile::A1, logger.session().wide, 0, high);
    logger.records()[0].setAlarmProfile(LoggerSetup::Profile::A2, logger.session().wide, 1, low);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyScreenLook(app);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots"));
    if (!QDir().mkpath(folder.path())) return 1;
    bool ok = true;

    Logger pulse;
    makePulse(pulse);
    ok &= channelPage(pulse, 0, folder, QStringLiteral("channel_pulse.png"));

    Logger analogue;
    makeAnalogue(analogue, 5, 0);
    analogue.records()[0].setFlowFactorText("12.5");
    ok &= channelPage(analogue, 0, folder, QStringLiteral("channel_analogue.png"));

    Logger both;
    makeBoth(both, 0);
    ok &= channelPage(both, 0, folder, QStringLiteral("channel_two_inputs.png"));

    {
        for (auto& record : both.records()) {
            record.setByte(2, 6, static_cast<std::uint8_t>((record.byteAt(2, 6) & 0xF0) | 3));  // 15 min
            record.setByte(1, 7, 1);                                                            // 1 min
        }
        decode(both);
        LoggerWideSettings& w = both.session().wide;
        w.callInDays = {0, 1, 1, 1, 1, 1, 0};
        w.hostNumber = "07700900123";
        w.messagesLeft = "20";
        w.firstCallInTime = "06:00";
        w.secondCallInTime = "18:00";
        w.trigger = 2;
        w.randomHours = 1;
        w.prePowerCode = 84;
        LoggingPage page;
        page.Load(both.page(0), {});
        page.resize(page.minimumSize());
        ok &= save(page, folder, QStringLiteral("logging_page.png"));
    }

    profiles(pulse);
    for (bool expanded : {false, true}) {
        AlarmDialog dialog;
        dialog.Init(0, AlarmInput::Pulse, pulse.page(0), {});
        if (expanded) dialog.findChild<QCheckBox*>(QStringLiteral("profiling"))->click();
        ok &= save(dialog, folder, expanded ? QStringLiteral("alarm_expanded.png") : QStringLiteral("alarm_collapsed.png"));
    }
    // A record file's alarm: the profiles were never read.
    pulse.session().wide.profilesRead = 0;
    pulse.records()[0].setPulseAlarmMode(2);
    PageMode sms;
    sms.sms = true;
    AlarmDialog unread;
    unread.Init(0, AlarmInput::Pulse, pulse.page(0), sms);
    ok &= save(unread, folder, QStringLiteral("alarm_profiles_not_read.png"));
    return ok ? 0 : 1;
}
