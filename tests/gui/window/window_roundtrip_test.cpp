// The round trip through the real window against the simulated logger, with
// real key and mouse events: Send Command with nothing changed sends no setup
// command and leaves the logger's store byte for byte; every value the pages
// and their dialogs change reads back as entered after the send, and nothing
// stored outside that value's own places changes. Values whose places do not
// meet go out in one send.
#include "activity_filter.h"
#include "alarm_dialog.h"
#include "app_flags.h"
#include "control_page.h"
#include "debug_window.h"
#include "dial_back_dialog.h"
#include "dial_back_opener.h"
#include "display_options_dialog.h"
#include "editable_list.h"
#include "dialog_answerer.h"
#include "message_box_answerer.h"
#include "window_run.h"
#include "logger_config_dlg.h"
#include "profile_panel.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "sim_process.h"
#include "stored_setup.h"
#include "string_ids.h"
#include "string_table.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>
#include <functional>
#include <memory>
#include <set>

using stored_setup::AllSlots;
using stored_setup::ControllerSlot;
using stored_setup::Place;

namespace {

// Commands that only read the logger or choose its channel.
bool readsOrSelects(const std::string& command) {
    return command == "I" || command.rfind("C0410", 0) == 0 || command.rfind("C041A02", 0) == 0;
}

QString text(int id) { return QString::fromStdString(strings::loadString(id)); }

// Empty when the dialog came and, with every box it asked, is closed and the
// window has the keyboard back; else what went wrong. The answerers close what
// they leave open, so a failing test does not hang.
template <typename T>
QString dialogDone(const DialogAnswerer<T>& dialog, const QString& name, QWidget* window) {
    if (!dialog.waitClosed())
        return dialog.answered() ? QStringLiteral("still open after the ") + name : QStringLiteral("did not come: ") + name;
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000))
        return QStringLiteral("the window did not get the keyboard back");
    return QString();
}

// Opens a dialog of type T with a click on `opener`, lets `edit` work in it and
// ends it with the button `end` gives, or with Esc when that is null. `edit`
// gives the warnings it expects the ending to ask; each is answered Yes.
template <typename T>
QString throughDialog(QAbstractButton* opener, const QString& name, std::function<std::vector<int>(T*)> edit,
                      std::function<QAbstractButton*(T*)> end) {
    if (!opener || !opener->isVisible()) return QStringLiteral("no button for the ") + name;
    MessageBoxAnswerer warnings;
    QStringList expected;
    const DialogAnswerer<T> dialog([&](T& shown) {
        for (int id : edit(&shown)) {
            expected << text(id);
            warnings.add({QMessageBox::Yes});
        }
        if (QAbstractButton* button = end(&shown))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(&shown, Qt::Key_Escape);
    });
    const QPointer<QWidget> window(opener->window());
    QTest::mouseClick(opener, Qt::LeftButton);
    const QString unmet = dialogDone(dialog, name, window);
    if (!unmet.isEmpty()) return unmet;
    if (warnings.asked() != expected)
        return QStringLiteral("asked [") + warnings.asked().join(QStringLiteral("] [")) + QStringLiteral("], not [") +
               expected.join(QStringLiteral("] [")) + QLatin1Char(']');
    return QString();
}

template <typename T>
QAbstractButton* okButton(T* dialog) {
    return dialog->template findChild<QPushButton*>(QStringLiteral("ok"));
}

// Types `text` over the whole of an edit and ends the entry with `end`: Enter
// in the main window, Tab in a dialog (where Enter presses its default button).
void typeInto(QLineEdit* edit, const QString& typed, Qt::Key end = Qt::Key_Return) {
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, end);
}

// Clicks a check box on its box (a wide one takes no click beyond its text).
bool tick(QAbstractButton* box) {
    const bool before = box->isChecked();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    return box->isChecked() != before;
}

// Opens the list with the mouse and picks entry `index` with the keys.
QString choose(QComboBox* combo, int index) {
    if (!combo || !combo->isVisible() || !combo->isEnabled()) return QStringLiteral("no list to choose from");
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000)) return QStringLiteral("the list did not open");
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    if (!QTest::qWaitFor([view] { return !view->isVisible(); }, 2000)) return QStringLiteral("the list stayed open");
    // The offscreen platform activates every window it shows, a list's popup
    // too, and leaves the activation there when the popup closes; a desktop
    // never gives it to the popup.
    combo->window()->activateWindow();
    if (!QTest::qWaitFor([combo] { return QApplication::activeWindow() == combo->window(); }, 2000))
        return QStringLiteral("the window did not get the keyboard back");
    return combo->currentIndex() == index ? QString() : QStringLiteral("the list did not take the entry");
}

struct RoundTripRun : WindowRun {
    RoundTripRun(AppFlags& flags, const QString& sample) : WindowRun(flags, sample.toStdString(), {SimProcess::FastLineBaud, 0}) {
        window.setDialBackOpener(openDialBack);
    }

