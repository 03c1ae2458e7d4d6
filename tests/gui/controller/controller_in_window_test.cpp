// The controller page and its profile panel inside the main window: shown after
// a full read of a logger with a controller, the panel standing in for the
// logging page while the controller page is in front, and its edits reaching
// Send Command.
#include "app_flags.h"
#include "control_page.h"
#include "handed_over.h"
#include "image_builder.h"
#include "link_state.h"
#include "logger_config_dlg.h"
#include "message_box_answerer.h"
#include "profile_panel.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "window_manager_stand_in.h"

#include <QLineEdit>
#include <QMessageBox>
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
    WindowManagerStandIn windowManager(window);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    LinkBlock& block = session.block();
    std::array<LoggerSetup, LinkBlock::RecordCount> read;
    for (int i = 0; i < LinkBlock::RecordCount; ++i) {
        LoggerSetup& r = read[std::size_t(i)];
        r = multiChannel(0x05, 900);
        addController(r, 2);
        put(r, 2, 7, {0x05});
        put(r, 1, 2, {'N', 'W', 0, i});
        put(r, 0, 2, {5, 14, 0, 3, 11, 4});
        put(r, 0, 11, {20, 0x4E});  // manual, time profile, control on
    }
    QVERIFY2(handOverRead(block, read), "test image refused");
    window.onLinkState(IrFullReadDone);

    auto* sheet = window.findChild<CPropertySheet1*>();
    QCOMPARE(sheet->count(), 3);  // two channels and the controller
    auto* page = qobject_cast<CControlPage*>(sheet->widget(2));
    QVERIFY(page);
    auto* panel = window.findChild<ProfilePanel*>();
    QWidget* loggingPage = window.findChild<QWidget*>(QStringLiteral("loggingPage"));
    QVERIFY(loggingPage->isVisible());
    QVERIFY(!panel->isVisible());
    sheet->setCurrentIndex(2);
    QVERIFY(!loggingPage->isVisible());
    QVERIFY(panel->isVisible());

    // The target is never read: it shows as unknown, and a change that must
    // carry it sends nothing until it is entered.
    auto* target = page->findChild<QLineEdit*>(QString::number(CControlPage::TargetEditId));
    QVERIFY(target->text().isEmpty());
    QCOMPARE(target->placeholderText(), QStringLiteral("not read"));
    auto* send = window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"));
    QTest::mouseClick(page->findChild<QPushButton*>(QString::number(CControlPage::ControlOnId)), Qt::LeftButton);
    {
        MessageBoxAnswerer answers({QMessageBox::Ok});
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(answers.asked(), QStringList{QStringLiteral("The controller's Target(m) was not read from the logger. "
                                                             "\n Enter it and send again. \n Nothing was sent.")});
    }
    QVERIFY(!block.requests.isSet(Request::Send));
    {
        auto lock = block.lockData();
        QVERIFY(block.session.commands.empty());
    }
    QVERIFY(send->isEnabled());

    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(target, Qt::LeftButton);
    QTest::keyClicks(target, QStringLiteral("25"));
    QTest::keyClick(target, Qt::Key_Return);
    {
        // Stored as the record's conversion limits it (this test image has no
        // realistic calibration) and shown as stored.
        auto lock = block.lockData();
        QVERIFY(block.records[LinkBlock::ControllerRecord].controllerSetpointKnown());
        QCOMPARE(target->text().toStdString(), block.records[LinkBlock::ControllerRecord].controllerSetpointText());
    }
    MessageBoxAnswerer noQuestion;
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(noQuestion.asked().isEmpty());
    QVERIFY(block.requests.isSet(Request::Send));
    {
        auto lock = block.lockData();
        const auto& sent = block.session.commands.commands();
        // Control off: 0x80 joins the options; the leading "C041003" selects the controller.
        const auto select = std::find(sent.begin(), sent.end(), std::string("C041003"));
        QVERIFY(select != sent.end());
        QVERIFY(select + 1 != sent.end());
        QCOMPARE(QString::fromStdString(*(select + 1)).left(7), QStringLiteral("C0416ce"));
    }
    sheet->setCurrentIndex(0);
    QVERIFY(loggingPage->isVisible());
    QVERIFY(!panel->isVisible());
}

QTEST_MAIN(ControllerInWindowTest)
#include "controller_in_window_test.moc"
