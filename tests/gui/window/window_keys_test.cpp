// Keys in the main window as a desktop user expects them, over the real read
// from the simulated logger: Esc and Enter in every edit of the channel,
// logging and controller pages leave the window open and press no button of
// it, Esc puts a half-typed identity or location back, and Enter stores what
// was typed as leaving the edit would.
#include "activity_filter.h"
#include "app_flags.h"
#include "control_page.h"
#include "debug_window.h"
#include "message_box_answerer.h"
#include "window_run.h"
#include "logger_config_dlg.h"
#include "normal_page.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "sim_process.h"
#include "unsent_changes.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// The window over the infra-red link to one simulated logger, read in full.
struct ReadWindow : WindowRun {
    ReadWindow(AppFlags& flags, const char* sample) : WindowRun(flags, sample) {}

    QPushButton* button(const char* name) const { return window.findChild<QPushButton*>(QLatin1String(name)); }
    bool changesNotSentNow() {
        LinkBlock& block = session->block();
        auto lock = block.lockData();
        return changesNotSent(block.session.wide, block.records, false);
    }
};

// The edits a user can type into on one page: line edits and spin boxes that
// are shown, enabled and not read-only (a spin box's own line edit counts as
// the spin box).
QList<QWidget*> typableEdits(QWidget* page) {
    QList<QWidget*> edits;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            if (!line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget())) edits << w;
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            if (!spin->isReadOnly()) edits << w;
        }
    }
    return edits;
}

// Which records carry a raised change flag, for the failure message.
QString raisedFlags(ReadWindow& run) {
    LinkBlock& block = run.session->block();
    auto lock = block.lockData();
    QString raised;
    for (int i = 0; i < LinkBlock::RecordCount; ++i) {
        const auto& f = block.records[std::size_t(i)].flags();
        raised += QStringLiteral(" | record %1: id %2 location %3 params %4 time %5 setpoint %6 limit %7 config %8")
                      .arg(i)
                      .arg(f.idChanged)
                      .arg(f.locationChanged)
                      .arg(f.controllerParamsChanged)
                      .arg(f.controllerTimeChanged)
                      .arg(f.controllerSetpointChanged)
                      .arg(f.controllerLimitChanged)
                      .arg(f.configChanged);
    }
    return raised;
}

void clickInto(QWidget* edit) {
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
}

}  // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void escAndEnterInEveryEditKeepTheWindowOpen_data();
    void escAndEnterInEveryEditKeepTheWindowOpen();
    void escPutsTheIdentityAndLocationBack();
    void enterStoresAControllerValueAsLeavingWould();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
};

void WindowKeysTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void WindowKeysTest::cleanup() { activity_.reset(); }

void WindowKeysTest::escAndEnterInEveryEditKeepTheWindowOpen_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("pages");
    // Three analogue and pulse channels; a valve controller (minimum pressure);
    // a pressure controller (target).
    QTest::newRow("three channels") << "multi_3ch_all_blocks.ini" << 3;
    QTest::newRow("controller mode 1") << "controller_mode1.ini" << 3;
    QTest::newRow("controller mode 2") << "controller_mode2.ini" << 2;
}

void WindowKeysTest::escAndEnterInEveryEditKeepTheWindowOpen() {
    QFETCH(QString, sample);
    QFETCH(int, pages);
    ReadWindow run(flags_, sample.toLatin1().constData());
    QVERIFY2(run.read(pages), run.sim.error().c_str());
    QSignalSpy finished(&run.window, &QDialog::finished);
    QSignalSpy refreshed(run.button("refreshButton"), &QPushButton::clicked);
    QSignalSpy sent(run.button("sendCommandButton"), &QPushButton::clicked);
    QStringList tried;
    // No key here may ask anything: a box that comes fails the test by name and is closed.
    MessageBoxAnswerer noQuestion;
    for (int page = 0; page < run.sheet()->count(); ++page) {
        run.sheet()->setCurrentIndex(page);
        QWidget* side = run.sheet()->isControllerPage(page)
                            ? run.window.findChild<QWidget*>(QStringLiteral("profileList"))
                            : run.window.findChild<QWidget*>(QStringLiteral("loggingPage"));
        for (QWidget* container : {run.sheet()->widget(page), side}) {
            for (QWidget* edit : typableEdits(container)) {
                const QString name = container->objectName() + QLatin1Char('/') + edit->objectName();
                tried << name;
                for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                    clickInto(edit);
                    QTest::keyClick(QApplication::focusWidget(), key);
                    QVERIFY2(run.window.isVisible(), qPrintable(name));
                    QVERIFY2(openModal().isEmpty(), qPrintable(name + QStringLiteral(" asked ") + openModal()));
                }
            }
        }
    }
    QVERIFY2(tried.size() >= 8, qPrintable(tried.join(QLatin1Char(' '))));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(sent.count(), 0);
    // Keys alone change nothing that Send Command would send.
    QVERIFY2(!run.changesNotSentNow(), qPrintable(tried.join(QLatin1Char(' ')) + raisedFlags(run)));
    run.window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!run.window.isVisible(), 11000);
}

void WindowKeysTest::escPutsTheIdentityAndLocationBack() {
    ReadWindow run(flags_, "controller_mode2.ini");
    QVERIFY2(run.read(2), run.sim.error().c_str());
    struct Typed {
        int page;
        const char* edit;
        const char* typed;
    };
    for (const Typed& t : {Typed{0, "id", "AB"}, Typed{0, "location", "Mill Lane"}, Typed{1, "1402", "7"},
                           Typed{1, "1406", "Mill Lane"}}) {
        run.sheet()->setCurrentIndex(t.page);
        auto* edit = run.sheet()->widget(t.page)->findChild<QLineEdit*>(QLatin1String(t.edit));
        QVERIFY(edit);
        const QString loaded = edit->text();
        clickInto(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QLatin1String(t.typed));
        QVERIFY(edit->text() != loaded);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(edit->text(), loaded);
        QVERIFY(run.window.isVisible());
    }
    // Leaving the edits afterwards stores nothing new.
    clickInto(run.sheet()->widget(1)->findChild<QLineEdit*>(QString::number(CControlPage::FlowAveragingId)));
    QVERIFY2(!run.changesNotSentNow(), qPrintable(raisedFlags(run)));
    run.window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!run.window.isVisible(), 11000);
}

void WindowKeysTest::enterStoresAControllerValueAsLeavingWould() {
    ReadWindow run(flags_, "controller_mode2.ini");
    QVERIFY2(run.read(2), run.sim.error().c_str());
    run.sheet()->setCurrentIndex(1);
    auto* flowAveraging =
        run.sheet()->widget(1)->findChild<QLineEdit*>(QString::number(CControlPage::FlowAveragingId));
    clickInto(flowAveraging);
    QTest::keyClick(flowAveraging, Qt::Key_Home);
    QTest::keyClicks(flowAveraging, QStringLiteral("0130"));
    QTest::keyClick(flowAveraging, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), flowAveraging);
    LinkBlock& block = run.session->block();
    {
        auto lock = block.lockData();
        QCOMPARE(block.records[LinkBlock::ControllerRecord].controllerTimeText(), std::string("01:30"));
        QVERIFY(block.records[LinkBlock::ControllerRecord].flags().controllerTimeChanged);
    }
    MessageBoxAnswerer answers({QMessageBox::Yes});
    run.window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!run.window.isVisible(), 11000);
}

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
