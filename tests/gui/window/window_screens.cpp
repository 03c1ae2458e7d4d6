// Renders the main window in each mode, the debug window and the progress
// window to PNG files so a person can look at them:
//   window_screens OUTPUT_DIR
// The windows are fed the states a link thread would post, with a two-channel
// logger in the records.
#include "app_flags.h"
#include "debug_window.h"
#include "dialog_answerer.h"
#include "handed_over.h"
#include "history_dialog.h"
#include "link_block.h"
#include "link_state.h"
#include "logger_config_dlg.h"
#include "progress_window.h"
#include "register_setting_dialog.h"
#include "qt_link_host.h"
#include "review_dialog.h"
#include "window_questions.h"
#include "session.h"
#include "session_data.h"
#include "string_ids.h"
#include "screen_look.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

// The records of a finished read, handed over as the link thread does; the
// window loads them for its pages when it handles the state that announces them.
void fillLogger(LinkBlock& block) {
    HandedOver::Read read;
    for (int channel = 0; channel < LinkBlock::RecordCount; ++channel) {
        LoggerSetup& record = read[std::size_t(channel)];
        const std::uint8_t bytes[][3] = {{4, 4, 23}, {4, 5, 0x05}, {2, 7, 0x05}, {1, 2, 'N'}, {1, 3, 'W'},
                                         {1, 4, 0},  {0, 2, 5},    {0, 3, 14},   {0, 5, 3},   {0, 6, 11},
                                         {0, 7, 4},  {2, 8, 30},   {2, 13, 0x01}, {7, 11, 0x03}, {7, 12, 0x84}};
        for (const auto& b : bytes) record.setByte(b[0], b[1], b[2]);
        record.setByte(1, 5, std::uint8_t(channel));
    }
    if (!handOverRead(block, read)) std::fprintf(stderr, "the sample logger was refused\n");
}

