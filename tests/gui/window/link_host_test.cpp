// The window side of the link contract called from a real link-side thread:
// questions block that thread until the user answers, a closing window answers
// No at once, posts and the progress window reach the window thread.
#include "link_state.h"
#include "message_box_answerer.h"
#include "progress_window.h"
#include "qt_link_host.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <future>
#include <thread>

namespace {

template <typename T>
bool ready(std::future<T>& result) {
    return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
}

// Waits for the future while running the window thread's events in slices of up to 10 ms, so boxes
// and posts from the other thread are handled meanwhile; false once timeoutMs has passed.
template <typename T>
bool waitWithEvents(std::future<T>& result, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (elapsed.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace

class LinkHostTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void questionBlocksTheLinkThreadUntilAnswered_data();
    void questionBlocksTheLinkThreadUntilAnswered();
    void closingWindowAnswersNoWithoutAsking();
    void messageBlocksUntilRead();
    void postedStatesReachTheWindow();
    void progressWindowFollowsTheLinkThread();

private:
    // The host knows its owner only as the parent of its boxes and windows.
    std::unique_ptr<QWidget> window_;
    // Made anew in each init over a fresh window; cleanup only resets the window.
    QtLinkHost* host_ = nullptr;
};

void LinkHostTest::init() {
    window_ = std::make_unique<QWidget>();
    host_ = new QtLinkHost(*window_);
    window_->show();
}

void LinkHostTest::cleanup() { window_.reset(); }

// Each row gives the button pressed in the box and the answer askYesNo must return.
void LinkHostTest::questionBlocksTheLinkThreadUntilAnswered_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void LinkHostTest::questionBlocksTheLinkThreadUntilAnswered() {
    QFETCH(int, button);
    QFETCH(bool, yes);
    QtLinkHost& host = *host_;
    auto answer = std::async(std::launch::async, [&] { return host.askYesNo("WARNING 201: retry?"); });
    bool blockedWhileOpen = false;
    // While the box is open the answerer waits 100 ms and then checks that askYesNo on the other
    // thread still has not returned.
    MessageBoxAnswerer answers({MessageBoxAnswerer::Answer(QMessageBox::StandardButton(button)).whileOpen([&](QMessageBox&) {
        QThread::msleep(100);
        blockedWhileOpen = !ready(answer);
    })});
    QVERIFY(waitWithEvents(answer, 5000));
    QVERIFY(blockedWhileOpen);
    QCOMPARE(answer.get(), yes);
}

void LinkHostTest::closingWindowAnswersNoWithoutAsking() {
    QtLinkHost& host = *host_;
    MessageBoxAnswerer noQuestion;  // a box that comes fails the test by name and is closed
    // After beginClosing the question returns false within two seconds and no modal box is left
    // open.
    host.beginClosing();
    auto answer = std::async(std::launch::async, [&] { return host.askYesNo("WARNING 201: retry?"); });
    QCOMPARE(answer.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    QCOMPARE(answer.get(), false);
    QCOMPARE(openModal(), QString());
}

void LinkHostTest::messageBlocksUntilRead() {
    QtLinkHost& host = *host_;
    auto shown = std::async(std::launch::async, [&] {
        host.showMessage("ERROR 101: Logger has invalid setup. \n Program will now close.");
        return true;
    });
    bool blockedWhileOpen = false;
    // As with questions, showMessage on the other thread must still be waiting 100 ms into the
    // open box.
    MessageBoxAnswerer answers({MessageBoxAnswerer::Answer(QMessageBox::Ok).whileOpen([&](QMessageBox&) {
        QThread::msleep(100);
        blockedWhileOpen = !ready(shown);
    })});
    QVERIFY(waitWithEvents(shown, 5000));
    QVERIFY(blockedWhileOpen);
}

void LinkHostTest::postedStatesReachTheWindow() {
    QtLinkHost& host = *host_;
    QSignalSpy states(&host, &QtLinkHost::linkState);
    std::thread link([&] { host.postState(IrSending); });
    link.join();
    // Right after the thread has ended no signal has come yet, so delivery is queued to the window
    // thread; QTRY then runs events until it arrives with the posted state.
    QCOMPARE(states.count(), 0);
    QTRY_COMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toInt(), int(IrSending));
    // A post made on the window thread is delivered later too, never inside it.
    host.postState(IrLoggerUnchanged);
    QCOMPARE(states.count(), 1);
    QTRY_COMPARE(states.count(), 2);
    QCOMPARE(states.at(1).at(0).toInt(), int(IrLoggerUnchanged));
}

void LinkHostTest::progressWindowFollowsTheLinkThread() {
    QtLinkHost& host = *host_;
    QSignalSpy created(&host, &QtLinkHost::progressWindowCreated);
    std::thread link([&] {
        // Opened from the link thread, the progress window appears on the window side once, its
        // label built from the count 5 and the kind Sending; closing from another thread leaves it
        // existing but hidden.
        host.progress().open(5, ProgressKind::Sending);
        host.progress().setPosition(3);
    });
    link.join();
    QTRY_VERIFY(host.progressWindow() && host.progressWindow()->isVisible());
    QTRY_COMPARE(host.progressWindow()->position(), 3);
    QCOMPARE(host.progressWindow()->label(), QStringLiteral("Sending 5 Commands to the Logger"));
    QCOMPARE(created.count(), 1);
    std::thread closing([&] { host.progress().close(); });
    closing.join();
    QTRY_VERIFY(!host.progressWindow()->isVisible());
}

QTEST_MAIN(LinkHostTest)
#include "link_host_test.moc"
