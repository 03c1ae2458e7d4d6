/*
 * Builds and runs the controller page. buildControls places every widget in dialog units and wires
 * the signals. Load binds a ControllerAccess to one record of a block, copies what the widgets
 * need out of the record under the block lock, and fills the widgets from that copy. Edits reach
 * the record in three ways: clicks on the on, manual and auto buttons; focus leaving a watched
 * field, caught in eventFilter and dispatched by focusLeft; and the setters bound to the identity
 * and location edits. Controller mode 1 swaps the target edit for a valve list and shows the
 * minimum-pressure field.
 */
#include "control_page.h"

#include "answer_dropped.h"
#include "dialog_units.h"
#include "help_tip.h"
#include "location_entry.h"
#include "number_cell_edit.h"
#include "small_time_edit.h"
#include "string_ids.h"
#include "string_table.h"
#include "validated_edit.h"
#include "window_setup_host.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString text(int id) { return QString::fromStdString(strings::loadString(id)); }

// Settings 0 to ValveEntryCount - 2 get their own caption, and any other value, negative ones
// included, falls to the last caption. For example, 1 gives ValveSettingFirst + 1, while both 7
// and -1 give ValveSettingFirst + 3.
QString valveCaption(int setting) {
    return text(strings::ValveSettingFirst + (setting >= 0 && setting < CControlPage::ValveEntryCount - 1
                                                  ? setting
                                                  : CControlPage::ValveEntryCount - 1));
}

// Names the control after its id, registers it for help tips and sets its geometry from dialog
// units. It returns the same pointer, so creating and placing a control fits in one expression.
template <typename T>
T* placed(T* control, int id, const DialogUnits& units, int x, int y, int w, int h) {
    control->setObjectName(QString::number(id));
    helpTip::setControlId(control, id);
    control->setGeometry(units.rect(x, y, w, h));
    return control;
}

}  // namespace

CControlPage::CControlPage(QWidget* parent)
    : QWidget(parent), host_(std::make_unique<WindowSetupHost>(this, [this] { emit sendCommandRequested(); })) {
    setObjectName(QStringLiteral("controllerPage"));
    buildControls();
    // Captions are set only after buildControls, because loadCaptions dereferences every label and
    // button pointer it creates.
    loadCaptions();
}

