// The logging page's "Call Back Facilities" button in the window read from the
// simulated logger: shown for the firmware that has it, it opens the dial-back
// dialog of the firmware with the values read; OK then Send Command changes
// the logger's call-in lines alone, and Esc leaves the logger untouched.
#include "activity_filter.h"
#include "app_flags.h"
#include "dial_back_dialog.h"
#include "dial_back_opener.h"
#include "dialog_answerer.h"
#include "window_run.h"
#include "property_sheet1.h"
#include "simple_dial_back_dialog.h"
#include "stored_setup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using stored_setup::AllSlots;

namespace {

// Treats "I" and any command starting with C0410 or C041A02 as a read or a select, so
// sendAndReadAgain can drop them and report only what could change the logger's setup.
bool readsOrSelects(const std::string& command) {
    return command == "I" || command.rfind("C0410", 0) == 0 || command.rfind("C041A02", 0) == 0;
}

struct DialBackRun : WindowRun {
    DialBackRun(AppFlags& flags, const std::string& setup) : WindowRun(flags, setup) {
        // The opener is set in the constructor so it is in place before any click on Call Back
        // Facilities.
        window.setDialBackOpener(openDialBack);
    }
    // The lookups go by object name and dereference without a null check, so a renamed widget
    // crashes the test rather than failing it.
    QWidget* loggingPage() const { return window.findChild<QWidget*>(QStringLiteral("loggingPage")); }
    QPushButton* callBack() const { return loggingPage()->findChild<QPushButton*>(QStringLiteral("callBack")); }
    QString hostLine() const { return loggingPage()->findChild<QLabel*>(QStringLiteral("hostNumber"))->text(); }

    // Clicks the button; `user` acts on the dialog it opens.
    void clickCallBack(const std::function<void(QDialog&)>& user) {
        // The answerer is built before the click so it is ready when the dialog opens, and it
        // lives until the click returns.
        DialogAnswerer<QDialog> answer(user);
        QTest::mouseClick(callBack(), Qt::LeftButton);
    }
    // Send Command and the read after it; the setup commands that reached the logger.
    std::vector<std::string> sendAndReadAgain() {
        // Commands already logged by the simulator are skipped, so only those caused by this send
        // are judged.
        const std::size_t before = sim.commands().size();
        // The page shown now is watched through a QPointer; it turning null is taken as the sign
        // that the read after the send has rebuilt the sheet.
        const QPointer<QWidget> shownPage(sheet()->widget(0));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("sendCommandButton")), Qt::LeftButton);
        const bool readAgain = QTest::qWaitFor([&shownPage] { return shownPage.isNull(); }, 30000);
        std::vector<std::string> sent;
        const auto all = sim.commands();
        // On timeout a diagnostic list is returned instead: the status text and the last eight
        // commands, e.g. 20 logged gives from = 12. It is never empty, so a test expecting no
        // commands fails with this message.
        if (!readAgain) {
            const std::size_t from = all.size() > 8 ? all.size() - 8 : 0;
            sent = {"(no read after the send; status " + window.statusText().toStdString() + "; last commands:"};
            sent.insert(sent.end(), all.begin() + std::ptrdiff_t(from), all.end());
            return sent;
        }
        // Only commands logged after `before` that are not reads or selects are kept, in the order
        // sent.
        for (std::size_t i = before; i < all.size(); ++i)
            if (!readsOrSelects(all[i])) sent.push_back(all[i]);
        return sent;
    }
};

QLineEdit* hostEdit(QDialog& dialog) {
    // Each dialog type has its own host-number id, and the edit's object name is that id as a
    // decimal string.
    const int id = qobject_cast<SimpleDialBackDialog*>(&dialog) ? int(SimpleDialBackDialog::HostNumberId)
                                                                 : int(DialBackDialog::HostNumberId);
    return dialog.findChild<QLineEdit*>(QString::number(id));
}

void retype(QLineEdit* edit, const QString& text) {
    // Select-all then Backspace clears the edit, and the new text is typed key by key so the edit
    // sees real key events.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

QString joined(const std::vector<std::string>& commands) {
    QStringList list;
    for (const auto& c : commands) list << QString::fromStdString(c);
    return list.join(QLatin1Char(' '));
}

// The call-in lines of the store, the only ones a dial-back change may touch.
const std::vector<stored_setup::Place> CallInLines{{AllSlots, 8, 2, 13}, {AllSlots, 9, 2, 13}};

}  // namespace

class DialBackWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonShowsByFirmwareAndOpensItsDialog_data();
    void buttonShowsByFirmwareAndOpensItsDialog();
    void okThenSendChangesTheCallInLinesAlone();
    void escThenSendLeavesTheLoggerUntouched();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
    // Holds the setup files written by the data-driven test, one per firmware row.
    QTemporaryDir dir_;
};

