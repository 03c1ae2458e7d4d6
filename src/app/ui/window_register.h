#pragma once

#include "send_report.h"
#include "shown_setup.h"

#include <QObject>
#include <QString>
#include <string>

class QLabel;
class QWidget;
class Session;
class SetupFileActions;
struct WindowContext;
struct RegisterSetting;

// The window's side of the fleet register: every read and send the window
// shows goes to the run's RegisterKeeper (the path the headless front end
// takes as well), the shown logger's standing against its intended setup is
// shown, and "History..." and the register setting open their dialogs. A
// register fault is told once, and the work on the logger goes on.
class WindowRegister : public QObject {
    Q_OBJECT
public:
    WindowRegister(QWidget& window, const WindowContext& run, SetupFileActions& setupFiles, QLabel& status);

    // A run is shown: its versions go to the register of the stored setting.
    void attach(Session& session);
    // A read or load has been loaded for the pages.
    void keepShown(ShownLoad load);
    // A full read the user chose not to show over the edits it came over.
    void keepUnshownRead();
    // Send Command has queued its commands, before the send request is set.
    void noteSend();
    // A noted send that no read will follow (it broke, or the window closes):
    // kept with the commands the logger acknowledged.
    // A send that broke part-way, as the logger holds it by its acknowledgements.
    void keepBrokenSend(const PartialSend& broken);
    void keepSendWithoutReadBack();
    // A noted send that wrote nothing: nothing is kept for it.
    void dropSend();

    void onHistory();
    void onRegisterSetting();
    // The setting from now on, for this run and (without any password) the next.
    void useSetting(const RegisterSetting& setting);

    QString statusText() const;

private:
    void tell(const std::string& line);
    void showIntendedStatus();
    ShownLoad shownLoad() const;

    QWidget& window_;
    const WindowContext& run_;
    SetupFileActions& setupFiles_;
    QLabel& status_;
    // The warning the register gave about the logger last kept; empty when none.
    QString readWarning_;
};
