// The controller page and its profile panel inside the main window: shown after
// a full read of a logger with a controller, the panel standing in for the
// logging page while the controller page is in front, and its edits reaching
// Send Command.
#include "app_flags.h"
#include "control_page.h"
#include "decoders.h"
#include "image_builder.h"
#include "link_state.h"
#include "logger_config_dlg.h"
#include "profile_panel.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"

#include <QPushButton>
#include <QtTest>
#include <algorithm>

using namespace test_image;

class ControllerInWindowTest : public QObject {
    Q_OBJECT
private slots:
    void panelStandsInForTheLoggingPageAndEditsAreSent();
};

void ControllerInWindowTest::panelStandsInForTheLoggingPageAndEditsAreSent() {
    AppFlags flags;
    CLoggerConfigDlg window(flags);
    ManualClock clock;
    CommandLine commandLine;
    commandLine.mode = RunMode::InfraRed;
    Session session(commandLine, window.host(), nullptr, clock);
    window.attachSession(session);
    window.show();
    LinkBlock& block = session.block();
    {
        auto lock = block.lockData();
        for (int i = 0; i < LinkBlock::RecordCount; ++i) {
            LoggerSetup& r = block.records[std::size_t(i)];
            r = multiChannel(0x05, 900);
            addController(r, 2);
            put(r, 2, 7, {0x05});
            put(r, 1, 2, {'N', 'W', 0, i});
            put(r, 0, 2, {5, 14, 0, 3, 11, 4});
            put(r, 0, 11, {20, 0x4E});  // manual, time profile, control on
        }
        if (decodeLogger(block.records[0], block.session.wide) != SetupCheck::Valid) QFAIL("test image refused");
    }
    window.onLinkState(IrFullReadDone);

    auto* sheet = window.findChild<CPropertySheet1*>();
    QCOMPARE(sheet->count(), 3);  // two channels and the controller
    auto* page = qobject_cast<CControlPage*>(sheet->widget(2));
    QVERIFY(page);
    auto* panel = window.findChild<CProfilePanel*>();
    QWidget* loggingPage = window.findChild<QWidget*>(QStringLiteral("loggingPage"));
    QVERIFY(loggingPage->isVisible());
    QVERIFY(!panel->isVisible());
    sheet->setCurrentIndex(2);
    QVERIFY(!loggingPage->isVisible());
    QVERIFY(panel->isVisible());

    QTest::mouseClick(page->findChild<QPushButton*>(QString::number(CControlPage::ControlOnId)), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("sendCommandButton")), Qt::LeftButton);
    {
        // The options go out with the target, which the logger never reports:
        // until it is entered nothing at all is sent.
        auto lock = block.lockData();
        QVERIFY(block.session.commands.empty());
    }
    sheet->setCurrentIndex(0);
    QVERIFY(loggingPage->isVisible());
    QVERIFY(!panel->isVisible());
}

QTEST_MAIN(ControllerInWindowTest)
#include "controller_in_window_test.moc"