void CControlPage::buildControls() {
    const DialogUnits u(font());
    idLabel_ = placed(new QLabel(this), IdLabelId, u, 3, 3, 32, 12);
    id_ = placed(new ValidatedEdit(IdEditId, this), IdEditId, u, 36, 3, 45, 12);
    id_->setMaxLength(IdLength);
    locationLabel_ = placed(new QLabel(this), LocationLabelId, u, 3, 18, 32, 12);
    location_ = placed(new ValidatedEdit(LocationEditId, this), LocationEditId, u, 36, 18, 119, 12);
    location_->setMaxLength(LocationLength);
    controlOn_ = placed(new QPushButton(this), ControlOnId, u, 164, 1, 46, 15);
    controlOn_->setCheckable(true);
    manual_ = placed(new QRadioButton(this), ManualId, u, 171, 22, 39, 10);
    auto_ = placed(new QRadioButton(this), AutoId, u, 179, 32, 31, 10);
    targetLabel_ = placed(new QLabel(this), TargetLabelId, u, 3, 35, 33, 11);
    // The target edit, the valve list and the read-only valve text share one rectangle. Load shows
    // at most one of them, depending on the controller mode and on manual or automatic control.
    target_ = placed(new NumberCellEdit(this), TargetEditId, u, 37, 35, 37, 13);
    valves_ = placed(new QComboBox(this), ValveListId, u, 37, 35, 37, 13);
    valveShown_ = placed(new QLineEdit(this), ValveShownId, u, 37, 35, 37, 12);
    valveShown_->setReadOnly(true);
    for (QWidget* hidden : std::initializer_list<QWidget*>{target_, valves_, valveShown_}) hidden->hide();
    // The logger's bytes never give the target and the minimum pressure: until
    // they are entered their edits stay empty with a grey hint.
    const QString notRead = text(strings::NotReadHint);
    target_->setPlaceholderText(notRead);
    valves_->setPlaceholderText(notRead);
    valveShown_->setPlaceholderText(notRead);
    minPressureLabel_ = placed(new QLabel(this), MinPressureLabelId, u, 3, 52, 29, 12);
    minPressure_ = placed(new NumberCellEdit(this), MinPressureEditId, u, 37, 53, 37, 12);
    minPressure_->setPlaceholderText(notRead);
    flowAveragingLabel_ = placed(new QLabel(this), FlowAveragingLabelId, u, 102, 35, 30, 12);
    flowAveraging_ = placed(new CSmallTimeEdit(this), FlowAveragingId, u, 132, 35, 24, 12);
    controlIntervalLabel_ = placed(new QLabel(this), ControlIntervalLabelId, u, 102, 52, 30, 12);
    controlInterval_ = placed(new QComboBox(this), ControlIntervalId, u, 132, 53, 43, 13);
    setMinimumSize(u.toPixelsX(TemplateWidth), u.toPixelsY(TemplateHeight));

    // These five fields are committed when focus leaves them, through eventFilter. The identity
    // and location edits commit through their bound setters instead.
    for (QWidget* watched :
         std::initializer_list<QWidget*>{target_, minPressure_, flowAveraging_, controlInterval_, valves_})
        watched->installEventFilter(this);
    connect(controlOn_, &QPushButton::clicked, this, &CControlPage::onControlOn);
    connect(manual_, &QRadioButton::clicked, this, &CControlPage::onManual);
    connect(auto_, &QRadioButton::clicked, this, &CControlPage::onAuto);
    connect(valves_, qOverload<int>(&QComboBox::currentIndexChanged), this, &CControlPage::onValveChanged);
}

void CControlPage::loadCaptions() {
    idLabel_->setText(text(strings::ControllerIdLabel));
    locationLabel_->setText(text(strings::ControllerLocationLabel));
    controlOn_->setText(text(strings::ControlOnCheck));
    manual_->setText(text(strings::ManualRadio));
    auto_->setText(text(strings::AutoRadio));
    targetLabel_->setText(text(strings::TargetLabel));
    minPressureLabel_->setText(text(strings::MinPresLabel));
    flowAveragingLabel_->setText(text(strings::FlowAvLabel));
    controlIntervalLabel_->setText(text(strings::ControlIntervalLabel));
}

CControlPage::~CControlPage() = default;