    // The window holds the keyboard after a read without the test giving it
    // back: the progress window a read opens and closes must not keep it.
    bool keyboardBack() {
        const bool back = QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }, 5000);
        if (!back)
            qWarning("the active window is %s",
                     QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        return back;
    }
    QWidget* page(int index) const { return sheet()->widget(index); }
    QWidget* loggingPage() const { return window.findChild<QWidget*>(QStringLiteral("loggingPage")); }
    template <typename T>
    T* on(QWidget* parent, const QString& name) const {
        return parent ? parent->findChild<T*>(name) : nullptr;
    }
    // Brings a page to the front by its tab, as a user does.
    QWidget* front(int index) {
        QTabBar* tabs = sheet()->tabBar();
        if (index >= tabs->count()) return nullptr;
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        return sheet()->currentIndex() == index ? page(index) : nullptr;
    }
    int controllerTab() const {
        for (int i = 0; i < sheet()->count(); ++i)
            if (sheet()->isControllerPage(i)) return i;
        return -1;
    }

    // Presses Send Command and waits for the read that follows it to build new
    // pages; `sent` gets the commands that reached the logger meanwhile.
    bool sendAndReadAgain(std::vector<std::string>& sent) {
        const std::size_t before = sim.commands().size();
        const QPointer<QWidget> shownPage(page(0));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("sendCommandButton")), Qt::LeftButton);
        if (!QTest::qWaitFor([&shownPage] { return shownPage.isNull(); }, 30000)) return false;
        const auto all = sim.commands();
        sent.assign(all.begin() + std::ptrdiff_t(before), all.end());
        return true;
    }
};

// One value changed with real events: what is done, what the re-read must show
// (empty when it does), and the places of the store it may change.
struct Change {
    QString what;
    // Empty when the change was made; else what went wrong.
    std::function<QString(RoundTripRun&)> make;
    std::function<QString(RoundTripRun&)> readBack;
    std::vector<Place> places;
    // Other stored entries it may change (a memory row of the logger's).
    std::set<std::string> movable = {};
};

// ---- the logging page ----

// A value the page shows after the entry, kept to compare with the re-read.
struct Entered {
    QString text;
};

Change startTime() {
    auto entered = std::make_shared<Entered>();
    return {QStringLiteral("start time"),
            [entered](RoundTripRun& r) {
                auto* edit = r.on<QLineEdit>(r.loggingPage(), QStringLiteral("startTime"));
                if (!edit || !edit->isEnabled()) return QStringLiteral("no start time edit");
                typeInto(edit, QStringLiteral("0730"));
                entered->text = edit->text();
                return entered->text == QStringLiteral("07:30") ? QString() : QStringLiteral("shows ") + edit->text();
            },
            [](RoundTripRun& r) {
                const QString shown = r.on<QLineEdit>(r.loggingPage(), QStringLiteral("startTime"))->text();
                return shown == QStringLiteral("07:30") ? QString() : QStringLiteral("reads ") + shown;
            },
            {{AllSlots, 12, 2, 6}}};
}

// The combo's entry after the choice, compared with the re-read by its caption.
Change comboChange(const QString& what, const QString& name, std::function<int(RoundTripRun&, QComboBox*)> entry,
                   std::vector<Place> places) {
    auto entered = std::make_shared<Entered>();
    return {what,
            [=](RoundTripRun& r) {
                auto* combo = r.on<QComboBox>(r.loggingPage(), name);
                if (combo && combo->count() < 2) return QStringLiteral("the list offers one entry");
                const QString problem = choose(combo, combo ? entry(r, combo) : 0);
                if (combo) entered->text = combo->currentText();
                return problem;
            },
            [=](RoundTripRun& r) {
                const QString shown = r.on<QComboBox>(r.loggingPage(), name)->currentText();
                return shown == entered->text ? QString() : QStringLiteral("reads ") + shown + " for " + entered->text;
            },
            std::move(places)};
}

// The logging interval one entry shorter: the sampling interval, never above
// it in the list, stays.
Change loggingInterval() {
    return comboChange(QStringLiteral("logging interval"), QStringLiteral("loggingInterval"),
                       [](RoundTripRun&, QComboBox* c) { return c->currentIndex() - 1; }, {{AllSlots, 2, 6, 6}});
}

// Another sampling interval at or below the logging interval in the list.
Change samplingInterval() {
    return comboChange(QStringLiteral("sampling interval"), QStringLiteral("samplingInterval"),
                       [](RoundTripRun& r, QComboBox* c) {
                           const int logging = r.on<QComboBox>(r.loggingPage(), QStringLiteral("loggingInterval"))
                                                   ->currentIndex();
                           return c->currentIndex() + 1 < c->count() ? c->currentIndex() + 1
                                                                     : std::max(logging, c->currentIndex() - 1);
                       },
                       {{AllSlots, 1, 7, 7}});
}

Change prePower() {
    auto entered = std::make_shared<Entered>();
    return {QStringLiteral("pre-power time"),
            [entered](RoundTripRun& r) {
                auto* edit = r.on<QLineEdit>(r.loggingPage(), QStringLiteral("prePower"));
                if (!edit || !edit->isVisible()) return QStringLiteral("no pre-power edit");
                typeInto(edit, edit->text() == QStringLiteral("20") ? QStringLiteral("30") : QStringLiteral("20"));
                entered->text = edit->text();
                return QString();
            },
            [entered](RoundTripRun& r) {
                const QString shown = r.on<QLineEdit>(r.loggingPage(), QStringLiteral("prePower"))->text();
                return shown == entered->text ? QString() : QStringLiteral("reads ") + shown + " for " + entered->text;
            },
            // The logger's memory switch of the transducer pre-power follows the time.
            {{AllSlots, 12, 13, 13}},
            {"memory 0650"}};
}

// The other memory action; both intervals go back to the first entry.
Change memoryAction() {
    return comboChange(QStringLiteral("memory action"), QStringLiteral("memAction"),
                       [](RoundTripRun&, QComboBox* c) { return 1 - c->currentIndex(); },
                       {{AllSlots, 2, 6, 6}, {AllSlots, 1, 7, 7}});
}

