// The round trip through the real window against the simulated logger, with
// real key and mouse events: Send Command with nothing changed sends no setup
// command and leaves the logger's store byte for byte; a value changed on a
// page reads back as entered after the send and nothing stored outside that
// value's own places changes.
#include "activity_filter.h"
#include "app_flags.h"
#include "control_page.h"
#include "debug_window.h"
#include "ir_run.h"
#include "logger_config_dlg.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "sim_process.h"
#include "stored_setup.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <set>

using stored_setup::AllSlots;
using stored_setup::ControllerSlot;
using stored_setup::Place;

namespace {

// Commands that only read the logger or choose its channel.
bool readsOrSelects(const std::string& command) {
    return command == "I" || command.rfind("C0410", 0) == 0 || command.rfind("C041A02", 0) == 0;
}

struct WindowRun : IrRun {
    WindowRun(AppFlags& flags, const QString& sample) : IrRun(flags, sample.toStdString()) {}

    bool read() { return start() && QTest::qWaitFor([this] { return sheet()->count() > 0; }, 30000); }
    // The window holds the keyboard after a read without the test giving it
    // back: the progress window a read opens and closes must not keep it.
    bool keyboardBack() {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }, 5000);
    }
    CPropertySheet1* sheet() const { return window.findChild<CPropertySheet1*>(); }
    QWidget* page(int index) const { return sheet()->widget(index); }

    // Presses Send Command and waits for the read that follows it to build new
    // pages. The commands that reached the logger meanwhile.
    std::vector<std::string> sendAndReadAgain() {
        const std::size_t before = sim.commands().size();
        const QPointer<QWidget> shownPage(page(0));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("sendCommandButton")), Qt::LeftButton);
        if (!QTest::qWaitFor([&shownPage] { return shownPage.isNull(); }, 30000)) return {"(no read after the send)"};
        const auto all = sim.commands();
        return {all.begin() + std::ptrdiff_t(before), all.end()};
    }
};

// Types `text` over the whole of an edit and commits it with Enter.
void typeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QLineEdit* editOf(QWidget* container, const QString& name) { return container->findChild<QLineEdit*>(name); }

// One value changed on a page: where it is typed, what the re-read shows, and
// the places of the store it may change.
struct Change {
    const char* what;
    std::function<QLineEdit*(WindowRun&)> edit;
    QString typed;
    QString shown;
    std::vector<Place> places;
    // Other stored entries it may change: Send Command leaves the logger on the
    // page in front, so a change on the controller page selects the controller.
    std::set<std::string> movable;
};

std::vector<Change> changesFor(bool controller) {
    std::vector<Change> changes{
        {"channel page location", [](WindowRun& r) { return editOf(r.page(0), QStringLiteral("location")); },
         QStringLiteral("Round trip 0"), QStringLiteral("Round trip 0"), {{0, 10, 2, 13}, {0, 11, 2, 13}}},
        {"channel page identity", [](WindowRun& r) { return editOf(r.page(0), QStringLiteral("id")); },
         QStringLiteral("RT00A0"), QStringLiteral("RT00A0"), {{0, 1, 2, 5}}},
    };
    changes.push_back({"logging page start time",
                           [](WindowRun& r) {
                               return editOf(r.window.findChild<QWidget*>(QStringLiteral("loggingPage")),
                                             QStringLiteral("startTime"));
                           },
                           QStringLiteral("0730"), QStringLiteral("07:30"), {{AllSlots, 12, 2, 6}}});
    if (controller)
        changes.push_back({"controller flow averaging",
                           [](WindowRun& r) {
                               r.sheet()->setCurrentIndex(r.sheet()->count() - 1);
                               return editOf(r.page(r.sheet()->count() - 1),
                                             QString::number(CControlPage::FlowAveragingId));
                           },
                           QStringLiteral("0230"), QStringLiteral("02:30"), {{ControllerSlot, 0, 11, 11}}, {"channel"}});
    return changes;
}

}  // namespace

class WindowRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendWithoutEditsAndEachChangeAlone_data();
    void sendWithoutEditsAndEachChangeAlone();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
};

void WindowRoundTripTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void WindowRoundTripTest::cleanup() { activity_.reset(); }

void WindowRoundTripTest::sendWithoutEditsAndEachChangeAlone_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("controller");
    QTest::newRow("one channel, pressure controller") << "controller_mode2.ini" << true;
    QTest::newRow("three channels") << "multi_3ch_all_blocks.ini" << false;
    QTest::newRow("single-channel family") << "single_channel.ini" << false;
}

void WindowRoundTripTest::sendWithoutEditsAndEachChangeAlone() {
    QFETCH(QString, sample);
    QFETCH(bool, controller);
    WindowRun run(flags_, sample);
    QVERIFY2(run.read(), run.sim.error().c_str());

    std::string before = run.sim.storedSetup();
    QVERIFY2(!before.empty(), run.sim.error().c_str());
    for (const std::string& command : run.sendAndReadAgain())
        QVERIFY2(readsOrSelects(command), command.c_str());
    std::string after = run.sim.storedSetup();
    QCOMPARE(QString::fromStdString(stored_setup::changesOutside(before, after, {})), QString());

    for (const Change& change : changesFor(controller)) {
        QVERIFY2(run.keyboardBack(), change.what);
        before = run.sim.storedSetup();
        QLineEdit* edit = change.edit(run);
        QVERIFY2(edit && edit->isVisible() && edit->isEnabled(), change.what);
        typeInto(edit, change.typed);
        const auto sent = run.sendAndReadAgain();
        QVERIFY2(std::any_of(sent.begin(), sent.end(), [](const std::string& c) { return !readsOrSelects(c); }),
                 change.what);
        QCOMPARE(change.edit(run)->text().trimmed(), change.shown);
        after = run.sim.storedSetup();
        QVERIFY2(before != after, change.what);
        const std::string outside = stored_setup::changesOutside(before, after, change.places, change.movable);
        QVERIFY2(outside.empty(), (std::string(change.what) + ":" + outside).c_str());
    }
    run.window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!run.window.isVisible(), 11000);
}

QTEST_MAIN(WindowRoundTripTest)
#include "window_roundtrip_test.moc"