void CControlPage::Load(LinkBlock& block, int recordIndex, bool locked, bool archive) {
    access_ = ControllerAccess(block, recordIndex);
    archive_ = archive;
    host_->setArchiveMode(archive);
    host_->watch(block.loggerGeneration, block.dataMutex);
    // Everything the widgets need is copied out in a single locked call, so the widget updates
    // below run without holding the block lock.
    struct Shown {
        int mode;
        int idChanged;
        int locationChanged;
        std::array<int, 4> params;
        std::string id, location, time, setpoint, limit;
    };
    const Shown shown = access_.edit([](LoggerSetup& r, int mode) {
        return Shown{mode, r.flags().idChanged, r.flags().locationChanged,
                     {r.controllerParam(1), r.controllerParam(2), r.controllerParam(3), r.controllerParam(4)},
                     r.loggerIdText(),
                     r.locationText(),
                     r.controllerTimeText(),
                     r.controllerSetpointText(),
                     r.controllerLimitText()};
    });
    mode_ = shown.mode;
    // params[i] holds controllerParam(i + 1), so params[1] is parameter 2, which onManual sets to
    // 1 and onAuto sets to 0.
    const bool manual = shown.params[1] != 0;

    loadedId_ = shown.id;
    loadedIdChanged_ = shown.idChanged;
    loadedLocation_ = shown.location;
    loadedLocationChanged_ = shown.locationChanged;
    ValidatedEdit::Rules idRules;
    // In archive mode the identity edit accepts any character.
    idRules.anyCharacter = archive;
    id_->bind(QString::fromStdString(shown.id), idRules, [this](const std::string& t) { return storeId(t); });
    ValidatedEdit::Rules locationRules;
    locationRules.spacesAllowed = true;
    locationRules.anyCharacter = true;
    location_->bind(QString::fromStdString(shown.location), locationRules,
                    [this](const std::string& t) { return storeLocation(t); });
    controlOn_->setChecked(shown.params[0] != 0);
    manual_->setChecked(manual);
    auto_->setChecked(!manual);
    controlInterval_->clear();
    // The entries are numbered 1 to ControlIntervalCount through the format string, while
    // parameter 4 holds the zero-based index. The clamp keeps stray values in range, so a stored 9
    // selects index 6, the seventh entry.
    for (int n = 1; n <= ControlIntervalCount; ++n)
        controlInterval_->addItem(QString::asprintf(strings::loadString(strings::ControlIntervalEntry).c_str(), n));
    controlInterval_->setCurrentIndex(std::clamp(shown.params[3], 0, ControlIntervalCount - 1));
    flowAveraging_->SetTime(QString::fromStdString(shown.time));

    const bool valveController = mode_ == 1;
    minPressureLabel_->setVisible(valveController);
    minPressure_->setVisible(valveController);
    if (valveController) {
        minPressure_->setText(QString::fromStdString(shown.limit));
        // A setting never read selects no entry.
        const int setting = shown.setpoint.empty() ? -1 : std::atoi(shown.setpoint.c_str());
        // Signals stay blocked while the list is rebuilt. Otherwise an index change during the
        // refill would reach onValveChanged, which would drop the fourth entry as soon as it is
        // added.
        const QSignalBlocker quiet(valves_);
        valves_->clear();
        // The first three entries are always offered, and the fourth only when the stored setting
        // is exactly 3. A stored "3" gives four entries with the last selected; a stored "5" gives
        // three entries clamped to index 2; an empty text gives index -1, so nothing is selected.
        for (int entry = 0; entry < ValveEntryCount - 1; ++entry) valves_->addItem(valveCaption(entry));
        if (setting == ValveEntryCount - 1) valves_->addItem(valveCaption(setting));
        valves_->setCurrentIndex(setting < 0 ? -1 : std::clamp(setting, 0, valves_->count() - 1));
        showValveCaption();
        // Manual control shows the editable list, and automatic control shows only the read-only
        // caption.
        valves_->setVisible(manual);
        valveShown_->setVisible(!manual);
        target_->hide();
    } else {
        target_->setText(QString::fromStdString(shown.setpoint));
        // In automatic control the target can be seen but not typed into.
        target_->setReadOnly(!manual);
        target_->show();
        valves_->hide();
        valveShown_->hide();
    }
    // Only direct children are switched, which here covers every widget of the page, since each
    // one was created with this page as its parent.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->setEnabled(!locked);
}

// Writes parameter 1 as soon as the button is clicked, without waiting for focus to leave.
void CControlPage::onControlOn() {
    const int on = controlOn_->isChecked() ? 1 : 0;
    access_.edit([on](LoggerSetup& r, int) { r.setControllerParam(1, on); });
}

// Switches to manual control: parameter 2 becomes 1, and then valve mode shows the editable list
// while other modes make the target editable.
void CControlPage::onManual() {
    auto_->setChecked(false);
    access_.edit([](LoggerSetup& r, int) { r.setControllerParam(2, 1); });
    if (mode_ == 1) {
        valves_->show();
        valveShown_->hide();
    } else {
        target_->setReadOnly(false);
    }
}

void CControlPage::onAuto() {
    manual_->setChecked(false);
    access_.edit([](LoggerSetup& r, int) { r.setControllerParam(2, 0); });
    if (mode_ == 1) {
        // The caption is refreshed from the list's current index before it is shown, so the
        // read-only text matches the last choice.
        showValveCaption();
        valves_->hide();
        valveShown_->show();
    } else {
        target_->setReadOnly(true);
    }
}