// Start now: logging starts at the logger's own time as the window shows it
// (70 s later on a start-stop logger), so within two minutes of the clock
// the re-read shows, on its date.
Change startNow() {
    return {QStringLiteral("start now"),
            [](RoundTripRun& r) {
                auto* button = r.on<QPushButton>(r.loggingPage(), QStringLiteral("startNow"));
                if (!button || !button->isEnabled()) return QStringLiteral("no start now button");
                QTest::mouseClick(button, Qt::LeftButton);
                return button->isChecked() ? QString() : QStringLiteral("not ticked");
            },
            [](RoundTripRun& r) {
                const QTime clock = QTime::fromString(r.on<QLineEdit>(&r.window, QStringLiteral("loggerTime"))->text(),
                                                      QStringLiteral("HH:mm:ss"));
                const QString date = r.on<QLineEdit>(&r.window, QStringLiteral("loggerDate"))->text();
                const QString start = r.on<QLineEdit>(r.loggingPage(), QStringLiteral("startTime"))->text();
                const QString startDate =
                    r.on<QDateEdit>(r.loggingPage(), QStringLiteral("startDate"))->date().toString(QStringLiteral("dd/MM/yyyy"));
                const int apart = std::abs(QTime::fromString(start, QStringLiteral("HH:mm")).secsTo(clock));
                return apart <= 120 && startDate == date
                           ? QString()
                           : QStringLiteral("start %1 %2, logger clock %3 %4").arg(start, startDate, clock.toString(), date);
            },
            {{AllSlots, 12, 2, 6}}};
}

// ---- the dial-back dialog ----

template <typename T>
T* control(QWidget* dialog, int id) {
    return dialog->findChild<T*>(QString::number(id));
}

// The warnings OK asks in the dialog as it stands: no call-in day (501), a
// host number shorter than four characters (502), no message left with the
// interval trigger (503).
std::vector<int> warningsAtOk(DialBackDialog* d) {
    std::vector<int> warnings;
    bool anyDay = false;
    for (int day = 0; day < 7; ++day) anyDay = anyDay || control<QCheckBox>(d, DialBackDialog::FirstDayId + day)->isChecked();
    if (!anyDay) warnings.push_back(strings::NoCallInDaysWarning);
    if (control<QLineEdit>(d, DialBackDialog::HostNumberId)->text().size() < 4)
        warnings.push_back(strings::NoCallInNumberWarning);
    auto* messages = control<QLineEdit>(d, DialBackDialog::MessagesLeftId);
    if (messages->isVisible() && messages->text().toInt() == 0) warnings.push_back(strings::NoMessagesWarning);
    return warnings;
}

// Opens the dial-back dialog from the logging page, lets `edit` change it and
// presses OK, answering Yes to the warnings that come. The warnings answered.
QString throughDialBack(RoundTripRun& r, std::function<void(DialBackDialog*)> edit, std::vector<int>* answered = nullptr) {
    return throughDialog<DialBackDialog>(
        r.on<QPushButton>(r.loggingPage(), QStringLiteral("callBack")), QStringLiteral("dial-back dialog"),
        [&](DialBackDialog* dialog) {
            edit(dialog);
            const std::vector<int> warnings = warningsAtOk(dialog);
            if (answered) *answered = warnings;
            return warnings;
        },
        [](DialBackDialog* dialog) -> QAbstractButton* {
            return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        });
}

QString summaryLine(RoundTripRun& r, const char* name) { return r.on<QLabel>(r.loggingPage(), name)->text(); }

// All three share the call-in commands, so each goes out alone. A host number
// of three digits is taken after WARNING 502.
Change hostNumber() {
    return {QStringLiteral("host number"),
            [](RoundTripRun& r) {
                std::vector<int> answered;
                const QString problem = throughDialBack(r, [](DialBackDialog* d) {
                    typeInto(control<QLineEdit>(d, DialBackDialog::HostNumberId), QStringLiteral("012"), Qt::Key_Tab);
                }, &answered);
                if (!problem.isEmpty()) return problem;
                return std::count(answered.begin(), answered.end(), int(strings::NoCallInNumberWarning)) == 1
                           ? QString()
                           : QStringLiteral("no WARNING 502 for a three-digit number");
            },
            [](RoundTripRun& r) {
                const QString host = summaryLine(r, "hostNumber");
                return host.endsWith(QStringLiteral(" 012")) ? QString() : QStringLiteral("host line ") + host;
            },
            {{AllSlots, 8, 2, 13}, {AllSlots, 9, 2, 13}}};
}

// "ALL" sets every day, or clears them all when all were set (then OK asks
// WARNING 501).
Change callInDays() {
    auto allSet = std::make_shared<bool>(false);
    return {QStringLiteral("call-in days"),
            [allSet](RoundTripRun& r) {
                return throughDialBack(r, [allSet](DialBackDialog* d) {
                    QTest::mouseClick(control<QPushButton>(d, DialBackDialog::AllDaysId), Qt::LeftButton);
                    *allSet = control<QCheckBox>(d, DialBackDialog::FirstDayId)->isChecked();
                });
            },
            [allSet](RoundTripRun& r) {
                const QString days = summaryLine(r, "callInDays");
                for (int day = 0; day < 7; ++day)
                    if (days.contains(text(strings::SummaryDayFirst + day)) != *allSet)
                        return QStringLiteral("days line \"") + days + QStringLiteral("\"");
                return QString();
            },
            {{AllSlots, 8, 2, 13}, {AllSlots, 9, 2, 13}}};
}

