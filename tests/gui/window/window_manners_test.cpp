// The window against the simulated logger keeps what the user changed until
// the user agrees to drop it, and says what to check when no logger answers.
#include "activity_filter.h"
#include "link_state.h"
#include "message_box_answerer.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "setup_file_actions.h"
#include "window_run.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>

namespace {

// Types over the whole of an edit and ends the entry with Enter, as a user does.
void typeInto(QLineEdit* edit, const QString& typed) {
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace

class WindowMannersTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refreshWithEditsAsksAndKeepsThemOnNo();
    void silentLoggerGetsAStatusThatSaysWhatToCheck();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
};

void WindowMannersTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void WindowMannersTest::cleanup() { activity_.reset(); }

void WindowMannersTest::refreshWithEditsAsksAndKeepsThemOnNo() {
    WindowRun run(flags_, "multi_fw852.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    auto* location = run.window.findChild<QLineEdit*>(QStringLiteral("location"));
    QVERIFY(location);
    const QString asRead = location->text();
    typeInto(location, QStringLiteral("Quarry Lane"));
    QCOMPARE(run.window.setupFiles().reviewOfChanges().size(), 1u);
    auto* refresh = run.window.findChild<QPushButton*>(QStringLiteral("refreshButton"));

    QSignalSpy states(&run.window.host(), &QtLinkHost::linkState);
    {
        QString question;
        MessageBoxAnswerer no({MessageBoxAnswerer::Answer("No").whileOpen(
            [&question](QMessageBox& box) { question = box.text() + QLatin1Char('\n') + box.informativeText(); })});
        refresh->click();
        QVERIFY(no.waitAllAnswered());
        QVERIFY2(question.contains(QStringLiteral("not been sent")), qPrintable(question));
    }
    // Had the refresh gone ahead, the next poll would have read the logger
    // again and put its location back; the polls find it unchanged.
    const auto statesSeen = [&states](int code) {
        return std::count_if(states.begin(), states.end(), [code](const QList<QVariant>& s) { return s.at(0).toInt() == code; });
    };
    {
        // The question a read over the edits would ask fails the test by name.
        MessageBoxAnswerer noQuestion;
        QTRY_VERIFY_WITH_TIMEOUT(statesSeen(IrLoggerUnchanged) >= 3, 10000);
    }
    QCOMPARE(statesSeen(IrFullReadDone), 0);
    QCOMPARE(run.window.findChild<QLineEdit*>(QStringLiteral("location"))->text(), QStringLiteral("Quarry Lane"));
    QCOMPARE(run.window.setupFiles().reviewOfChanges().size(), 1u);

    MessageBoxAnswerer yes({"Yes"});
    refresh->click();
    QVERIFY(yes.waitAllAnswered());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<QLineEdit*>(QStringLiteral("location"))->text(), asRead, 30000);
    QVERIFY(run.window.setupFiles().reviewOfChanges().empty());
}

// The polls are what counts here, not how long each waits for an answer.
void WindowMannersTest::silentLoggerGetsAStatusThatSaysWhatToCheck() {
    WindowRun::Options quick;
    quick.quickSeconds = 10;
    WindowRun run(flags_, "single_channel.ini", quick);
    QVERIFY2(run.sim.control("silent"), run.sim.error().c_str());
    QVERIFY2(run.start(), run.sim.error().c_str());
    const QString port = QString::fromStdString(run.sim.devicePath());
    QVERIFY2(run.window.windowTitle().contains(port), qPrintable(run.window.windowTitle()));
    QTRY_VERIFY_WITH_TIMEOUT(run.window.statusText().contains(QStringLiteral("No answer on ") + port), 60000);
    QVERIFY(run.window.statusText().contains(QStringLiteral("infra-red head")));
    QVERIFY2(run.window.debugWindow()->windowTitle().contains(port), qPrintable(run.window.debugWindow()->windowTitle()));
}

QTEST_MAIN(WindowMannersTest)
#include "window_manners_test.moc"