void DialBackWindowTest::init() {
    // Fresh flags each test so state from one test does not leak into the next; the filter watches
    // every event of the application.
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void DialBackWindowTest::cleanup() { activity_.reset(); }

void DialBackWindowTest::buttonShowsByFirmwareAndOpensItsDialog_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("simple");
    // Rows sit on each side of every boundary: 0x2FF and 0x400 hide the button, 0x300 to 0x349
    // open the simple dialog, 0x34A to 0x3FF the full one.
    QTest::newRow("below 0x300: no call-in") << 0x2FF << false << false;
    QTest::newRow("0x300: simple dialog") << 0x300 << true << true;
    QTest::newRow("0x349: simple dialog") << 0x349 << true << true;
    QTest::newRow("0x34A: full dialog") << 0x34A << true << false;
    QTest::newRow("0x3FF: full dialog") << 0x3FF << true << false;
    QTest::newRow("0x400: summary only") << 0x400 << false << false;
}

void DialBackWindowTest::buttonShowsByFirmwareAndOpensItsDialog() {
    QFETCH(int, firmware);
    QFETCH(bool, shown);
    QFETCH(bool, simple);
    const QString setup = dir_.filePath(QStringLiteral("fw%1.ini").arg(firmware));
    {
        QFile file(setup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[logger]\nfamily = multi\nchannels = 1\nfirmware = %1\nid = NW0100\n")
                       .arg(firmware)
                       .toLatin1());
    }
    DialBackRun run(flags_, setup.toStdString());
    QVERIFY2(run.read(), run.sim.error().c_str());
    QCOMPARE(run.callBack()->isVisible(), shown);
    if (!shown) return;
    QString host;
    bool simpleOpened = false;
    bool opened = false;
    // Records which dialog opened and the host number it shows, then cancels with Esc so nothing
    // is changed.
    run.clickCallBack([&](QDialog& dialog) {
        opened = true;
        simpleOpened = qobject_cast<SimpleDialBackDialog*>(&dialog) != nullptr;
        host = hostEdit(dialog)->text();
        QTest::keyClick(hostEdit(dialog), Qt::Key_Escape);
    });
    QVERIFY(opened);
    QCOMPARE(simpleOpened, simple);
    // The page label reads "Host No. not set" for an empty number, else "Host No. " plus the
    // number; it must match what the dialog showed.
    QCOMPARE(host.isEmpty() ? QStringLiteral("Host No. not set") : QStringLiteral("Host No. ") + host, run.hostLine());
}

void DialBackWindowTest::okThenSendChangesTheCallInLinesAlone() {
    DialBackRun run(flags_, "multi_fw852.ini");
    QVERIFY2(run.read(), run.sim.error().c_str());
    // Snapshot of the logger's stored setup, compared after the send.
    const std::string before = run.sim.storedSetup();
    QVERIFY2(!before.empty(), run.sim.error().c_str());
    run.clickCallBack([](QDialog& dialog) {
        retype(hostEdit(dialog), QStringLiteral("0800123456"));
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QCOMPARE(run.hostLine(), QStringLiteral("Host No. 0800123456"));
    // The window must be active again after the dialog closes before Send Command is clicked on
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&run.window));
    const auto sent = run.sendAndReadAgain();
    // At least one command must be sent and each must start with C0418 or C0419.
    QVERIFY2(!sent.empty() && std::all_of(sent.begin(), sent.end(),
                                          [](const std::string& c) {
                                              return c.rfind("C0418", 0) == 0 || c.rfind("C0419", 0) == 0;
                                          }),
             qPrintable(joined(sent)));
    QCOMPARE(run.hostLine(), QStringLiteral("Host No. 0800123456"));
    // Any difference outside the call-in lines comes back as text; empty means none.
    const std::string outside = stored_setup::changesOutside(before, run.sim.storedSetup(), CallInLines);
    QVERIFY2(outside.empty(), outside.c_str());
}

void DialBackWindowTest::escThenSendLeavesTheLoggerUntouched() {
    DialBackRun run(flags_, "multi_fw852.ini");
    QVERIFY2(run.read(), run.sim.error().c_str());
    const std::string before = run.sim.storedSetup();
    const QString hostBefore = run.hostLine();
    run.clickCallBack([](QDialog& dialog) {
        retype(hostEdit(dialog), QStringLiteral("0800123456"));
        QTest::keyClick(hostEdit(dialog), Qt::Key_Escape);
    });
    // Esc discards the typed number, so the label keeps its old value.
    QCOMPARE(run.hostLine(), hostBefore);
    QVERIFY(QTest::qWaitForWindowActive(&run.window));
    const auto sent = run.sendAndReadAgain();
    // Nothing but reads and selects may reach the logger.
    QVERIFY2(sent.empty(), qPrintable(joined(sent)));
    // An empty list of places makes any change to the stored setup count.
    QCOMPARE(QString::fromStdString(stored_setup::changesOutside(before, run.sim.storedSetup(), {})), QString());
}

QTEST_MAIN(DialBackWindowTest)
#include "dial_back_window_test.moc"