// The call time the trigger shows: the first time of a timed call, else the
// interval between calls.
Change callTime() {
    auto entered = std::make_shared<Entered>();
    return {QStringLiteral("call time"),
            [entered](RoundTripRun& r) {
                QString problem;
                const QString opened = throughDialBack(r, [&problem, entered](DialBackDialog* d) {
                    auto* first = control<QLineEdit>(d, DialBackDialog::FirstTimeId);
                    if (first->isVisible()) {
                        typeInto(first, QStringLiteral("0945"), Qt::Key_Tab);
                        entered->text = QStringLiteral("09:45");
                        return;
                    }
                    auto* interval = control<QComboBox>(d, DialBackDialog::IntervalId);
                    problem = choose(interval, (interval->currentIndex() + 1) % interval->count());
                    entered->text = interval->currentText();
                });
                return opened.isEmpty() ? problem : opened;
            },
            [entered](RoundTripRun& r) {
                const QString times = summaryLine(r, "callInTimes");
                return times.contains(entered->text.section(QLatin1Char(' '), 0, 0))
                           ? QString()
                           : QStringLiteral("times line ") + times + " for " + entered->text;
            },
            {{AllSlots, 8, 2, 13}, {AllSlots, 9, 2, 13}}};
}

// Another entry of one of the dial-back dialog's lists; the summary line
// `line` then shows `shown` of the entry chosen.
Change dialBackList(const QString& what, int id, const char* line, std::function<QString(int)> shown) {
    auto chosen = std::make_shared<int>(0);
    return {what,
            [=](RoundTripRun& r) {
                QString problem;
                const QString opened = throughDialBack(r, [&problem, id, chosen](DialBackDialog* d) {
                    auto* list = control<QComboBox>(d, id);
                    *chosen = (list->currentIndex() + 1) % list->count();
                    problem = choose(list, *chosen);
                });
                return opened.isEmpty() ? problem : opened;
            },
            [=](RoundTripRun& r) {
                const QString summary = summaryLine(r, line);
                return summary.contains(shown(*chosen)) ? QString()
                                                        : QStringLiteral("summary ") + summary + " for " + shown(*chosen);
            },
            {{AllSlots, 8, 2, 13}, {AllSlots, 9, 2, 13}}};
}

Change callType() {
    return dialBackList(QStringLiteral("call type"), DialBackDialog::CallTypeId, "callType", [](int type) {
        return text(type == 1 ? strings::SummarySms : strings::SummaryData);
    });
}

// Offered with a timed call.
Change randomHours() {
    return dialBackList(QStringLiteral("random hours"), DialBackDialog::RandomHoursId, "callInTimes",
                        [](int hours) { return QStringLiteral("over %1 hrs").arg(hours); });
}

// The call trigger: every so often, at a time, or at two times a day.
Change trigger() {
    return dialBackList(QStringLiteral("call trigger"), DialBackDialog::TriggerId, "callInTimes", [](int trigger) {
        const int id = trigger == 0 ? strings::CallInEveryText
                       : trigger == 1 ? strings::CallInTimeText
                                      : strings::CallInTwoTimesText;
        return text(id).section(QStringLiteral("%"), 0, 0);
    });
}

// "Call In" switched over; the call type line shows ON or OFF.
Change callIn() {
    auto on = std::make_shared<bool>(false);
    return {QStringLiteral("call in"),
            [on](RoundTripRun& r) {
                bool ticked = false;
                const QString problem = throughDialBack(r, [on, &ticked](DialBackDialog* d) {
                    auto* box = control<QCheckBox>(d, DialBackDialog::CallInId);
                    ticked = tick(box);
                    *on = box->isChecked();
                });
                return !problem.isEmpty() ? problem : ticked ? QString() : QStringLiteral("the box took no click");
            },
            [on](RoundTripRun& r) {
                const QString line = summaryLine(r, "callType");
                const QString shown = QStringLiteral("(") + text(*on ? strings::SummaryOn : strings::SummaryOff) + ")";
                return line.endsWith(shown) ? QString() : QStringLiteral("call type line ") + line;
            },
            {{AllSlots, 8, 2, 13}, {AllSlots, 9, 2, 13}}};
}

// ---- the channel page ----

// A page's combo set to another entry: `pick` chooses it from the entries.
Change pageCombo(int pageIndex, const QString& what, const QString& name, std::vector<Place> places) {
    auto entered = std::make_shared<Entered>();
    return {what,
            [=](RoundTripRun& r) {
                auto* combo = r.on<QComboBox>(r.front(pageIndex), name);
                if (!combo) return QStringLiteral("no list");
                // The first two entries are "None" or another type and a type:
                // switch between the second and the third.
                const QString problem = choose(combo, combo->currentIndex() == 1 ? 2 : 1);
                entered->text = combo->currentText();
                return problem;
            },
            [=](RoundTripRun& r) {
                const QString shown = r.on<QComboBox>(r.front(pageIndex), name)->currentText();
                return shown == entered->text ? QString() : QStringLiteral("reads ") + shown + " for " + entered->text;
            },
            std::move(places)};
}

// A number typed into a page's edit and stored as Enter commits it; the
// re-read shows `reread`, or what the edit showed after the entry.
Change pageNumber(int pageIndex, const QString& what, const QString& name, const QString& typed,
                  std::vector<Place> places, const QString& reread = QString()) {
    auto entered = std::make_shared<Entered>();
    return {what,
            [=](RoundTripRun& r) {
                auto* edit = r.on<QLineEdit>(r.front(pageIndex), name);
                if (!edit || !edit->isVisible() || !edit->isEnabled()) return QStringLiteral("no edit");
                typeInto(edit, typed);
                entered->text = reread.isEmpty() ? edit->text() : reread;
                return QString();
            },
            [=](RoundTripRun& r) {
                const QString shown = r.on<QLineEdit>(r.front(pageIndex), name)->text();
                return shown == entered->text ? QString() : QStringLiteral("reads ") + shown + " for " + entered->text;
            },
            std::move(places)};
}

