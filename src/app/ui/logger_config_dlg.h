#pragma once

#include "calendar_time.h"
#include "clock.h"
#include "page_context.h"
#include "send_report.h"
#include "setup_review.h"
#include "setup_values.h"
#include "shown_setup.h"
#include "status_animation.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AppFlags;
class CLoggingPage;
class CPropertySheet1;
class CProfilePanel;
class ClosingDialog;
class DebugWindow;
class HourUpDown;
class LinkPacing;
struct LinkBlock;
class Session;
class ProgressWindow;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QtLinkHost;
class StatusPanel;
struct SendResult;
struct SetupFile;

// The program's main window (dialog 102): the property sheet with the logger's
// pages, the status of the link thread, Refresh, Send Command, the logger clock,
// and the orderly closing of the link. It talks to the link thread only through
// the request flags and the state messages; it never waits for the thread.
class CLoggerConfigDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the window; a control's help text has the same id.
    enum ControlId : int {
        LogoId = 1901,
        RefreshId = 1902,
        SendCommandId = 1903,
        FirmwareId = 1904,
        SyncClockId = 1905,
        StatusPictureId = 1906,
        LoggerDateId = 1907,
        CommsGroupId = 1908,
        HourUpDownId = 1909,
        LoggerTimeId = 1910,
        SaveSetupId = 1911,
        LoadSetupId = 1912,
        ReviewChangesId = 1913,
    };

    // Timer periods in milliseconds.
    static constexpr int IdleWatchMs = 500;
    static constexpr int ClockMs = 1000;
    static constexpr int AnimationMs = 300;
    // While closing, the thread-ended flag is looked at this often, so the
    // window closes as soon as the thread has ended; without the flag it
    // closes anyway after the closing limit.
    static constexpr int ClosingCheckMs = 10;
    static constexpr int ClosingLimitMs = 10000;

    static constexpr int HourSeconds = 3600;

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

    // The link thread's progress window counts as an active window of the program.
    void attachProgressWindow(ProgressWindow* window);

    // Opens the dial-back dialog for the logging page (parent, block, the record
    // the dialog names, read-only) and tells whether OK stored values. The
    // dialogs live in a library above this window, so the program sets it.
    using DialBackOpener = std::function<bool(QWidget*, LinkBlock&, int, bool)>;
    void setDialBackOpener(DialBackOpener opener) { dialBackOpener_ = std::move(opener); }

    // Replaces the mode's idle limit (tests shorten it).
    void setIdleLimitMs(int idleLimitMs);
    // Replaces the closing limit (tests shorten it).
    void setClosingLimitMs(int closingLimitMs) { closingLimitMs_ = closingLimitMs; }

    QString statusText() const;
    int animationKind() const { return animation_.kind(); }
    int hourOffsetSeconds() const { return hourOffsetSeconds_; }
    DebugWindow* debugWindow() const { return debugWindow_; }
    // True when no link thread runs any more (or none was started).
    bool linkThreadEnded() const;

    // Setup files ("Save Setup As...", "Load Setup..." once the file is
    // chosen). False after a message box has said why.
    bool saveSetupTo(const QString& path);
    bool loadSetupFrom(const QString& path);
    // The review of what Send Command will send, as "Review Changes..." shows it.
    std::vector<ReviewGroup> reviewOfChanges() const;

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
    void onSyncClockClicked();
    void onHourDelta(int delta);
    void onIdleTick();
    void onClockTick();
    void onClosingTick();
    void onAnimationTick();
    void onSaveSetup();
    void onLoadSetup();
    void onReviewChanges();

private:
    enum class Closing { NotAsked, Waiting };

    void buildControls();
    QWidget* buildRightColumn();
    void loadCaptions();

    void setStatus(int textId);
    void setButtonsEnabled(bool enabled);
    void enterStandBy();
    void loadSetupIntoPages();
    void showReadPages(const ShownSetup& shown);
    void showPagesAfterAnswer();
    void loadOfflineSetup();
    // Pages for records 0 .. count - 1, which are channels firstChannel on.
    void addChannelPages(int count, int firstChannel = 0);
    // The records and mode the pages edit; the pages take the data lock themselves.
    PageRecords pageRecords(int channel) const;
    PageMode pageMode() const;
    void openDialBackFromLoggingPage();
    void addControllerPage(int record);
    void ensureSideDialogs();
    void fitToPages();
    void showSideDialogFor(int pageIndex);

    void finishLoading(const ShownSetup& shown);
    bool setupFilled() const;
    QString captionFor(int suffixId) const;
    void updateClockDisplay(bool timeOnly);
    void startClockTimer();
    void setModelClockOffset(int seconds);
    bool askIdentityQuestion();
    bool closeDespiteUnsentChanges();
    void commitFocusedEdit();
    SendResult queueOnlineCommands();
    SendResult queueOfflineCommands();
    CalendarTime shownLoggerTime() const;
    // The shown records with their channels; the data lock must be held.
    std::vector<RecordPlace> shownPlaces() const;
    void rememberSetupAsRead();
    // Shows the records' values again after a setup file put edits into them.
    void showEditedRecords();

    AppFlags& flags_;
    std::unique_ptr<LinkPacing> pacing_;
    QtLinkHost* host_ = nullptr;
    SystemClock clock_;
    std::unique_ptr<Session> ownSession_;
    Session* session_ = nullptr;
    LinkBlock* link_ = nullptr;
    BrokenSendWatch brokenSendWatch_;
    // Shows which values a send that broke part-way left on the logger.
    void reportBrokenSend();

    CPropertySheet1* sheet_ = nullptr;
    QWidget* side_ = nullptr;
    CLoggingPage* loggingPage_ = nullptr;  // dialog 138
    CProfilePanel* profileList_ = nullptr;  // dialog 107
    QWidget* emptyDialog_ = nullptr;   // dialog 139
    QPushButton* refresh_ = nullptr;
    QPushButton* sendCommand_ = nullptr;
    QPushButton* saveSetup_ = nullptr;
    QPushButton* loadSetup_ = nullptr;
    QPushButton* reviewChanges_ = nullptr;
    QLabel* firmware_ = nullptr;
    QPushButton* syncClock_ = nullptr;
    QLabel* statusPicture_ = nullptr;
    QLineEdit* loggerDate_ = nullptr;
    QLineEdit* loggerTime_ = nullptr;
    HourUpDown* hourUpDown_ = nullptr;
    StatusPanel* status_ = nullptr;
    DebugWindow* debugWindow_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    ClosingDialog* closingDialog_ = nullptr;

    QTimer idleTimer_;
    QTimer clockTimer_;
    QTimer closingTimer_;
    QTimer animationTimer_;
    StatusAnimation animation_;

    // Clock: the check state of the sync button, the hour offset (whole hours
    // in seconds), the logger time at the last read and when it was captured.
    bool syncChecked_ = false;
    int hourOffsetSeconds_ = 0;
    std::optional<LoggerTimeAtRead> loggerTimeAtRead_;
    // A read that came while a question was open, shown once it is answered.
    std::optional<ShownSetup> readAwaitingAnswer_;

    // The setup as the last read or load gave it, for the review of changes.
    std::unique_ptr<SetupFile> setupAsRead_;

    DialBackOpener dialBackOpener_;
    Closing closing_ = Closing::NotAsked;
    QElapsedTimer closingElapsed_;
    int closingLimitMs_ = ClosingLimitMs;
};
