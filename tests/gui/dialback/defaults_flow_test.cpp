// "ZNLTT" typed as a location on the channel page of the window read from the
// simulated logger: the defaults question over the window, then the window
// presses Send Command itself, and the logger receives and stores the defaults
// (or, for the multi-channel family, the text itself).
#include "activity_filter.h"
#include "app_flags.h"
#include "link_requests.h"
#include "link_state.h"
#include "message_box_answerer.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "stored_setup.h"
#include "window_run.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <set>

using stored_setup::Place;

namespace {

// Commands that only read the logger or choose its channel.
bool readsOrSelects(const std::string& command) {
    return command == "I" || command.rfind("C0410", 0) == 0 || command.rfind("C041A02", 0) == 0;
}

std::vector<std::string> setupCommands(const std::vector<std::string>& commands, std::size_t from) {
    std::vector<std::string> found;
    for (std::size_t i = from; i < commands.size(); ++i)
        if (!readsOrSelects(commands[i])) found.push_back(commands[i]);
    return found;
}

std::multiset<std::string> operations(const std::vector<std::string>& commands) {
    std::multiset<std::string> ops;
    for (const auto& c : commands) ops.insert(c.substr(0, 5));
    return ops;
}

QString joined(const std::vector<std::string>& commands) {
    QStringList list;
    for (const auto& c : commands) list << QString::fromStdString(c);
    return list.join(QLatin1Char(' '));
}

struct ReadWindow : WindowRun {
    ReadWindow(AppFlags& flags, const char* sample) : WindowRun(flags, sample) {}

    // Lets the link poll the logger a few more times.
    bool pollAgain(int polls = 3) const {
        const auto pollsNow = [this] {
            const auto all = sim.commands();
            return std::count(all.begin(), all.end(), std::string("I"));
        };
        const auto target = pollsNow() + polls;
        return QTest::qWaitFor([&] { return pollsNow() >= target; }, 20000);
    }
    QLineEdit* edit(int page, const char* name) const {
        return sheet()->widget(page)->findChild<QLineEdit*>(QLatin1String(name));
    }
    QPushButton* sendButton() const { return window.findChild<QPushButton*>(QStringLiteral("sendCommandButton")); }
    // The logger's clock as the window shows it after the read.
    QDateTime shownLoggerClock() const {
        const QString date = window.findChild<QLineEdit*>(QStringLiteral("loggerDate"))->text();
        const QString time = window.findChild<QLineEdit*>(QStringLiteral("loggerTime"))->text();
        return QDateTime::fromString(date + QLatin1Char(' ') + time, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
};

// Types the location over the whole edit and commits it with Enter, as a user does.
void typeLocation(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Waits until the pages in front were rebuilt by the read that follows a send.
bool readAgain(const QPointer<QWidget>& shownPage) {
    return QTest::qWaitFor([&shownPage] { return shownPage.isNull(); }, 30000);
}

// The start the logger was given ("C040C" minute, hour, day, month, two-digit year).
QDateTime startOf(const std::string& command) {
    auto byte = [&command](int i) { return std::stoi(command.substr(5 + 2 * std::size_t(i), 2), nullptr, 16); };
    return QDateTime(QDate(2000 + byte(4), byte(3), byte(2)), QTime(byte(1), byte(0)));
}

std::vector<int> storedLine(const std::string& dump, int slot, int line) {
    const auto stored = stored_setup::parse(dump);
    const auto found = stored.lines.find({slot, line});
    return found == stored.lines.end() ? std::vector<int>{} : found->second;
}

}  // namespace

class DefaultsFlowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void singleChannelLoggerAnsweredYesGetsTheDefaults();
    void answeredNoKeepsTheTextForTheNextSend();
    void multiChannelLoggerOnChannelZeroSendsTheTextItself();
    void multiChannelLoggerOnAnotherChannelAsksNothing();
    void aReadArrivingWhileTheQuestionIsOpenWaitsForTheAnswer();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
};

void DefaultsFlowTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void DefaultsFlowTest::cleanup() { activity_.reset(); }

void DefaultsFlowTest::singleChannelLoggerAnsweredYesGetsTheDefaults() {
    ReadWindow run(flags_, "single_channel.ini");
    QVERIFY2(run.read(1), run.sim.error().c_str());
    const QDateTime loggerClock = run.shownLoggerClock();
    QVERIFY(loggerClock.isValid());
    const std::size_t before = run.sim.commands().size();
    const QPointer<QWidget> shownPage(run.sheet()->widget(0));
    MessageBoxAnswerer answers({QMessageBox::Yes});
    typeLocation(run.edit(0, "location"), QStringLiteral("ZNLTT"));
    QCOMPARE(answers.asked(), QStringList{QStringLiteral("Initialise Logger with default values?")});
    QVERIFY(answers.allAnswered());
    QVERIFY2(readAgain(shownPage), qPrintable(run.window.statusText() + QLatin1Char(' ') + joined(setupCommands(run.sim.commands(), before))));

    const auto sent = setupCommands(run.sim.commands(), before);
    // "C0406" goes only where the logger's input byte lacked the bit the defaults set.
    std::multiset<std::string> ops = operations(sent);
    ops.erase("C0406");
    const std::multiset<std::string> expected{"C0403", "C040D", "C0404", "C0408", "C0409",
                                              "C040A", "C0402", "C0405", "C0401", "C040C"};
    QVERIFY2(ops == expected, qPrintable(joined(sent)));
    QVERIFY2(std::count(sent.begin(), sent.end(), std::string("C040A52657300")) == 1, qPrintable(joined(sent)));
    // Start now: the logger's own time at the read, not the PC's and never 1970.
    const auto start = std::find_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("C040C", 0) == 0; });
    const qint64 fromRead = loggerClock.secsTo(startOf(*start));
    QVERIFY2(fromRead > -60 && fromRead < 120, start->c_str());

