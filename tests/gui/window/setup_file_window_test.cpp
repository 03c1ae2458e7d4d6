// Setup files in the window against the simulated logger: the shown setup is
// saved, a changed copy is loaded back as edits, the review lists each loaded
// value, and Send Command sends exactly the commands of those values.
#include "activity_filter.h"
#include "dialog_answerer.h"
#include "message_box_answerer.h"
#include "window_run.h"
#include "property_sheet1.h"
#include "review_dialog.h"
#include "setup_file_actions.h"

#include <nlohmann/json.hpp>

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <fstream>

namespace {

// Commands that change the logger: all but asking for lines and selecting a
// channel or a memory block to read.
std::vector<std::string> settingCommandsSince(const SimProcess& sim, std::size_t from) {
    const auto all = sim.commands();
    std::vector<std::string> sent;
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i] != "I" && all[i].rfind("C0410", 0) != 0 && all[i].rfind("C041A", 0) != 0) sent.push_back(all[i]);
    return sent;
}

// Changes values of a saved setup file in place.
bool editSetupFile(const QString& path, const std::function<void(nlohmann::json&)>& edit) {
    std::ifstream in(path.toStdString());
    nlohmann::json setup = nlohmann::json::parse(in, nullptr, false);
    if (setup.is_discarded()) return false;
    edit(setup);
    std::ofstream(path.toStdString()) << setup.dump(2);
    return true;
}

}  // namespace

class SetupFileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadedSetupIsReviewedAndSentExactly();
    void aFileOfAnotherShapeChangesNothing();
    void aFileGivenAtStartIsLoadedOnceTheSetupIsShown();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
};

void SetupFileWindowTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void SetupFileWindowTest::cleanup() { activity_.reset(); }

void SetupFileWindowTest::loadedSetupIsReviewedAndSentExactly() {
    // Firmware 853: the first whose alarms change over the infra-red head.
    WindowRun run(flags_, "multi_fw853.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    auto* review = run.window.findChild<QPushButton*>(QStringLiteral("reviewChangesButton"));
    QVERIFY(review->isEnabled());
    QVERIFY(run.window.setupFiles().reviewOfChanges().empty());

    QTemporaryDir dir;
    // A name typed without ".json" gets it, so Load Setup's filter lists the file.
    QVERIFY(run.window.setupFiles().saveSetupTo(dir.filePath(QStringLiteral("tmpl_3ch"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("tmpl_3ch"))));
    const QString path = dir.filePath(QStringLiteral("tmpl_3ch.json"));
    QVERIFY(QFile::exists(path));
    QVERIFY(editSetupFile(path, [](nlohmann::json& setup) {
        setup["settings"]["alarmNumber"] = "07700900111";
        setup["settings"]["routingNumber"] = "3";
        for (auto& record : setup["records"])
            if (record["index"] == 1) {
                record["settings"]["pulseValueA"] = "300";
                record["settings"]["locationText"] = "Not for this logger";
            }
    }));
    // The load says how many values it changed and offers the review.
    {
        MessageBoxAnswerer answers({QMessageBox::Close});
        QVERIFY(run.window.setupFiles().loadSetupFrom(path));
        QCOMPARE(answers.asked(), QStringList{QStringLiteral("The file changed 3 values on the pages.")});
    }

    // The review opened by its button lists each loaded value; the location
    // of the file is not among them.
    QStringList shown;
    {
        DialogAnswerer<ReviewDialog> answer([&shown](ReviewDialog& dialog) { shown = dialog.shownLines(); });
        review->click();
    }
    const QStringList expected{QStringLiteral("Logger"), QStringLiteral("Alarm number: (empty) -> 07700900111"),
                               QStringLiteral("Routing number: 0 -> 3"), QStringLiteral("Channel 2"),
                               QStringLiteral("Pulse alarm value A: 0 l/s -> 0.333333 l/s")};
    QCOMPARE(shown, expected);

    auto* send = run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"));
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), 10000);
    const std::size_t before = run.sim.commands().size();
    send->click();
    QTRY_VERIFY_WITH_TIMEOUT(settingCommandsSince(run.sim, before).size() >= 5, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 30000);
    const auto sent = settingCommandsSince(run.sim, before);
    std::vector<std::string> operations;
    for (const auto& command : sent) operations.push_back(command.substr(0, 5));
    // The alarm number in two halves, the two call-in lines, then the alarms
    // of both channels: the number makes their stored mode bits count, so
    // channel 1's go out as they were shown (off) with channel 2's new value.
    QCOMPARE(operations, (std::vector<std::string>{"C040F", "C040F", "C0418", "C0419", "C040E", "C040E"}));
    QVERIFY2(sent[4].substr(5, 2) == "81", sent[4].c_str());
    QVERIFY2(sent[5].find("012c") != std::string::npos, sent[5].c_str());
    // After the send the logger is read again: nothing is left to review.
    QTRY_VERIFY_WITH_TIMEOUT(run.window.setupFiles().reviewOfChanges().empty(), 10000);
}

void SetupFileWindowTest::aFileOfAnotherShapeChangesNothing() {
    WindowRun run(flags_, "multi_fw852.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 2, 30000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.json"));
    QVERIFY(run.window.setupFiles().saveSetupTo(path));
    QVERIFY(editSetupFile(path, [](nlohmann::json& setup) {
        setup["channelCount"] = 3;
        setup["settings"]["alarmNumber"] = "07700900111";
    }));
    MessageBoxAnswerer answers({QMessageBox::Ok});
    QVERIFY(!run.window.setupFiles().loadSetupFrom(path));
    QVERIFY(answers.allAnswered());
    const QString message = answers.asked().value(0);
    QVERIFY2(message.contains(QStringLiteral("a logger with 3 channels, this logger has 2 channels")), qPrintable(message));
    QVERIFY(run.window.setupFiles().reviewOfChanges().empty());
}

// The file the program was opened on (the desktop file passes it) goes
// through Load Setup once a read has put the logger's setup on the pages.
void SetupFileWindowTest::aFileGivenAtStartIsLoadedOnceTheSetupIsShown() {
    WindowRun run(flags_, "multi_fw852.ini");
    QVERIFY2(run.read(2), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.json"));
    QVERIFY(run.window.setupFiles().saveSetupTo(path));
    QVERIFY(editSetupFile(path, [](nlohmann::json& setup) { setup["settings"]["routingNumber"] = "3"; }));

    run.window.loadSetupWhenShown(path);
    QVERIFY(run.window.setupFiles().reviewOfChanges().empty());
    MessageBoxAnswerer answers({QMessageBox::Close});
    run.window.findChild<QPushButton*>(QStringLiteral("refreshButton"))->click();
    QVERIFY(answers.waitAllAnswered());
    QCOMPARE(answers.asked().value(0), QStringLiteral("The file changed 1 value on the pages."));
    QCOMPARE(run.window.setupFiles().reviewOfChanges().size(), std::size_t(1));
}

QTEST_MAIN(SetupFileWindowTest)
#include "setup_file_window_test.moc"