// The "Time" option of the channel's display, switched over in the "Display
// Options" dialog; the re-read shows it in the dialog opened again.
Change displayTime() {
    auto ticked = std::make_shared<bool>(false);
    auto throughDisplay = [](RoundTripRun& r, std::function<void(DisplayOptionsDialog*)> edit, bool ok) {
        return throughDialog<DisplayOptionsDialog>(
            r.on<QPushButton>(r.front(0), QStringLiteral("display")), QStringLiteral("display options"),
            [edit](DisplayOptionsDialog* d) {
                edit(d);
                return std::vector<int>{};
            },
            [ok](DisplayOptionsDialog* d) { return ok ? okButton(d) : nullptr; });
    };
    return {QStringLiteral("display time option"),
            [=](RoundTripRun& r) {
                bool toggled = false;
                const QString problem = throughDisplay(r, [ticked, &toggled](DisplayOptionsDialog* d) {
                    auto* time = d->findChild<QCheckBox*>(QStringLiteral("time"));
                    toggled = tick(time);
                    *ticked = time->isChecked();
                }, true);
                return !problem.isEmpty() ? problem : toggled ? QString() : QStringLiteral("the box took no click");
            },
            [=](RoundTripRun& r) {
                bool now = !*ticked;
                const QString problem = throughDisplay(r, [&now](DisplayOptionsDialog* d) {
                    now = d->findChild<QCheckBox*>(QStringLiteral("time"))->isChecked();
                }, false);
                return !problem.isEmpty() ? problem : now == *ticked ? QString() : QStringLiteral("not as set");
            },
            {{0, 2, 7, 7}}};
}

// ---- the alarm dialog ----

struct AlarmShown {
    QString high, low, duration, alarmNumber;
    bool on = false, profiling = false;
    double resolution = 0;
};

AlarmShown alarmShown(AlarmDialog* d) {
    return {d->findChild<QLineEdit*>(QStringLiteral("high"))->text(),
            d->findChild<QLineEdit*>(QStringLiteral("low"))->text(),
            d->findChild<QLineEdit*>(QStringLiteral("duration"))->text(),
            d->findChild<QLineEdit*>(QStringLiteral("alarmNumber"))->text(),
            d->findChild<QCheckBox*>(QStringLiteral("alarmOn"))->isChecked(),
            d->findChild<QCheckBox*>(QStringLiteral("profiling"))->isChecked(),
            d->resolution()};
}

// A limit is kept as a count of the input: it reads back within one count of
// the value typed.
bool sameAlarm(const AlarmShown& now, const AlarmShown& entered, bool withNumber) {
    auto near = [&](const QString& a, const QString& b) {
        return std::abs(a.toDouble() - b.toDouble()) <= entered.resolution * 1.0001;
    };
    return near(now.high, entered.high) && near(now.low, entered.low) && now.duration == entered.duration &&
           now.on == entered.on && now.profiling == entered.profiling &&
           (!withNumber || now.alarmNumber == entered.alarmNumber);
}

// The alarm number is the logger's, not the input's: another change of the
// same send may set it.
QString describe(const AlarmShown& a, bool withNumber) {
    return QStringLiteral("high %1 low %2 duration %3 on %4 profiling %5")
               .arg(a.high, a.low, a.duration)
               .arg(a.on)
               .arg(a.profiling) +
           (withNumber ? QStringLiteral(" number ") + a.alarmNumber : QString());
}

// Opens the alarm dialog of one input of a page's channel, lets `edit` work in
// it, and ends it with OK (answering the warnings listed) or, with `cancel`,
// with Esc. What the dialog showed as it closed.
QString throughAlarm(RoundTripRun& r, int pageIndex, const char* button, std::function<void(AlarmDialog*)> edit,
                     AlarmShown& shown, bool cancel = false, std::vector<int>* answered = nullptr) {
    return throughDialog<AlarmDialog>(
        r.on<QPushButton>(r.front(pageIndex), QLatin1String(button)), QStringLiteral("alarm dialog"),
        [&](AlarmDialog* dialog) {
            edit(dialog);
            shown = alarmShown(dialog);
            // OK asks WARNING 401 of an armed alarm without an alarm number.
            std::vector<int> warnings;
            if (!cancel && shown.on && shown.alarmNumber.isEmpty()) warnings.push_back(strings::NoAlarmNumberWarning);
            if (answered) *answered = warnings;
            return warnings;
        },
        [cancel](AlarmDialog* dialog) { return cancel ? nullptr : okButton(dialog); });
}

// Reopens the dialog after the re-read and compares what it shows.
std::function<QString(RoundTripRun&)> alarmReadsBack(int pageIndex, const char* button,
                                                  std::shared_ptr<AlarmShown> entered, bool withNumber) {
    return [=](RoundTripRun& r) {
        AlarmShown now;
        const QString problem = throughAlarm(r, pageIndex, button, [](AlarmDialog*) {}, now, true);
        if (!problem.isEmpty()) return problem;
        return sameAlarm(now, *entered, withNumber)
                   ? QString()
                   : QStringLiteral("reads ") + describe(now, withNumber) + " for " + describe(*entered, withNumber);
    };
}

std::vector<Place> alarmPlaces(int channel) { return {{channel, 5, 4, 13}, {channel, 6, 2, 4}}; }

