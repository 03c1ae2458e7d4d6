#pragma once

#include <QObject>
#include <functional>
#include <optional>

class LoggingPage;
class ProfilePanel;
struct LinkBlock;
struct MainWindowControls;
class QWidget;
struct WindowContext;

// Which pages the sheet shows and which one is in front.
struct PageLayout {
    int channelCount = 0;                 // channel pages, records 0 .. channelCount - 1
    int firstChannel = 0;                 // the channel record 0 is of
    std::optional<int> controllerRecord;  // the controller page's record, when the logger has one
    int frontPage = 0;
    // An offline file's one record: the logging page stays beside the
    // controller page, with the profile panel.
    bool offline = false;
    // The records carry edits not yet sent (a setup file was applied): their
    // change flags outlive the pages' decoding as they load.
    bool keepChangeFlags = false;
};

// The pages of the main window: the property sheet with a page per shown
// channel and the controller page, and beside it the logging page or, while
// the controller page is in front, the profile panel (dialog 107).
class PageAssembly : public QObject {
    Q_OBJECT
public:
    // Opens the dial-back dialog for the logging page (parent, block, the record
    // the dialog names, read-only) and tells whether OK stored values. The
    // dialogs live in a library above the window, so the program sets it.
    using DialBackOpener = std::function<bool(QWidget*, LinkBlock&, int, bool)>;

    PageAssembly(MainWindowControls& controls, const WindowContext& run, QWidget& window);

    void setDialBackOpener(DialBackOpener opener) { dialBackOpener_ = std::move(opener); }

    // Removes every page and builds them again from the shown records.
    void rebuild(const PageLayout& layout);

    // The page in front as Send Command names it: a channel, or ControllerPage.
    int frontChannel() const;
    int currentIndex() const;
    // The channel of the first channel page, as the last rebuild was given it.
    int firstChannel() const { return firstChannel_; }
    bool controllerPageFirst() const;

signals:
    // A page asked for Send Command (Enter on a page's send control).
    void sendCommandRequested();

private:
    void ensureSideDialogs();
    void addChannelPages(int count, int firstChannel);
    void addControllerPage(int record);
    void fitToPages();
    void showSideDialogFor(int pageIndex);
    void openDialBackFromLoggingPage();

    MainWindowControls& controls_;
    const WindowContext& run_;
    QWidget& window_;
    LoggingPage* loggingPage_ = nullptr;   // dialog 138
    ProfilePanel* profileList_ = nullptr;  // dialog 107
    DialBackOpener dialBackOpener_;
    bool offline_ = false;
    int firstChannel_ = 0;
};
