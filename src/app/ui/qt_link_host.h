#pragma once

#include "link_host.h"

#include <QObject>
#include <QPointer>
#include <atomic>

class ProgressWindow;
class QWidget;

// The window side of the link contract. A link thread calls it; every call is
// carried to the user-interface thread: posts are queued and never wait,
// questions block the link thread until the user has answered. Calls made on
// the user-interface thread itself are carried out directly. It knows the
// window only as the owner of its message boxes and progress window; the
// window listens to its signals.
class QtLinkHost : public QObject, public LinkHost, private ProgressDialog {
    Q_OBJECT
public:
    explicit QtLinkHost(QWidget& owner);
    ~QtLinkHost() override;

    void postState(int code) override;
    bool askYesNo(const std::string& text) override;
    bool choosePendingView() override;
    void showMessage(const std::string& text) override;
    ProgressDialog& progress() override { return *this; }
    void endProgram() override;

    // From now on questions are answered No without asking: the window is closing.
    void beginClosing() { closing_ = true; }

    ProgressWindow* progressWindow() const;

signals:
    // A state code of the link thread (WM_LINKSTATE), always delivered later
    // on the user-interface thread, never inside the post.
    void linkState(int code);
    // The progress window was made; it counts as a window of the program.
    void progressWindowCreated(ProgressWindow* window);
    // The link thread asked for the program to end at once.
    void endProgramRequested();

private slots:
    bool askOnWindowThread(const QString& text);
    bool choosePendingViewOnWindowThread();
    void showMessageOnWindowThread(const QString& text);
    void openProgress(int range, bool sending);
    void setProgressPosition(int position);
    void closeProgress();
    void endProgramOnWindowThread();

private:
    void open(int range, ProgressKind kind) override;
    void setPosition(int position) override;
    void close() override;

    bool onWindowThread() const;

    QWidget& owner_;
    QPointer<ProgressWindow> progressWindow_;
    std::atomic<bool> closing_{false};
};