void typeLimit(AlarmDialog* d, const char* name, const QString& value) {
    typeInto(d->findChild<QLineEdit*>(QLatin1String(name)), value, Qt::Key_Tab);
}

// Arms an alarm and types its limits and duration. With no alarm number the
// dialog asks WARNING 401, answered Yes; `warns` says it must.
Change armedWithLimits(int pageIndex, const char* button, bool warns) {
    auto entered = std::make_shared<AlarmShown>();
    return {QStringLiteral("alarm armed with limits and duration on page %1").arg(pageIndex),
            [=](RoundTripRun& r) {
                std::vector<int> answered;
                const QString problem = throughAlarm(r, pageIndex, button, [](AlarmDialog* d) {
                    auto* on = d->findChild<QCheckBox*>(QStringLiteral("alarmOn"));
                    if (!on->isChecked()) tick(on);
                    typeLimit(d, "high", QStringLiteral("3"));
                    typeLimit(d, "low", QStringLiteral("1"));
                    typeInto(d->findChild<QLineEdit*>(QStringLiteral("duration")), QStringLiteral("000500"), Qt::Key_Tab);
                }, *entered, false, &answered);
                if (!problem.isEmpty()) return problem;
                if (!entered->on) return QStringLiteral("not armed");
                if (!warns) return QString();
                return answered == std::vector<int>{strings::NoAlarmNumberWarning} ? QString()
                                                                                    : QStringLiteral("no WARNING 401");
            },
            alarmReadsBack(pageIndex, button, entered, false), alarmPlaces(pageIndex)};
}

// Profiling switched on with the mode buttons, and the logger-wide alarm
// number typed in the same dialog.
Change profilingAndNumber(int pageIndex, const char* button) {
    auto entered = std::make_shared<AlarmShown>();
    std::vector<Place> places = alarmPlaces(pageIndex);
    places.push_back({AllSlots, 6, 5, 13});
    places.push_back({AllSlots, 7, 2, 10});
    return {QStringLiteral("profiling and alarm number on page %1").arg(pageIndex),
            [=](RoundTripRun& r) {
                const QString problem = throughAlarm(r, pageIndex, button, [](AlarmDialog* d) {
                    auto* on = d->findChild<QCheckBox*>(QStringLiteral("alarmOn"));
                    if (!on->isChecked()) tick(on);
                    auto* profiling = d->findChild<QCheckBox*>(QStringLiteral("profiling"));
                    if (profiling->isVisible() && !profiling->isChecked()) tick(profiling);
                    typeInto(d->findChild<QLineEdit*>(QStringLiteral("alarmNumber")), QStringLiteral("0123456789"),
                             Qt::Key_Tab);
                }, *entered);
                if (!problem.isEmpty()) return problem;
                return entered->on && entered->profiling ? QString() : QStringLiteral("not armed with profiling");
            },
            alarmReadsBack(pageIndex, button, entered, true), places};
}

// ---- the controller page and its profile panel ----

QWidget* controllerFront(RoundTripRun& r) { return r.front(r.controllerTab()); }

Change flowAveraging() {
    return {QStringLiteral("controller flow averaging"),
            [](RoundTripRun& r) {
                auto* edit = r.on<QLineEdit>(controllerFront(r), QString::number(CControlPage::FlowAveragingId));
                if (!edit) return QStringLiteral("no flow averaging edit");
                typeInto(edit, QStringLiteral("0230"));
                return QString();
            },
            [](RoundTripRun& r) {
                const QString shown =
                    r.on<QLineEdit>(controllerFront(r), QString::number(CControlPage::FlowAveragingId))->text();
                return shown == QStringLiteral("02:30") ? QString() : QStringLiteral("reads ") + shown;
            },
            {{ControllerSlot, 0, 11, 11}}};
}

// Control switched over in manual control, with the target entered: a valve
// setting in controller mode 1, a pressure otherwise. The logger never reports
// the target, so the re-read shows control and manual as set and the target
// as not read.
// Manual control with the target entered, which every change of the options
// byte must carry: a valve setting in controller mode 1, a pressure otherwise.
QString manualWithTarget(RoundTripRun& r, QWidget* page) {
    QTest::mouseClick(r.on<QWidget>(page, QString::number(CControlPage::ManualId)), Qt::LeftButton);
    auto* valves = r.on<QComboBox>(page, QString::number(CControlPage::ValveListId));
    if (valves->isVisible()) {
        const QString problem = choose(valves, 1);
        // The setting is stored as the list is left.
        QTest::keyClick(valves, Qt::Key_Tab);
        return problem;
    }
    auto* target = r.on<QLineEdit>(page, QString::number(CControlPage::TargetEditId));
    typeInto(target, QStringLiteral("25"));
    return target->text().isEmpty() ? QStringLiteral("the target was not taken") : QString();
}

bool manualShown(RoundTripRun& r, QWidget* page) {
    return r.on<QAbstractButton>(page, QString::number(CControlPage::ManualId))->isChecked();
}

const std::vector<Place> OptionPlaces{{ControllerSlot, 0, 12, 12}, {ControllerSlot, 4, 12, 13}};

Change controlWithTarget() {
    auto on = std::make_shared<bool>(false);
    return {QStringLiteral("control on with a target"),
            [on](RoundTripRun& r) {
                QWidget* page = controllerFront(r);
                auto* controlOn = r.on<QPushButton>(page, QString::number(CControlPage::ControlOnId));
                QTest::mouseClick(controlOn, Qt::LeftButton);
                *on = controlOn->isChecked();
                return manualWithTarget(r, page);
            },
            [on](RoundTripRun& r) {
                QWidget* page = controllerFront(r);
                const bool nowOn = r.on<QPushButton>(page, QString::number(CControlPage::ControlOnId))->isChecked();
                return nowOn == *on && manualShown(r, page) ? QString() : QStringLiteral("control or manual not as set");
            },
            OptionPlaces};
}

