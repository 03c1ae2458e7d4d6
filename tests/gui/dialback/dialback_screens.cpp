// Not a test: renders the dial-back dialogs, the hub records list and the
// controller page with its profile panel to PNG files for a person to look at.
#include "control_page.h"
#include "dial_back_dialog.h"
#include "dial_back_opener.h"
#include "editable_list.h"
#include "handed_over.h"
#include "hub_records_dialog.h"
#include "image_builder.h"
#include "profile_panel.h"
#include "simple_dial_back_dialog.h"
#include "screen_look.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>

using namespace test_image;

namespace {

// Shows the widget and fits it to its contents, then processes pending events so layout and paint
// are done before grab() takes the picture. The PNG goes to dir/name. If the write fails, it only
// warns, so the other screenshots are still written.
void save(QWidget& widget, const QString& dir, const char* name) {
    widget.show();
    widget.adjustSize();
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (!widget.grab().save(path)) qWarning("could not write %s", qPrintable(path));
}

// What the dial-back button shows for a logger read over the link, with the
// values its memory blocks brought.
DialBackShown dialBack(int firmware, int randomByte, bool signal) {
    // Builds two record images from one multi-channel setup. put(record, line, firstByte, bytes)
    // writes bytes from that place on, and handOver publishes both images into read.block the way
    // a link thread would.
    HandedOver read;
    HandedOver::Read images;
    LoggerSetup& record0 = images[0];
    record0 = multiChannel(0x05, firmware);
    put(record0, 0, 5, {3, 11, 4});
    put(record0, 1, 2, {'A', 'B', 0x12, 0x34});
    put(record0, 10, 2, {'R', 'e', 's', 'e', 'r', 'v', 'o', 'i', 'r', 0});
    put(record0, 8, 2, {0x1e, 8, 0x3e, '0', '1', '2', '3', '4', '5', '6', '7', '8'});
    put(record0, 9, 2, {'9', 0, 0, 0, 0, 0, 0, 45, 17, randomByte, 0x20, 20});
    images[1] = record0;
    put(images[1], 2, 9, {1});
    // A setup the link would refuse stops the run, so no picture comes from a block that was never
    // filled.
    if (!read.handOver(images)) qFatal("test image refused");
    DialBackShown shown = dialBackShown(read.block, 0, false);
    // These values are set after decoding, so each picture shows fixed counts, numbers and error
    // whatever the images hold.
    shown.values.messageCountA = 412;
    shown.values.messageCountB = 3;
    shown.values.voiceNumber = "07700900123";
    shown.values.dataNumber = "07700900124";
    shown.values.lastError = 2;
    auto& samples = shown.values.signalSamples;
    // With signal, sample i is 12 + (7i mod 17), which stays between 12 and 28: i = 0 gives 12, i
    // = 1 gives 19 and i = 3 gives 16. Without signal, every sample is 0xEE.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = signal ? std::uint8_t(12 + (i * 7) % 17) : std::uint8_t(0xEE);
    // The 29 bytes are copied over the start of hubRecords, which must hold at least that many.
    // Bytes past them keep what dialBackShown left there.
    const std::uint8_t hub[] = {4,   'L', 0, 0x01, 0xE2, 0x40, 12, 3,  'N', 0, 0, 0x30, 0x39, 4, 1,
                                'W', 0,   0, 0x00, 0x63, 7,    9,  'X', 0,   0, 0,   0x07, 1,  2};
    std::copy(std::begin(hub), std::end(hub), shown.values.hubRecords.begin());
    return shown;
}

// A logger with a controller, read over the link and loaded for the pages.
struct ControllerScreen {
    HandedOver read;
    // block refers into read, so it is valid only while this ControllerScreen lives;
    // saveController keeps it alive through both Load calls and the save.
    LinkBlock& block = read.block;

    ControllerScreen(int mode, int options) {
        HandedOver::Read images;
        images[0] = multiChannel(0x05, 900);
        put(images[0], 0, 5, {3, 11, 4});
        addController(images[0], mode);
        images[1] = images[0];
        put(images[1], 2, 9, {1});
        // The controller record is built in images[3] from an empty setup, while records 0 and 1
        // repeat the dial-back pair.
        LoggerSetup& r = images[3];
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
        // Every point byte is set to 0xFF first, so the two point slots left unwritten stay empty.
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
        if (!read.handOver(images)) qFatal("test image refused");
        // The logger's set-point and limit are not read: typed as a user would.
        block.records[3].setControllerSetpointText(mode == 1 ? "3" : "35.5", mode);
        block.records[3].setControllerLimitText("12.5");
    }
};

// The page and the profile panel sit side by side as children of one window, so one grab shows
// both and the window's destruction frees them. Both load record 3 of the same block.
void saveController(const QString& dir, int mode, int options, const char* name) {
    ControllerScreen screen(mode, options);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* page = new CControlPage(&window);
    auto* panel = new ProfilePanel(&window);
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
    // The output folder is the first argument if one is given, else a fixed relative path; mkpath
    // creates it if needed.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots/dialback");
    QDir().mkpath(dir);

    DialBackDialog full(dialBack(900, 0x21, true));
    save(full, dir, "dial_back_hub_signal.png");
    DialBackShown plain = dialBack(860, 0x01, false);
    // trigger and the signal samples are changed on the copy before the dialog is built from it,
    // so the dialog shows the changed values.
    plain.values.trigger = 1;
    DialBackDialog noHub(plain);
    save(noHub, dir, "dial_back_plain.png");
    DialBackShown daily = dialBack(900, 0x01, false);
    daily.values.signalSamples[0] = 9;
    // Sample 0 is 9 and samples 1 to 32 are 6 + (5k mod 20), so k = 1 gives 11 and k = 4 gives 6.
    // Sample 40 is 200, so signalSamples must hold at least 41 entries.
    for (int k = 1; k <= 32; ++k) daily.values.signalSamples[std::size_t(k)] = std::uint8_t(6 + (k * 5) % 20);
    daily.values.signalSamples[40] = 200;
    daily.values.callType = 1;
    DialBackDialog dailyDialog(daily);
    save(dailyDialog, dir, "dial_back_daily_sms.png");

    // The simple dialog takes only the decoded values, not the whole DialBackShown.
    SimpleDialBackDialog simple(dialBack(0x300, 0x01, false).values, false);
    save(simple, dir, "simple_dial_back.png");
    // The records dialog lists the text lines that hubRecordLines makes from the hub bytes written
    // in dialBack.
    HubRecordsDialog records(dialBack(900, 0x21, true).values.hubRecordLines());
    save(records, dir, "hub_records.png");

    saveController(dir, 2, 0x4E, "controller_time.png");
    saveController(dir, 1, 0x4C, "controller_flow_valves.png");
    return 0;
}