    QCOMPARE(run.edit(0, "location")->text().trimmed(), QStringLiteral("Res"));
    QCOMPARE(run.edit(0, "id")->text().trimmed(), QStringLiteral("NW0001"));
    const std::string stored = run.sim.storedSetup();
    QVERIFY2(!stored.empty(), run.sim.error().c_str());
    QCOMPARE(storedLine(stored, 0, 3), (std::vector<int>{12, 0, 0x30, 0, 1, 1, 1, 12, 0, 0x30, 0, 1}));
    QCOMPARE(storedLine(stored, 0, 13), std::vector<int>(12, 0));
    const auto location = storedLine(stored, 0, 10);
    QCOMPARE(std::vector<int>(location.begin(), location.begin() + 4), (std::vector<int>{'R', 'e', 's', 0}));
}

// No leaves "ZNLTT" as an ordinary location: nothing goes out until the user
// presses Send Command, which then sends the text like any other.
void DefaultsFlowTest::answeredNoKeepsTheTextForTheNextSend() {
    ReadWindow run(flags_, "single_channel.ini");
    QVERIFY2(run.read(1), run.sim.error().c_str());
    const std::string storedBefore = run.sim.storedSetup();
    const std::size_t before = run.sim.commands().size();
    {
        MessageBoxAnswerer answers({QMessageBox::No});
        typeLocation(run.edit(0, "location"), QStringLiteral("ZNLTT"));
        QCOMPARE(answers.asked().size(), 1);
    }
    QVERIFY(run.sendButton()->isEnabled());
    QVERIFY(run.pollAgain());
    QVERIFY2(setupCommands(run.sim.commands(), before).empty(), qPrintable(joined(setupCommands(run.sim.commands(), before))));
    QCOMPARE(run.edit(0, "location")->text(), QStringLiteral("ZNLTT"));

    const QPointer<QWidget> shownPage(run.sheet()->widget(0));
    QTest::mouseClick(run.sendButton(), Qt::LeftButton);
    QVERIFY2(readAgain(shownPage), qPrintable(run.window.statusText() + QLatin1Char(' ') + joined(setupCommands(run.sim.commands(), before))));
    const auto sent = setupCommands(run.sim.commands(), before);
    QCOMPARE(sent, std::vector<std::string>{"C040A5a4e4c545400"});
    QCOMPARE(run.edit(0, "location")->text().trimmed(), QStringLiteral("ZNLTT"));
    const std::string outside =
        stored_setup::changesOutside(storedBefore, run.sim.storedSetup(), {{0, 10, 2, 13}, {0, 11, 2, 13}});
    QVERIFY2(outside.empty(), outside.c_str());
}

