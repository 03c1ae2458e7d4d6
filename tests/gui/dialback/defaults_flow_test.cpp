#include "decoders.h"
#include "fake_link_host.h"
#include "image_builder.h"
#include "location_entry.h"
#include "modal_answers.h"
#include "send_command.h"
#include "session_data.h"
#include "window_setup_host.h"

#include <QtTest>

using namespace test_image;

namespace {

class NoPrompts : public Prompter {
public:
    bool askYesNo(const std::string&) override { return true; }
};

}  // namespace

// "ZNLTT" typed as a location: the question over the window, the defaults of the
// model, then Send Command pressed by the window after the edit has returned.
class DefaultsFlowTest : public QObject {
    Q_OBJECT
private slots:
    void singleChannelLoggerAnsweredYesSendsTheDefaults();
    void answeredNoSendsNothing();
    void multiChannelLoggerSendsTheTextItself();
};

namespace {

struct Window {
    SessionData data;
    FakeLinkHost linkHost;
    LinkBlock block{data, linkHost};
    QWidget window;
    int sends = 0;
    WindowSetupHost host{&window, [this] { sendCommand(); }};

    explicit Window(bool multiChannelFamily = false) {
        LoggerSetup& r = block.records[0];
        r = multiChannelFamily ? multiChannel(0x01, 900) : singleChannel(500);
        if (multiChannelFamily) put(r, 2, 9, {0});
        put(r, 1, 2, {'A', 'B', 0x12, 0x34, 0x01});
        put(r, 2, 6, {0x00});
        put(r, 0, 8, {0, 0, 0, 0, 0x12, 0x34});
        if (decodeLogger(r, data.wide) != SetupCheck::Valid) qFatal("test image refused");
        decodeChannel(r, data.wide);
    }
    // What the window's Send Command does for an infra-red logger.
    void sendCommand() {
        ++sends;
        auto lock = block.lockData();
        OnlineRecords records;
        std::copy(block.records.begin(), block.records.end(), records.begin());
        OnlineSend send;
        send.clockReference = CalendarTime::fromParts(2024, 5, 6, 7, 8, 9);
        NoPrompts prompts;
        sendCommandsOnline(block.session, records, send, prompts);
        std::copy(records.begin(), records.end(), block.records.begin());
    }
};

}  // namespace

void DefaultsFlowTest::singleChannelLoggerAnsweredYesSendsTheDefaults() {
    Window w;
    ModalAnswers answers({QMessageBox::Yes});
    enterLocationText(w.block.records[0], w.block.session.wide, &w.block.dataMutex, "ZNLTT", w.host);
    QCOMPARE(answers.seen(), QStringList{QStringLiteral("Initialise Logger with default values?")});
    QCOMPARE(w.sends, 0);  // posted: the press runs once the edit has returned
    QTRY_COMPARE(w.sends, 1);
    QCOMPARE(w.block.records[0].locationText(), std::string("Res"));
    QCOMPARE(w.block.records[0].loggerIdText(), std::string("NW0001"));
    const std::vector<std::string> expected{
        "C04062320",
        "C0403" "23" "2020" "2000" "20",
        "C040C" "0807060518" "000000000000" "20",
        "C040D" "000000000000000000000000",
        "C04042020",
        "C0408" "0c003000010101",
        "C0409" "0c0030000101" "01",
        "C040A52657300",
        "C04024e57000111",
        "C04058000a710",
        "C0401000000000000",
    };
    QCOMPARE(w.data.commands.commands(), expected);
}

void DefaultsFlowTest::answeredNoSendsNothing() {
    Window w;
    ModalAnswers answers({QMessageBox::No});
    enterLocationText(w.block.records[0], w.block.session.wide, &w.block.dataMutex, "ZNLTT", w.host);
    QCoreApplication::processEvents();
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(w.sends, 0);
    QCOMPARE(w.block.records[0].locationText(), std::string("ZNLTT"));
    QVERIFY(w.data.commands.empty());
}

void DefaultsFlowTest::multiChannelLoggerSendsTheTextItself() {
    Window w(true);
    ModalAnswers answers({QMessageBox::Yes});
    enterLocationText(w.block.records[0], w.block.session.wide, &w.block.dataMutex, "ZNLTT", w.host);
    QCOMPARE(answers.seen(), QStringList{QStringLiteral("Initialising Logger with default values?")});
    QTRY_COMPARE(w.sends, 1);
    const auto& sent = w.data.commands.commands();
    QVERIFY(std::find(sent.begin(), sent.end(), std::string("C040A5a4e4c545400")) != sent.end());
    QVERIFY(std::none_of(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("C0402", 0) == 0; }));
}

QTEST_MAIN(DefaultsFlowTest)
#include "defaults_flow_test.moc"
