/*
 * Connects the window to the session's RegisterKeeper. useSetting chooses the register from a
 * setting and wires the keeper's fault and warning callbacks. keepShown, keepUnshownRead, noteSend
 * and the keep and drop send calls pass each read and send to the keeper with the current time.
 * showIntendedStatus refreshes the status label with the keeper's verdict, the last read warning
 * and the differences. onHistory reads the fleet register for the shown logger and can load a
 * chosen version the way Load Setup loads a file.
 */
#include "window_register.h"

#include "app_flags.h"
#include "history_dialog.h"
#include "link_block.h"
#include "register_address.h"
#include "register_keeper.h"
#include "register_setting_dialog.h"
#include "session.h"
#include "setup_file.h"
#include "setup_file_actions.h"
#include "string_ids.h"
#include "ui_text.h"
#include "window_context.h"

#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <ctime>

WindowRegister::WindowRegister(QWidget& window, const WindowContext& run, SetupFileActions& setupFiles, QLabel& status)
    : QObject(&window), window_(window), run_(run), setupFiles_(setupFiles), status_(status) {}

// useSetting works through run_.session, so it has no effect until the context holds the session.
void WindowRegister::attach(Session&) { useSetting(loadRegisterSetting()); }

void WindowRegister::useSetting(const RegisterSetting& setting) {
    if (!run_.session) return;
    RegisterKeeper& keeper = run_.session->keeper();
    // There are three outcomes: keeping switched off; a register chosen from the address; or an
    // address that chooseRegister rejects, which is told once while the run goes on with nothing
    // kept.
    if (!setting.keep) {
        keeper.keepNothing();
    } else if (const RegisterChoice choice = chooseRegister(setting.address.toStdString(), setting.acceptInlinePassword);
               choice.address) {
        // The keeper gets the session's command line as text and reports its own faults through
        // tell.
        keeper.keepIn(*choice.address, linkText(run_.session->commandLine()),
                      [this](const std::string& line) { tell(line); });
        // A warning about the logger read belongs beside its register status,
        // not in a box that stops the engineer at every read.
        keeper.onWarning([this](const std::string& line) { readWarning_ = QString::fromStdString(line); });
    } else {
        keeper.keepNothing();
        tell(choice.error + "; the work on the logger goes on without a register");
    }
    showIntendedStatus();
}

// After the handler that met the fault has finished: a read is shown whole first.
void WindowRegister::tell(const std::string& line) {
    const QString text = QString::fromStdString(line);
    // A zero-delay singleShot opens the box from the event loop after the current handler returns;
    // this is its context, so the call is skipped if the object is gone.
    QTimer::singleShot(0, this, [this, text] { QMessageBox::warning(&window_, loadText(strings::MainCaption), text); });
}

ShownLoad WindowRegister::shownLoad() const { return run_.offline() ? ShownLoad::OfflineLoad : ShownLoad::FullRead; }

void WindowRegister::keepShown(ShownLoad load) {
    // A file that could not be read shows no logger's setup.
    if (!run_.session || !run_.setupFilled() || !run_.session->loadFailure().empty()) return;
    // The previous logger's warning is cleared so it does not stay beside a new logger's status.
    readWarning_.clear();
    run_.session->keeper().keepShown(*run_.link, load, std::time(nullptr));
    showIntendedStatus();
}

void WindowRegister::keepUnshownRead() {
    if (run_.session) run_.session->keeper().keepUnshownRead(*run_.link, std::time(nullptr));
}

void WindowRegister::noteSend() {
    // Deleting the pending setup sends nothing to the logger.
    if (!run_.session || (run_.flags.smsMode && run_.flags.pendingView)) return;
    // The keeper reads the link's records under the data lock.
    auto lock = run_.link->lockData();
    run_.session->keeper().noteSend(*run_.link, shownLoad());
}

void WindowRegister::keepSendWithoutReadBack() {
    if (!run_.session || !run_.link) return;
    run_.session->keeper().keepSend(*run_.link, shownLoad(), false, std::time(nullptr));
}

void WindowRegister::keepBrokenSend(const PartialSend& broken) {
    if (run_.session && run_.link) run_.session->keeper().keepBrokenSend(*run_.link, broken, std::time(nullptr));
}

void WindowRegister::dropSend() {
    if (run_.session) run_.session->keeper().dropSend();
}

void WindowRegister::showIntendedStatus() {
    if (!run_.session) return;
    const IntendedStatus status = run_.session->keeper().intendedStatus();
    QString text = QString::fromStdString(intendedStatusText(status));
    // For a status S and a warning W the label reads "S; W"; the tooltip lists W, then each
    // difference on its own line, without the final newline.
    if (!readWarning_.isEmpty()) text += QStringLiteral("; ") + readWarning_;
    status_.setText(text);
    QString tip = readWarning_.isEmpty() ? QString() : readWarning_ + QLatin1Char('\n');
    for (const auto& line : status.differences) tip += QString::fromStdString(line) + QLatin1Char('\n');
    status_.setToolTip(tip.trimmed());
}

QString WindowRegister::statusText() const { return status_.text(); }

void WindowRegister::onHistory() {
    // Expects an attached session.
    RegisterKeeper& keeper = run_.session->keeper();
    FleetRegister* fleet = keeper.fleetRegister();
    if (!fleet) {
        QMessageBox::information(&window_, loadText(strings::MainCaption), loadText(strings::NoRegisterInUse));
        return;
    }
    HistoryDialog::Contents contents;
    contents.identity = keeper.heldIdentity();
    if (contents.identity.empty()) {
        // Read while no register was kept: the identity as the logger showed it.
        auto lock = run_.link->lockData();
        contents.identity = run_.link->records[0].loggerIdText();
    }
    // A RegisterError from the history or intended lookup is shown and ends the command before the
    // dialog opens.
    try {
        contents.versions = loggerHistory(*fleet, contents.identity);
        if (const auto intended = fleet->intended(contents.identity)) contents.intendedText = intended->setupText;
    } catch (const RegisterError& e) {
        QMessageBox::warning(&window_, loadText(strings::MainCaption), QString::fromStdString(e.message));
        return;
    }
    {
        // The lock covers only the reading of the shown setup, not the dialog's modal loop.
        auto lock = run_.link->lockData();
        contents.shownText = versionOfShownSetup(*run_.link, shownLoad()).setupText;
    }
    contents.intendedStatus = intendedStatusText(keeper.intendedStatus());
    // Loading a version is offered only outside the pending view.
    contents.loadAllowed = !run_.flags.pendingView;
    HistoryDialog history(std::move(contents), &window_);
    if (history.exec() != QDialog::Accepted) return;
    // Loaded as Load Setup loads a file: the values become edits, the user is
    // offered the review, and only Send Command sends them.
    const SetupFileRead read = parseSetupFile(history.chosenText());
    // A chosen text that does not parse is reported and nothing is loaded.
    if (!read.file) {
        QMessageBox::warning(&window_, loadText(strings::MainCaption), QString::fromStdString(read.error));
        return;
    }
    setupFiles_.loadSetup(*read.file);
}

void WindowRegister::onRegisterSetting() {
    RegisterSettingDialog dialog(loadRegisterSetting(), &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The setting is saved before it is used, so the next run starts from it even if the register
    // chosen here fails.
    saveRegisterSetting(dialog.setting());
    useSetting(dialog.setting());
}
