// Not a test: renders the dial-back dialogs, the hub records list and the
// controller page with its profile panel to PNG files for a person to look at.
#include "control_page.h"
#include "decoders.h"
#include "dial_back_dialog.h"
#include "editable_list.h"
#include "fake_link_host.h"
#include "hub_records_dialog.h"
#include "image_builder.h"
#include "profile_panel.h"
#include "session_data.h"
#include "simple_dial_back_dialog.h"
#include "screen_look.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>

using namespace test_image;

namespace {

void save(QWidget& widget, const QString& dir, const char* name) {
    widget.show();
    widget.adjustSize();
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (!widget.grab().save(path)) qWarning("could not write %s", qPrintable(path));
}

DialBackShown dialBack(int firmware, int randomByte, bool signal) {
    LoggerSetup record0 = multiChannel(0x05, firmware);
    put(record0, 8, 2, {0x1e, 8, 0x3e, '0', '1', '2', '3', '4', '5', '6', '7', '8'});
    put(record0, 9, 2, {'9', 0, 0, 0, 0, 0, 0, 45, 17, randomByte, 0x20, 20});
    DialBackShown shown;
    if (decodeLogger(record0, shown.values) != SetupCheck::Valid) qFatal("test image refused");
    shown.firmware = firmware;
    shown.hasSignalBlock = needsSignalRecord(record0, shown.values);
    shown.hasNumbers = needsNumbers(record0, shown.values);
    shown.hasCounters = needsCounters(record0, shown.values);
    shown.values.messageCountA = 412;
    shown.values.messageCountB = 3;
    shown.values.voiceNumber = "07700900123";
    shown.values.dataNumber = "07700900124";
    shown.values.lastError = 2;
    auto& samples = shown.values.signalSamples;
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = signal ? std::uint8_t(12 + (i * 7) % 17) : std::uint8_t(0xEE);
    const std::uint8_t hub[] = {4,   'L', 0, 0x01, 0xE2, 0x40, 12, 3,  'N', 0, 0, 0x30, 0x39, 4, 1,
                                'W', 0,   0, 0x00, 0x63, 7,    9,  'X', 0,   0, 0,   0x07, 1,  2};
    std::copy(std::begin(hub), std::end(hub), shown.values.hubRecords.begin());
    shown.loggerId = "AB1234";
    shown.location = "Reservoir";
    return shown;
}

struct ControllerScreen {
    SessionData data;
    FakeLinkHost linkHost;
    LinkBlock block{data, linkHost};

    ControllerScreen(int mode, int options) {
        block.records[0] = multiChannel(0x05, 900);
        addController(block.records[0], mode);
        if (decodeLogger(block.records[0], data.wide) != SetupCheck::Valid) qFatal("test image refused");
        LoggerSetup& r = block.records[3];
        put(r, 1, 2, {'C', 'T', 0x12, 0x34, 0x00, 0x99});
        put(r, 0, 11, {20, options});
        put(r, 3, 2, {0x03, 0xE8, 0x10, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8, 0x10, 0x00, 0x00});
        putWord(r, 1, 12, 0);
        put(r, 4, 2, {0x80, 2});
        put(r, 7, 6, {31, 3, 24, 0, 27, 10, 24, 0});
        for (int line = 8; line <= 9; ++line) put(r, line, 2, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0});
        put(r, 10, 2, {'V', 'a', 'l', 'v', 'e', ' ', '7', 0});
        // Three points as the logger holds them (words low byte first), the rest empty.
        const bool flow = (options & 0x02) == 0;
        const int times[][2] = {{600, 250}, {1830, 400}, {2200, 321}};
        const int flows[][2] = {{25, 0}, {80, 1}, {200, 2}};
        put(r, 12, 10, {0xFF, 0xFF, 0xFF, 0xFF});
        for (int line = 13; line <= 15; ++line)
            for (int byte = 2; byte <= 13; ++byte) r.setByte(line, byte, 0xFF);
        for (int p = 0; p < 3; ++p) {
            const int first = flow ? flows[p][0] : times[p][0];
            const int second = flow ? flows[p][1] : times[p][1];
            const int line = p == 0 ? 12 : 13;
            const int byte = p == 0 ? 10 : 2 + 4 * (p - 1);
            put(r, line, byte, {first & 0xFF, first >> 8, second & 0xFF, second >> 8});
        }
        r.setControllerSetpointText(mode == 1 ? "3" : "35.5", mode);
        r.setControllerLimitText("12.5");
    }
};

void saveController(const QString& dir, int mode, int options, const char* name) {
    ControllerScreen screen(mode, options);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* page = new CControlPage(&window);
    auto* panel = new CProfilePanel(&window);
    layout->addWidget(page, 0, Qt::AlignTop);
    layout->addWidget(panel, 0, Qt::AlignTop);
    page->Load(screen.block, 3, false);
    panel->Load(screen.block, 3, false);
    save(window, dir, name);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    applyScreenLook(app);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/dialback");
    QDir().mkpath(dir);

    DialBackDialog full(dialBack(900, 0x21, true));
    save(full, dir, "dial_back_hub_signal.png");
    DialBackShown plain = dialBack(860, 0x01, false);
    plain.values.trigger = 1;
    DialBackDialog noHub(plain);
    save(noHub, dir, "dial_back_plain.png");
    DialBackShown daily = dialBack(900, 0x01, false);
    daily.values.signalSamples[0] = 9;
    for (int k = 1; k <= 32; ++k) daily.values.signalSamples[std::size_t(k)] = std::uint8_t(6 + (k * 5) % 20);
    daily.values.signalSamples[40] = 200;
    daily.values.callType = 1;
    DialBackDialog dailyDialog(daily);
    save(dailyDialog, dir, "dial_back_daily_sms.png");

    SimpleDialBackDialog simple(dialBack(0x300, 0x01, false).values, false);
    save(simple, dir, "simple_dial_back.png");
    HubRecordsDialog records(dialBack(900, 0x21, true).values.hubRecordLines());
    save(records, dir, "hub_records.png");

    saveController(dir, 2, 0x4E, "controller_time.png");
    saveController(dir, 1, 0x4C, "controller_flow_valves.png");
    return 0;
}
