/*
 * Carries each call of the link thread over to the window's thread. State codes, progress and the
 * end request are queued and return at once; questions and messages use a blocking queued call, so
 * the link thread waits for the user. The asking calls first check onWindowThread and call the
 * slot directly there, because a blocking queued call into the object's own thread would deadlock.
 * The progress window is made on its first open and held in a QPointer, which reads as null once
 * the window is deleted.
 */
#include "qt_link_host.h"

#include "progress_window.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QMessageBox>
#include <QPushButton>
#include <QThread>

QtLinkHost::QtLinkHost(QWidget& owner) : QObject(&owner), owner_(owner) {}

QtLinkHost::~QtLinkHost() = default;

bool QtLinkHost::onWindowThread() const { return QThread::currentThread() == thread(); }

void QtLinkHost::postState(int code) {
    // Even when posted from the window thread, the lambda runs later from the event loop, so
    // linkState is never emitted inside postState.
    QMetaObject::invokeMethod(this, [this, code] { emit linkState(code); }, Qt::QueuedConnection);
}

bool QtLinkHost::askYesNo(const std::string& text) {
    if (closing_) return false;
    const QString question = QString::fromStdString(text);
    if (onWindowThread()) return askOnWindowThread(question);
    // Stays false if the invocation fails, which reads as No.
    bool yes = false;
    QMetaObject::invokeMethod(this, "askOnWindowThread", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, yes),
                              Q_ARG(QString, question));
    return yes;
}

bool QtLinkHost::askOnWindowThread(const QString& text) {
    // Checked again on the window thread because beginClosing may have been called while the
    // request waited in the queue.
    if (closing_) return false;
    return QMessageBox::warning(&owner_, loadText(strings::MainCaption), text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

bool QtLinkHost::choosePendingView() {
    if (closing_) return false;
    if (onWindowThread()) return choosePendingViewOnWindowThread();
    bool pending = false;
    QMetaObject::invokeMethod(this, "choosePendingViewOnWindowThread", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, pending));
    return pending;
}

bool QtLinkHost::choosePendingViewOnWindowThread() {
    QMessageBox box(&owner_);
    box.setWindowTitle(loadText(strings::MainCaption));
    box.setIcon(QMessageBox::Question);
    box.setText(QStringLiteral("This logger has a pending setup: one written here that the SMS host has not yet "
                               "sent to the logger."));
    box.setInformativeText(QStringLiteral("Show the pending setup (it can then be deleted), or the logger's "
                                          "current setup (a new pending setup made from it replaces this one)?"));
    QPushButton* pending = box.addButton(loadText(strings::ViewPendingButton), QMessageBox::AcceptRole);
    box.addButton(loadText(strings::ViewCurrentButton), QMessageBox::RejectRole);
    box.exec();
    // Every way of closing other than the pending button, Escape included, counts as choosing the
    // current setup.
    return box.clickedButton() == pending;
}

// Blocks like the message boxes the link thread would show itself, so a fatal
// error is read before the program ends.
void QtLinkHost::showMessage(const std::string& text) {
    if (closing_) return;
    const QString message = QString::fromStdString(text);
    if (onWindowThread()) return showMessageOnWindowThread(message);
    QMetaObject::invokeMethod(this, "showMessageOnWindowThread", Qt::BlockingQueuedConnection,
                              Q_ARG(QString, message));
}

void QtLinkHost::showMessageOnWindowThread(const QString& text) {
    copyToStandardError(text);
    QMessageBox::information(&owner_, loadText(strings::MainCaption), text);
}

void QtLinkHost::endProgram() {
    // Queued, not blocking: the link thread goes on, and the window acts on endProgramRequested
    // later.
    QMetaObject::invokeMethod(this, "endProgramOnWindowThread", Qt::QueuedConnection);
}

void QtLinkHost::endProgramOnWindowThread() { emit endProgramRequested(); }

void QtLinkHost::open(int range, ProgressKind kind) {
    // Only whether the kind is Sending crosses to the window thread, as the bool the window's
    // label chooses its text by.
    QMetaObject::invokeMethod(this, "openProgress", Qt::QueuedConnection, Q_ARG(int, range),
                              Q_ARG(bool, kind == ProgressKind::Sending));
}

void QtLinkHost::setPosition(int position) {
    QMetaObject::invokeMethod(this, "setProgressPosition", Qt::QueuedConnection, Q_ARG(int, position));
}

void QtLinkHost::close() { QMetaObject::invokeMethod(this, "closeProgress", Qt::QueuedConnection); }

void QtLinkHost::openProgress(int range, bool sending) {
    if (!progressWindow_) {
        // Made once, with the owner as parent so it goes with it; the signal lets the window count
        // it among its own windows.
        progressWindow_ = new ProgressWindow(&owner_);
        emit progressWindowCreated(progressWindow_);
    }
    progressWindow_->setRange(range, sending);
    progressWindow_->show();
}

void QtLinkHost::setProgressPosition(int position) {
    // Updates that arrive before any open, or after the window was deleted, are dropped.
    if (progressWindow_) progressWindow_->setPos(position);
}

void QtLinkHost::closeProgress() {
    if (!progressWindow_) return;
    // Give the focus back to the main window rather than to no window at all,
    // which the pacing would take for the user having left the program.
    const bool hadFocus = progressWindow_->isActiveWindow();
    progressWindow_->hide();
    if (hadFocus) owner_.activateWindow();
}

ProgressWindow* QtLinkHost::progressWindow() const { return progressWindow_; }
