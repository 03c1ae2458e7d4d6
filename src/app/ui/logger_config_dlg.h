#pragma once

#include "clock.h"
#include "page_assembly.h"
#include "read_over_edits.h"
#include "shown_setup.h"
#include "window_context.h"

#include <QDialog>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AppFlags;
class ClosingDialog;
class DebugWindow;
class LinkPacing;
class NoAnswerWatch;
struct LinkEventInfo;
struct MainWindowControls;
class ProgressWindow;
class QMenu;
class QtLinkHost;
class Session;
class SetupFileActions;
class StatusView;
class WindowClock;
class WindowRegister;
class WindowSend;

// The program's main window (dialog 102): the property sheet with the logger's
// pages, the status of the link thread, Refresh, Send Command, the logger clock,
// and the orderly closing of the link. It talks to the link thread only through
// the request flags and the state messages; it never waits for the thread.
// Its parts live beside it: the controls, the status view, the clock, the page
// assembly, Send Command and the setup-file actions.
class CLoggerConfigDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IdleWatchMs = 500;
    // While closing, the thread-ended flag is looked at this often, so the
    // window closes as soon as the thread has ended; without the flag it
    // closes anyway after the closing limit.
    static constexpr int ClosingCheckMs = 10;
    static constexpr int ClosingLimitMs = 10000;

    explicit CLoggerConfigDlg(AppFlags& flags, QWidget* parent = nullptr);
    ~CLoggerConfigDlg() override;

    // Reads the arguments, chooses the mode and starts its link thread. Gives
    // the message to show when the program must end instead (ERROR 102, 103).
    std::optional<QString> start(const std::vector<std::string>& arguments);

    // Connects the window to a run (started or, in tests, driven by hand):
    // caption, idle limit, status animation and the idle watch. The run
    // outlives the window.
    void attachSession(Session& session);
    QtLinkHost& host() { return *host_; }

    // After the window has closed: the exit code, or the process ends at once
    // when the link thread is still running (it cannot be waited for).
    int finish();
    // Ends the process with code 0 without any closing sequence (fatal errors).
    [[noreturn]] static void endProgramNow();

    void setDialBackOpener(PageAssembly::DialBackOpener opener);
    // A setup file given on the command line: loaded through Load Setup once
    // the first setup is shown.
    void loadSetupWhenShown(const QString& path) { setupFileToLoad_ = path; }
    // Replaces the mode's idle limit (tests shorten it).
    void setIdleLimitMs(int idleLimitMs);
    // Replaces the idle watch's period (tests shorten it). Each tick counts as
    // LinkPacing::TickMs of idle time, so the idle limit passes sooner in
    // the same proportion.
    void setIdleWatchMs(int periodMs) { idleTimer_.setInterval(periodMs); }
    // Replaces the closing limit (tests shorten it).
    void setClosingLimitMs(int closingLimitMs) { closingLimitMs_ = closingLimitMs; }

    QString statusText() const;
    int animationKind() const;
    int hourOffsetSeconds() const;
    DebugWindow* debugWindow() const { return debugWindow_; }
    SetupFileActions& setupFiles() { return *setupFiles_; }
    WindowRegister& fleetRegister() { return *register_; }
    // True when no link thread runs any more (or none was started).
    bool linkThreadEnded() const;

public slots:
    // The state message of the link thread (WM_LINKSTATE).
    void onLinkState(int code);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // About and Debug Window: the window menu, from its menu button or a right click.
    void fillWindowMenu(QMenu& menu);

private slots:
    void onRefresh();
    void onSendCommand();
    void onIdleTick();
    void onClosingTick();

private:
    enum class Closing { NotAsked, Waiting };

    void connectControls();
    // The link thread's progress window counts as an active window of the program.
    void attachProgressWindow(ProgressWindow* window);
    void showLinkEvent(const LinkEventInfo& info);
    void loadSetupIntoPages();
    // A read that would replace edits not yet sent: asked once no other
    // question is open; the edits stay, or the read is shown.
    void askAboutReadOverEdits();
    void showFullRead();
    void showReadPages(const ShownSetup& shown);
    void showPagesAfterAnswer();
    void loadOfflineSetup();
    void showOfflineMode();
    void finishLoading(const ShownSetup& shown);
    QString captionFor(int suffixId) const;
    bool closeDespiteUnsentChanges();
    // Edits (or a ticked clock sync) that Send Command has not delivered yet.
    bool changesUnsent() const;
    void giveFocusBack();
    void beginClosing();
    void commitFocusedEdit();

    WindowContext run_;
    std::unique_ptr<LinkPacing> pacing_;
    std::unique_ptr<MainWindowControls> controls_;
    QtLinkHost* host_ = nullptr;
    SystemClock clock_;
    std::unique_ptr<Session> ownSession_;

    StatusView* status_ = nullptr;
    WindowClock* loggerClock_ = nullptr;
    PageAssembly* pages_ = nullptr;
    SetupFileActions* setupFiles_ = nullptr;
    WindowRegister* register_ = nullptr;
    std::unique_ptr<WindowSend> send_;
    DebugWindow* debugWindow_ = nullptr;
    ClosingDialog* closingDialog_ = nullptr;

    QTimer idleTimer_;
    QTimer closingTimer_;

    // A read that came while a question was open, shown once it is answered.
    std::optional<ShownSetup> readAwaitingAnswer_;
    ReadOverEdits readOverEdits_;
    // A read over edits waits for its question.
    bool readQuestionWaiting_ = false;
    // Polls in a row that found no logger, for the status that says what to check.
    std::unique_ptr<NoAnswerWatch> noAnswer_;
    // Where the keyboard focus was when Send Command was pressed; it goes back
    // there once the buttons are enabled again.
    QPointer<QWidget> focusBeforeSend_;
    QString setupFileToLoad_;
    // " - /dev/ttyS0" after the caption while a serial port is in use.
    QString portSuffix_;

    Closing closing_ = Closing::NotAsked;
    QElapsedTimer closingElapsed_;
    int closingLimitMs_ = ClosingLimitMs;
};