bool save(QWidget& window, const QString& path) {
    window.show();
    // Long enough for the status animation to show a few pictures.
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

struct Screen {
    const char* file;
    RunMode mode;
    bool pendingView;
    std::vector<int> states;
};

bool renderMainWindow(const QString& dir, const Screen& screen) {
    AppFlags flags;
    CLoggerConfigDlg window(flags);
    CommandLine commandLine;
    commandLine.mode = screen.mode;
    commandLine.pendingView = screen.pendingView;
    ManualClock clock;
    Session session(commandLine, window.host(), nullptr, clock);
    window.attachSession(session);
    fillLogger(session.block());
    for (int state : screen.states) window.onLinkState(state);
    return save(window, dir + QLatin1Char('/') + QLatin1String(screen.file));
}

bool renderDebugWindow(const QString& dir) {
    QWidget owner;
    DebugWindow window(&owner, dir + QStringLiteral("/setup.obj"));
    window.addLine("C041001", LineKind::Good);
    window.addLine("04 00 20 20 05 0e 20 03 0b 04 20 20 20 20 9c", LineKind::Good);
    window.addLine("04 01 4e 57 00 00 20 20 20 20 20 20 20 20 2e", LineKind::Good);
    window.addLine("C0411 no acknowledgement", LineKind::Failed);
    window.addLine("CONNECT 9600", LineKind::Matched);
    window.addLine("C041A0213A003", LineKind::Good);
    QApplication::processEvents();
    return save(window, dir + QStringLiteral("/debug_window.png"));
}

bool renderProgressWindow(const QString& dir) {
    ProgressWindow window;
    window.setRange(16, true);
    window.setPos(9);
    return save(window, dir + QStringLiteral("/progress_window.png"));
}

bool renderReviewDialogs(const QString& dir) {
    const std::vector<ReviewGroup> groups = {
        {"Logger", {"Alarm number: (empty) -> 07700900111", "Routing number: 0 -> 3", "Call-in settings: sent again as it is"}},
        {"Channel 2", {"Value per pulse: 1.000 -> 2.500", "Pulse alarm mode: Off -> On, profiling",
                       "Pulse alarm value A: 0 l/s -> 1.11111 l/s", "Pulse alarm delay: 00:30:00 -> 01:00:00",
                       "Pulse high alarm profile, 03:00 to 04:00: none -> 0.0855556 l/s"}},
        {"Controller", {"Averaging time: 02:30 -> 03:20"}},
    };
    ReviewDialog review(groups);
    ReviewDialog nothing({});
    return save(review, dir + QStringLiteral("/review_changes.png")) &&
           save(nothing, dir + QStringLiteral("/review_nothing.png"));
}

// Saves the next modal box that `open` shows, then closes it unanswered.
bool saveNextBox(const QString& path, const std::function<void()>& open) {
    bool saved = false;
    const DialogAnswerer<QDialog> box([&saved, path](QDialog& shown) { saved = shown.grab().save(path); });
    open();
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

// The questions of SMS mode and those before edits are dropped or after a
// setup file is loaded.
bool renderQuestions(const QString& dir) {
    AppFlags flags;
    CLoggerConfigDlg window(flags);
    window.show();
    bool ok = saveNextBox(dir + QStringLiteral("/question_pending_view.png"),
                          [&window] { window.host().choosePendingView(); });
    ok = saveNextBox(dir + QStringLiteral("/question_delete_pending.png"),
                     [&window] { windowQuestions::deletePending(&window); }) && ok;
    ok = saveNextBox(dir + QStringLiteral("/question_drop_edits.png"),
                     [&window] {
                         windowQuestions::dropUnsentEdits(&window, strings::RefreshAction);
                     }) && ok;
    ok = saveNextBox(dir + QStringLiteral("/setup_loaded.png"),
                     [&window] { windowQuestions::reviewLoadedValues(&window, 3); }) && ok;
    return ok;
}

// The register's dialogs: a logger's history and the register setting
// refusing an address with a password in it.
bool renderRegisterDialogs(const QString& dir) {
    const auto version = [](int number, VersionKind kind, const char* at, int sent, std::vector<std::string> changes) {
        HistoryEntry entry;
        entry.summary.number = number;
        entry.summary.kind = kind;
        entry.summary.takenAt = at;
        entry.summary.link = kind == VersionKind::Pending ? "SMS record file /srv/brackwen/data/00012.FMS"
                                                          : "infra-red /dev/ttyUSB0";
        entry.summary.login = "eng";
        entry.summary.commandsSent = sent;
        entry.summary.commandsAcknowledged = sent;
        entry.changes = std::move(changes);
        entry.first = number == 1;
        return entry;
    };
    HistoryDialog::Contents contents;
    contents.identity = "NW0001";
    contents.versions = {
        version(1, VersionKind::Read, "2026-11-02T08:14:51Z", 0, {}),
        version(2, VersionKind::Send, "2026-11-02T08:16:03Z", 3,
                {"ch0.pulseValue: 1.000 -> 2.500", "ch0.pulseDelay: 5 -> 7"}),
        version(3, VersionKind::Read, "2026-12-13T10:41:07Z", 0, {"loggingInterval: 7 -> 5"}),
        version(4, VersionKind::Pending, "2026-12-13T10:43:30Z", 2, {"ch0.pulseAlarmMode: 0 -> 1"}),
    };
    contents.intendedText = "";
    contents.intendedStatus = "NW0001 differs from its intended setup in 2 values";
    HistoryDialog history(contents);
    history.selectVersion(2);
    RegisterSettingDialog setting({true, QStringLiteral("postgresql://fleet:secret@db.example/loggers"), false});
    setting.show();
    setting.accept();
    return save(history, dir + QStringLiteral("/register_history.png")) &&
           save(setting, dir + QStringLiteral("/register_setting.png"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    applyScreenLook(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_screens OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    // The windows keep their reads in a register of the output folder, not the user's.
    qputenv("LOGGERCONFIG_REGISTER", (dir + QStringLiteral("/register.sqlite")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.toLocal8Bit());
    const Screen screens[] = {
        {"main_ir_searching.png", RunMode::InfraRed, false, {IrNoLogger}},
        {"main_ir_loaded.png", RunMode::InfraRed, false, {IrFullReadDone, IrLoggerUnchanged}},
        {"main_modem.png", RunMode::Modem, false, {ModemDialogueStart, ModemDialling, ModemWaitingCarrier}},
        {"main_sms_pending.png", RunMode::Sms, true, {SmsReady}},
        {"main_sms_current.png", RunMode::Sms, false, {SmsReady}},
        {"main_archive.png", RunMode::Archive, false, {ArchiveLoaded}},
        {"main_archive_read_only.png", RunMode::Archive, true, {ArchiveLoaded}},
    };
    bool ok = true;
    for (const Screen& screen : screens) ok = renderMainWindow(dir, screen) && ok;
    ok = renderDebugWindow(dir) && ok;
    ok = renderProgressWindow(dir) && ok;
    ok = renderReviewDialogs(dir) && ok;
    ok = renderQuestions(dir) && ok;
    ok = renderRegisterDialogs(dir) && ok;
    return ok ? 0 : 1;
}