// Another control interval, stored as its list is left, with the target.
Change controlInterval() {
    auto chosen = std::make_shared<int>(0);
    return {QStringLiteral("control interval with a target"),
            [chosen](RoundTripRun& r) {
                QWidget* page = controllerFront(r);
                auto* list = r.on<QComboBox>(page, QString::number(CControlPage::ControlIntervalId));
                *chosen = (list->currentIndex() + 1) % list->count();
                QString problem = choose(list, *chosen);
                QTest::keyClick(list, Qt::Key_Tab);
                if (problem.isEmpty()) problem = manualWithTarget(r, page);
                return problem;
            },
            [chosen](RoundTripRun& r) {
                QWidget* page = controllerFront(r);
                const int shown = r.on<QComboBox>(page, QString::number(CControlPage::ControlIntervalId))->currentIndex();
                return shown == *chosen && manualShown(r, page) ? QString()
                                                                 : QStringLiteral("reads entry %1").arg(shown);
            },
            OptionPlaces};
}

// The minimum pressure of a valve controller: never reported by the logger,
// so the re-read shows it as not read.
Change minimumPressure(std::vector<Place> places) {
    return {QStringLiteral("controller minimum pressure"),
            [](RoundTripRun& r) {
                auto* edit = r.on<QLineEdit>(controllerFront(r), QString::number(CControlPage::MinPressureEditId));
                if (!edit || !edit->isVisible()) return QStringLiteral("no minimum pressure edit");
                typeInto(edit, QStringLiteral("12.5"));
                return edit->text() == QStringLiteral("12.5") ? QString() : QStringLiteral("shows ") + edit->text();
            },
            [](RoundTripRun& r) {
                auto* edit = r.on<QLineEdit>(controllerFront(r), QString::number(CControlPage::MinPressureEditId));
                return edit->text().isEmpty() && edit->placeholderText() == text(strings::NotReadHint)
                           ? QString()
                           : QStringLiteral("reads ") + edit->text();
            },
            std::move(places)};
}

// The first profile point, typed into its first cell: its time in a time
// profile, its flow in a flow profile.
Change profilePoint() {
    auto list = [](RoundTripRun& r) {
        controllerFront(r);
        return r.window.findChild<ProfilePanel*>()->profileList();
    };
    auto entered = std::make_shared<Entered>();
    return {QStringLiteral("controller profile point"),
            [list, entered](RoundTripRun& r) {
                EditableList* points = list(r);
                const bool flow = r.on<QAbstractButton>(r.window.findChild<ProfilePanel*>(),
                                                        QString::number(ProfilePanel::FlowRadioId))
                                      ->isChecked();
                QTest::mouseClick(points->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  points->visualRect(points->model()->index(0, 0)).center());
                auto* editor = qobject_cast<QLineEdit*>(points->activeEditor());
                if (!editor) return QStringLiteral("no cell editor");
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor, flow ? QStringLiteral("61.5") : QStringLiteral("0615"));
                QTest::keyClick(editor, Qt::Key_Return);
                entered->text = flow ? QStringLiteral("61.5") : QStringLiteral("06:15");
                return points->cellText(0, 0) == entered->text ? QString()
                                                               : QStringLiteral("cell shows ") + points->cellText(0, 0);
            },
            [list, entered](RoundTripRun& r) {
                const QString shown = list(r)->cellText(0, 0);
                return shown == entered->text ? QString() : QStringLiteral("reads ") + shown;
            },
            {{ControllerSlot, 12, 2, 13}, {ControllerSlot, 13, 2, 13}, {ControllerSlot, 14, 2, 13},
             {ControllerSlot, 15, 2, 13}}};
}

// Changes whose places do not meet go out together, in the order given.
std::vector<std::vector<Change>> batches(const std::vector<Change>& changes) {
    std::vector<std::vector<Change>> runs;
    for (const auto& change : changes) {
        auto fits = [&change](const std::vector<Change>& run) {
            for (const auto& other : run)
                if (stored_setup::overlaps(change.places, other.places)) return false;
            return true;
        };
        auto it = std::find_if(runs.begin(), runs.end(), fits);
        if (it == runs.end())
            runs.push_back({change});
        else
            it->push_back(change);
    }
    return runs;
}

}  // namespace

class WindowRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendWithoutEditsAndEveryChange_data();
    void sendWithoutEditsAndEveryChange();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
};

void WindowRoundTripTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void WindowRoundTripTest::cleanup() { activity_.reset(); }

using Changes = std::vector<Change>;
Q_DECLARE_METATYPE(Changes)