void CControlPage::showValveCaption() {
    const int index = valves_->currentIndex();
    valveShown_->setText(index < 0 ? QString() : valveCaption(index));
}

// A stored "VENT" is offered only until another setting is chosen.
void CControlPage::onValveChanged(int index) {
    // With four entries, choosing index 3 changes nothing, but choosing 0 removes the fourth
    // entry. It stays gone until the next Load rebuilds the list.
    if (valves_->count() == ValveEntryCount && index != ValveEntryCount - 1) valves_->removeItem(ValveEntryCount - 1);
}

bool CControlPage::eventFilter(QObject* watched, QEvent* event) {
    // Focus lost to a popup, such as a combo box opening its dropdown, commits nothing, and
    // nothing is written before Load has attached a record. The event always continues to the base
    // filter.
    if (event->type() == QEvent::FocusOut && access_.attached() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        focusLeft(watched);
    return QWidget::eventFilter(watched, event);
}

// Each text field is written through the record's setter and then refilled with the text the
// record reads back. The interval stores its zero-based index, and the valve list stores its index
// as setpoint text.
void CControlPage::focusLeft(QObject* control) {
    if (control == controlInterval_) {
        const int index = controlInterval_->currentIndex();
        access_.edit([index](LoggerSetup& r, int) { r.setControllerParam(4, index); });
    } else if (control == flowAveraging_) {
        const std::string typed = flowAveraging_->text().toStdString();
        flowAveraging_->SetTime(QString::fromStdString(access_.edit([&typed](LoggerSetup& r, int) {
            r.setControllerTimeText(typed);
            return r.controllerTimeText();
        })));
    } else if (control == target_) {
        const std::string typed = target_->text().toStdString();
        target_->setText(QString::fromStdString(access_.edit([&typed](LoggerSetup& r, int mode) {
            r.setControllerSetpointText(typed, mode);
            return r.controllerSetpointText();
        })));
    } else if (control == minPressure_) {
        const std::string typed = minPressure_->text().toStdString();
        minPressure_->setText(QString::fromStdString(access_.edit([&typed](LoggerSetup& r, int) {
            r.setControllerLimitText(typed);
            return r.controllerLimitText();
        })));
    } else if (control == valves_ && valves_->currentIndex() >= 0) {
        const std::string setting = std::to_string(valves_->currentIndex());
        access_.edit([&setting](LoggerSetup& r, int mode) { r.setControllerSetpointText(setting, mode); });
    }
}

bool CControlPage::storeId(const std::string& typed) {
    // Before Load there is no record: typing is accepted but nothing is stored. After Load the
    // result is the record setter's verdict.
    if (!access_.attached()) return true;
    const bool archive = archive_;
    return access_.edit([&](LoggerSetup& r, int) {
        const bool accepted = r.setLoggerIdText(typed, archive);
        // Typing passes through partial identities; coming back to the loaded
        // one must not send it again.
        if (accepted && r.loggerIdText() == loadedId_) r.flags().idChanged = loadedIdChanged_;
        return accepted;
    });
}

bool CControlPage::storeLocation(const std::string& typed) {
    if (!access_.attached()) return true;
    LinkBlock& block = access_.block();
    // The location goes through enterLocationText, which receives the block's wide flag, its lock
    // and the host, rather than through access_.edit. On failure the user is told the answer was
    // dropped. Both paths return true.
    if (!enterLocationText(block.records[std::size_t(access_.recordIndex())], block.session.wide, &block.dataMutex,
                           typed, *host_)) {
        tellAnswerDropped(this);
        return true;
    }
    // Typing back to the loaded location (or Esc) must not send it again.
    access_.edit([this](LoggerSetup& r, int) {
        if (r.locationText() == loadedLocation_) r.flags().locationChanged = loadedLocationChanged_;
    });
    return true;
}