// The multi-channel family puts itself back to its defaults: only the text goes.
void DefaultsFlowTest::multiChannelLoggerOnChannelZeroSendsTheTextItself() {
    ReadWindow run(flags_, "multi_fw852.ini");
    QVERIFY2(run.read(2), run.sim.error().c_str());
    const std::string storedBefore = run.sim.storedSetup();
    const std::size_t before = run.sim.commands().size();
    const QPointer<QWidget> shownPage(run.sheet()->widget(0));
    MessageBoxAnswerer answers({QMessageBox::Yes});
    typeLocation(run.edit(0, "location"), QStringLiteral("ZNLTT"));
    QCOMPARE(answers.asked(), QStringList{QStringLiteral("Initialising Logger with default values?")});
    QVERIFY(answers.allAnswered());
    QVERIFY2(readAgain(shownPage), qPrintable(run.window.statusText() + QLatin1Char(' ') + joined(setupCommands(run.sim.commands(), before))));
    const auto sent = setupCommands(run.sim.commands(), before);
    QCOMPARE(sent, std::vector<std::string>{"C040A5a4e4c545400"});
    const std::string outside = stored_setup::changesOutside(storedBefore, run.sim.storedSetup(),
                                                             {{0, 10, 2, 13}, {0, 11, 2, 13}}, {"channel"});
    QVERIFY2(outside.empty(), outside.c_str());
}

void DefaultsFlowTest::multiChannelLoggerOnAnotherChannelAsksNothing() {
    ReadWindow run(flags_, "multi_fw852.ini");
    QVERIFY2(run.read(2), run.sim.error().c_str());
    run.sheet()->setCurrentIndex(1);
    const std::size_t before = run.sim.commands().size();
    MessageBoxAnswerer answers;
    typeLocation(run.edit(1, "location"), QStringLiteral("ZNLTT"));
    QVERIFY(run.pollAgain());
    QVERIFY(answers.asked().isEmpty());
    QVERIFY2(setupCommands(run.sim.commands(), before).empty(), qPrintable(joined(setupCommands(run.sim.commands(), before))));
    QCOMPARE(run.edit(1, "location")->text(), QStringLiteral("ZNLTT"));
    QVERIFY(run.sendButton()->isEnabled());
}

// The logger is read in full again while the question is open (a refresh the
// link thread asked for itself): the page that asked must outlive its box,
// and the answer still goes to the logger.
void DefaultsFlowTest::aReadArrivingWhileTheQuestionIsOpenWaitsForTheAnswer() {
    ReadWindow run(flags_, "multi_fw852.ini");
    QVERIFY2(run.read(2), run.sim.error().c_str());
    const std::size_t before = run.sim.commands().size();
    const auto selectsOfChannelOne = [&run, before] {
        const auto all = run.sim.commands();
        return std::count(all.begin() + std::ptrdiff_t(before), all.end(), std::string("C041001"));
    };
    QSignalSpy states(&run.window.host(), &QtLinkHost::linkState);
    const auto readAnnounced = [&states] {
        return std::any_of(states.begin(), states.end(), [](const QList<QVariant>& s) { return s.at(0).toInt() == IrFullReadDone; });
    };
    bool readDuringQuestion = false;
    MessageBoxAnswerer answers({MessageBoxAnswerer::Answer(QMessageBox::Yes).whileOpen([&](QMessageBox&) {
        states.clear();
        run.session->block().requests.set(Request::Refresh);
        readDuringQuestion = QTest::qWaitFor([&] { return selectsOfChannelOne() > 0; }, 20000) &&
                             QTest::qWaitFor(readAnnounced, 20000);  // and the window has handled it
    })});
    typeLocation(run.edit(0, "location"), QStringLiteral("ZNLTT"));
    QVERIFY(readDuringQuestion);
    const std::string sent = "C040A5a4e4c545400";
    QVERIFY2(QTest::qWaitFor(
                 [&run, &sent] {
                     const auto all = run.sim.commands();
                     return std::find(all.begin(), all.end(), sent) != all.end();
                 },
                 30000),
             qPrintable(joined(run.sim.commands()) + QLatin1Char(' ') + run.window.statusText()));
    QTRY_COMPARE_WITH_TIMEOUT(run.edit(0, "location")->text().trimmed(), QStringLiteral("ZNLTT"), 30000);
}

QTEST_MAIN(DefaultsFlowTest)
#include "defaults_flow_test.moc"
