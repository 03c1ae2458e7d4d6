/*
 * Builds a small dial-back form from a copy of the logger-wide settings: a host number, a fixed
 * "data" call type, one call-in time and seven day boxes. On OK, accept checks the telephone
 * number, stores the entries into a scratch copy of the shown values and asks the call-in warnings
 * on that copy; the dialog closes only if both pass. The opener then calls storeInto again, this
 * time on the session's live settings. In read-only mode every entry is locked and OK behaves as
 * Cancel.
 */
#include "simple_dial_back_dialog.h"

#include "call_in_warnings.h"
#include "edit_questions.h"
#include "help_tip.h"
#include "telephone_entry.h"
#include "string_ids.h"
#include "time_edit.h"
#include "ui_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Gives a control its resource id both as its help-tip id and as its object name, written in
// decimal, so it can be found by that number.
template <typename T>
T* withId(T* control, int id) {
    helpTip::setControlId(control, id);
    control->setObjectName(QString::number(id));
    return control;
}

}  // namespace

SimpleDialBackDialog::SimpleDialBackDialog(const LoggerWideSettings& shown, bool readOnly, QWidget* parent)
    : QDialog(parent), shown_(shown), readOnly_(readOnly) {
    setWindowTitle(loadText(strings::SimpleDialBackTitle));

    auto* form = new QGridLayout;
    hostNumber_ = withId(new QLineEdit(this), HostNumberId);
    hostNumber_->setMaxLength(HostNumberLength);
    hostNumber_->setText(QString::fromStdString(shown.hostNumber));
    callType_ = withId(new QLineEdit(loadText(strings::SimpleDialBackCallTypeData), this), CallTypeId);
    callType_->setReadOnly(true);
    form->addWidget(new QLabel(loadText(strings::SimpleDialBackTelLabel), this), 0, 0);
    form->addWidget(hostNumber_, 0, 1);
    form->addWidget(new QLabel(loadText(strings::SimpleDialBackCallTypeLabel), this), 1, 0);
    form->addWidget(callType_, 1, 1);

    auto* group = withId(new QGroupBox(loadText(strings::SimpleDialBackTimeGroup), this), TimeGroupId);
    auto* groupLayout = new QVBoxLayout(group);
    auto* timeRow = new QHBoxLayout;
    callInTime_ = withId(new CTimeEdit(group), CallInTimeId);
    callInTime_->SetTime(QString::fromStdString(shown.firstCallInTime));
    timeRow->addWidget(new QLabel(loadText(strings::SimpleDialBackTimeLabel), group));
    timeRow->addWidget(callInTime_);
    groupLayout->addLayout(timeRow);
    auto* daysRow = new QHBoxLayout;
    allDays_ = withId(new QPushButton(loadText(strings::SimpleDialBackAllButton), group), AllDaysId);
    daysRow->addWidget(allDays_);
    for (int day = 0; day < 7; ++day) {
        // The day captions are consecutive string ids starting at SimpleDialBackDayFirst. DayIds
        // maps day 0..6 to the control ids.
        auto* box = withId(new QCheckBox(loadText(strings::SimpleDialBackDayFirst + day), group),
                           DayIds[std::size_t(day)]);
        // Any nonzero stored value shows as checked; storeInto writes back only 1 or 0.
        box->setChecked(shown.callInDays[std::size_t(day)] != 0);
        days_[std::size_t(day)] = box;
        daysRow->addWidget(box);
    }
    groupLayout->addLayout(daysRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SimpleDialBackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SimpleDialBackDialog::reject);
    connect(allDays_, &QPushButton::clicked, this, &SimpleDialBackDialog::onAllDays);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addWidget(buttons);

    if (readOnly_) {
        hostNumber_->setReadOnly(true);
        callInTime_->setReadOnly(true);
        allDays_->setEnabled(false);
        for (QCheckBox* day : days_) day->setEnabled(false);
    }
    new HelpKeyFilter(this);
}

void SimpleDialBackDialog::onAllDays() {
    // Toggles as a group. If all seven boxes are checked, all are cleared; otherwise all are
    // checked, so three checked boxes become seven.
    const bool allChecked = std::all_of(days_.begin(), days_.end(), [](QCheckBox* d) { return d->isChecked(); });
    for (QCheckBox* day : days_) day->setChecked(!allChecked);
}

void SimpleDialBackDialog::accept() {
    // Rejecting here makes exec return something other than Accepted, so the opener stores
    // nothing.
    if (readOnly_) {
        QDialog::reject();
        return;
    }
    // A refused number leaves the dialog open for correction.
    if (!telephoneNumberAccepted(this, QStringLiteral("The host number"), *hostNumber_)) return;
    // A copy lets the warnings judge the would-be settings without touching shown_ or the session.
    LoggerWideSettings entered = shown_;
    storeInto(entered);
    // Only loggers up to this firmware get this dialog, and none of them is
    // asked about the messages left.
    if (!confirmCallInWarnings(this, entered, LastSimpleDialBackFirmware)) return;
    QDialog::accept();
}

void SimpleDialBackDialog::storeInto(LoggerWideSettings& wide) const {
    wide.setHostNumber(hostNumber_->text().toStdString());
    wide.setFirstCallInTime(callInTime_->text().toStdString());
    // Writes every one of the seven days, so days that were cleared are stored as 0 too.
    for (int day = 0; day < 7; ++day) wide.setCallInDay(day, days_[std::size_t(day)]->isChecked() ? 1 : 0);
}