void WindowRoundTripTest::sendWithoutEditsAndEveryChange_data() {
    QTest::addColumn<QString>("sample");
    QTest::addColumn<Changes>("changes");
    const Change location{QStringLiteral("channel page location"),
                          [](RoundTripRun& r) {
                              typeInto(r.on<QLineEdit>(r.front(0), QStringLiteral("location")),
                                       QStringLiteral("Round trip 0"));
                              return QString();
                          },
                          [](RoundTripRun& r) {
                              const QString shown = r.on<QLineEdit>(r.front(0), QStringLiteral("location"))->text();
                              return shown == QStringLiteral("Round trip 0") ? QString() : QStringLiteral("reads ") + shown;
                          },
                          {{0, 10, 2, 13}, {0, 11, 2, 13}}};
    const Change identity{QStringLiteral("channel page identity"),
                          [](RoundTripRun& r) {
                              typeInto(r.on<QLineEdit>(r.front(0), QStringLiteral("id")), QStringLiteral("RT00A0"));
                              return QString();
                          },
                          [](RoundTripRun& r) {
                              const QString shown = r.on<QLineEdit>(r.front(0), QStringLiteral("id"))->text();
                              return shown == QStringLiteral("RT00A0") ? QString() : QStringLiteral("reads ") + shown;
                          },
                          {{0, 1, 2, 5}}};
    const std::vector<Place> pulseTypePlaces{{1, 2, 6, 6}, {1, 13, 2, 13}, {1, 4, 3, 3}};
    // A new analogue type encodes the scaling again from the range texts shown
    // (the zero count and the calibration's mantissas and exponents).
    const std::vector<Place> analogueTypePlaces{{2, 2, 6, 6},  {2, 13, 2, 13}, {2, 4, 3, 3},
                                                {2, 1, 12, 13}, {2, 3, 4, 6},   {2, 3, 11, 13}};

    QTest::newRow("three channels")
        << "multi_3ch_all_blocks.ini"
        << Changes{location,
                   identity,
                   startTime(),
                   loggingInterval(),
                   samplingInterval(),
                   prePower(),
                   startNow(),
                   memoryAction(),
                   pageCombo(1, QStringLiteral("pulse type"), QStringLiteral("pulseType"), pulseTypePlaces),
                   pageCombo(2, QStringLiteral("analogue type"), QStringLiteral("analogueType"), analogueTypePlaces),
                   armedWithLimits(0, "pulseAlarm", true),
                   profilingAndNumber(1, "analogueAlarm"),
                   armedWithLimits(2, "analogueAlarm", false),
                   // The edit keeps the text typed; a read shows the total to six places.
                   pageNumber(0, QStringLiteral("register"), QStringLiteral("register"), QStringLiteral("1234.5"),
                              {{0, 0, 8, 13}}, QStringLiteral("1234.500000")),
                   // The register total stays as shown; its pulse count follows the new value.
                   pageNumber(0, QStringLiteral("pulse value"), QStringLiteral("pulseValue"), QStringLiteral("2.5"),
                              {{0, 1, 6, 6}, {0, 2, 2, 5}, {0, 0, 8, 13}}),
                   hostNumber(),
                   callInDays(),
                   callTime(),
                   callType(),
                   randomHours(),
                   trigger(),
                   callIn()};
    QTest::newRow("single-channel family")
        << "single_channel.ini" << Changes{location, identity, startTime(), loggingInterval(), displayTime(), startNow()};
    QTest::newRow("two channels, valve controller")
        << "controller_mode1.ini"
        << Changes{location, startTime(), flowAveraging(), controlWithTarget(),
                   minimumPressure({{ControllerSlot, 4, 6, 13}}), profilePoint()};
    QTest::newRow("one channel, pressure controller")
        << "controller_mode2.ini" << Changes{flowAveraging(), controlWithTarget(), controlInterval()};
}

void WindowRoundTripTest::sendWithoutEditsAndEveryChange() {
    QFETCH(QString, sample);
    QFETCH(Changes, changes);
    RoundTripRun run(flags_, sample);
    QVERIFY2(run.read(), run.sim.error().c_str());

    std::string before = run.sim.storedSetup();
    QVERIFY2(!before.empty(), run.sim.error().c_str());
    std::vector<std::string> sent;
    QVERIFY(run.sendAndReadAgain(sent));
    for (const std::string& command : sent) QVERIFY2(readsOrSelects(command), command.c_str());
    std::string after = run.sim.storedSetup();
    QCOMPARE(QString::fromStdString(stored_setup::changesOutside(before, after, {})), QString());

    for (const auto& batch : batches(changes)) {
        QString what;
        std::vector<Place> places;
        std::set<std::string> movable;
        for (const Change& change : batch) {
            what += QStringLiteral(" [") + change.what + QStringLiteral("]");
            places.insert(places.end(), change.places.begin(), change.places.end());
            movable.insert(change.movable.begin(), change.movable.end());
        }
        const QByteArray whatText = what.toUtf8();
        QVERIFY2(run.keyboardBack(), whatText.constData());
        before = run.sim.storedSetup();
        for (const Change& change : batch) {
            const QString problem = change.make(run);
            QVERIFY2(problem.isEmpty(), qPrintable(change.what + QStringLiteral(": ") + problem));
        }
        // Send Command leaves the logger on the page in front: back to the first.
        run.front(0);
        QVERIFY2(run.sendAndReadAgain(sent), whatText.constData());
        QVERIFY2(std::any_of(sent.begin(), sent.end(), [](const std::string& c) { return !readsOrSelects(c); }),
                 whatText.constData());
        QVERIFY2(run.keyboardBack(), whatText.constData());
        for (const Change& change : batch) {
            const QString problem = change.readBack(run);
            QVERIFY2(problem.isEmpty(), qPrintable(change.what + QStringLiteral(": ") + problem));
        }
        after = run.sim.storedSetup();
        const std::string outside = stored_setup::changesOutside(before, after, places, movable);
        std::string commands;
        for (const std::string& c : sent)
            if (!readsOrSelects(c)) commands += " " + c;
        QVERIFY2(outside.empty(), (whatText.toStdString() + ":" + outside + "; sent" + commands).c_str());
        run.front(0);
    }
    run.window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!run.window.isVisible(), 11000);
}

QTEST_MAIN(WindowRoundTripTest)
#include "window_roundtrip_test.moc"
