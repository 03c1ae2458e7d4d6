/*
 * Builds the dial-back dialog from a DialBackShown. The constructor creates the controls, sets
 * their captions, fills them from the logger-wide values, hides what the logger lacks and draws
 * the signal chart. It then applies the call-type and trigger rules that show or hide the
 * dependent controls. Edits stay in the controls until accept, which normalises the message count,
 * checks the host number and asks the call-in warnings against a copy filled by storeInto. A
 * read-only dialog disables its editable controls and treats OK as cancel. The signal button
 * appends the shown record to the signal log.
 */
#include "dial_back_dialog.h"

#include "call_in_warnings.h"
#include "colour_ref.h"
#include "encodings.h"
#include "help_tip.h"
#include "telephone_entry.h"
#include "hub_records_dialog.h"
#include "line_chart.h"
#include "setup_values.h"
#include "signal_log.h"
#include "string_ids.h"
#include "time_edit.h"
#include "ui_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Indexes into the trigger list, in the order fillValues loads them from the string table; the
// two-times entry is added only for newer firmware.
constexpr int TriggerInterval = 0;
constexpr int TriggerTime = 1;
constexpr int TriggerTwoTimes = 2;
// Index of the SMS entry in the call-type list; only that entry shows the full-SMS and routing
// controls.
constexpr int CallTypeSms = 1;
constexpr int RoutingCount = 16;
constexpr int RandomHoursCount = 4;
constexpr int HubListenCount = 4;
constexpr int CounterLabelCount = 7;

// Signal chart: three series over 0..32; the signal in the second, the
// poor-signal mark in the third; 40 is "no reading".
constexpr std::uint32_t SeriesColours[] = {0x00FF00, 0x00FFFF, 0x0000FF};
// The chart runs from 0 to this maximum for each of its three series.
constexpr int ChartMaximum = 32;
constexpr int SignalSeries = 1;
constexpr int MarkSeries = 2;
constexpr int PoorSignalMark = 8;
constexpr int NoReading = 40;
// A short-term sample of 99 would lie off the 0..32 scale, so it is drawn at 1.
constexpr int ShortTermFullMark = 99;  // shown as 1
constexpr int DailyLeadingGap = 4;
constexpr int DailyPointsPerSample = 3;
// A daily sample of 0xFF is drawn at NoReading; any other sample keeps its low seven bits.
constexpr std::uint8_t DailyNoSample = 0xFF;
const char* const ScaleTexts[] = {"31", "20", "8", "0"};
constexpr int ChartSteps = 100;
constexpr int ChartHeight = 120;
constexpr int CounterWidthCharacters = 16;

// Sample text for measuring the time edits, which get twice its width.
const char* const TimeEditWidth = "00:00";

// storeInto writes "255" as the message count for both time triggers, and the dialog shows that
// mark as 20.
QString messagesShown(const std::string& stored) {
    return stored == "255" ? QStringLiteral("20") : QString::fromStdString(stored);
}

// Sets a control's help id and uses the same number as its object name, so a control can later be
// found with findChild by its id.
template <typename T>
T* withId(T* control, int id) {
    helpTip::setControlId(control, id);
    control->setObjectName(QString::number(id));
    return control;
}

void fillFromTable(QComboBox* list, int firstId, int count) {
    for (int i = 0; i < count; ++i) list->addItem(loadText(firstId + i));
}

QLineEdit* readOnlyEdit(QWidget* parent, int id) {
    auto* edit = withId(new QLineEdit(parent), id);
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// The order matters. Captions and values need the built controls, the two rules read the list
// entries that fillValues selected, and the read-only lock runs after everything that fills
// controls.
DialBackDialog::DialBackDialog(const DialBackShown& shown, QWidget* parent)
    : QDialog(parent), shown_(shown), signalLogPath_(SignalLogPath) {
    buildControls();
    loadCaptions();
    fillValues();
    showCapabilities();
    setUpSignalChart();
    applyCallTypeRule();
    applyTriggerRule();
    if (shown_.readOnly) lockForReadOnly();
    new HelpKeyFilter(this);
}

void DialBackDialog::buildControls() {
    auto* grid = new QGridLayout;
    int row = 0;
    // Each row gets a label named `name`, whose text loadCaptions sets later by that name, beside
    // the field and an optional third column. The label is returned so callers can keep it for
    // hiding or relabelling.
    auto addRow = [&](const QString& name, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        ++row;
        return label;
    };

    hostNumber_ = withId(new QLineEdit(this), HostNumberId);
    hostNumber_->setMaxLength(int(LoggerWideSettings::HostNumberLength));
    addRow(QStringLiteral("telLabel"), hostNumber_);

    callType_ = withId(new QComboBox(this), CallTypeId);
    addRow(QStringLiteral("callTypeLabel"), callType_);
    fullSms_ = withId(new QCheckBox(this), FullSmsId);
    fullLabel_ = addRow(QStringLiteral("fullLabel"), fullSms_);

    callIn_ = withId(new QCheckBox(this), CallInId);
    routing_ = withId(new QComboBox(this), RoutingId);
    addRow(QStringLiteral("callInLabel"), callIn_);
    routingLabel_ = addRow(QStringLiteral("routingLabel"), routing_);

    trigger_ = withId(new QComboBox(this), TriggerId);
    addRow(QStringLiteral("triggerLabel"), trigger_);

    auto* times = new QWidget(this);
    auto* timesLayout = new QHBoxLayout(times);
    timesLayout->setContentsMargins(0, 0, 0, 0);
    timeMaskLabel_ = withId(new QLabel(times), TimeMaskLabelId);
    timesLayout->addWidget(timeMaskLabel_);
    firstTime_ = withId(new CTimeEdit(times), FirstTimeId);
    secondTime_ = withId(new CTimeEdit(times), SecondTimeId);
    for (auto* edit : {firstTime_, secondTime_}) {
        edit->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1String(TimeEditWidth)) * 2);
        timesLayout->addWidget(edit);
    }
    timesLayout->addStretch(1);
    addRow(QStringLiteral("callInTimeLabel"), times);

    interval_ = withId(new QComboBox(this), IntervalId);
    sendEveryLabel_ = withId(addRow(QStringLiteral("sendEveryLabel"), interval_), SendEveryLabelId);

    auto* triggerValue = new QWidget(this);
    auto* triggerValueLayout = new QHBoxLayout(triggerValue);
    triggerValueLayout->setContentsMargins(0, 0, 0, 0);
    messagesLeft_ = withId(new QLineEdit(triggerValue), MessagesLeftId);
    messagesLeft_->setMaxLength(MessagesLeftLength);
    // Accepts up to three digits or nothing. An empty or too-large count is fixed by
    // normaliseMessagesLeft when the field loses focus, through the event filter installed next.
    messagesLeft_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), messagesLeft_));
    messagesLeft_->installEventFilter(this);
    randomHours_ = withId(new QComboBox(triggerValue), RandomHoursId);
    randomHoursLabel_ = new QLabel(triggerValue);
    randomHoursLabel_->setObjectName(QStringLiteral("randomHoursLabel"));
    triggerValueLayout->addWidget(messagesLeft_);
    triggerValueLayout->addWidget(randomHoursLabel_);
    triggerValueLayout->addWidget(randomHours_);
    triggerValueLayout->addStretch(1);
    triggerValueLabel_ = withId(addRow(QStringLiteral("triggerValueLabel"), triggerValue), TriggerValueLabelId);

    auto* daysRow = new QHBoxLayout;
    allDays_ = withId(new QPushButton(this), AllDaysId);
    daysRow->addWidget(allDays_);
    // Seven day boxes with ids FirstDayId to FirstDayId+6; box n stands for callInDays[n] in
    // fillValues and storeInto.
    for (int day = 0; day < 7; ++day) {
        days_[std::size_t(day)] = withId(new QCheckBox(this), FirstDayId + day);
        daysRow->addWidget(days_[std::size_t(day)]);
    }

    auto* counters = new QGridLayout;
    txOk_ = readOnlyEdit(this, TxOkId);
    txFail_ = readOnlyEdit(this, TxFailId);
    rxOk_ = readOnlyEdit(this, RxOkId);
    rxFail_ = readOnlyEdit(this, RxFailId);
    voiceNumber_ = readOnlyEdit(this, VoiceNumberId);
    dataNumber_ = readOnlyEdit(this, DataNumberId);
    lastError_ = readOnlyEdit(this, LastErrorId);
    // This order is also the order of the counter labels: labels 2 and 3 are the RX pair, 4 and 5
    // the phone numbers, 6 the last error. showCapabilities relies on it.
    QLineEdit* counterEdits[] = {txOk_, txFail_, rxOk_, rxFail_, voiceNumber_, dataNumber_, lastError_};
    for (QLineEdit* edit : counterEdits)
        edit->setMinimumWidth(fontMetrics().averageCharWidth() * CounterWidthCharacters);
    for (int i = 0; i < CounterLabelCount; ++i) {
        counterLabels_[std::size_t(i)] = new QLabel(this);
        counterLabels_[std::size_t(i)]->setObjectName(QStringLiteral("counterLabel%1").arg(i));
        counters->addWidget(counterLabels_[std::size_t(i)], i, 0);
        counters->addWidget(counterEdits[i], i, 1);
    }

    auto* chartRow = new QHBoxLayout;
    auto* scale = new QVBoxLayout;
    // The four scale texts stack from "31" at the top to "0" at the bottom, with stretches only
    // between them so the end labels sit at the chart's edges.
    for (int i = 0; i < 4; ++i) {
        scaleLabels_[std::size_t(i)] = withId(new QLabel(QLatin1String(ScaleTexts[i]), this), ScaleLabelFirstId + i);
        scale->addWidget(scaleLabels_[std::size_t(i)]);
        if (i < 3) scale->addStretch(1);
    }
    chart_ = withId(new LineChart(this), SignalChartId);
    // Wide enough for the hundred steps of either record.
    chart_->setFixedSize(LineChart::StepWidth * ChartSteps + 2, ChartHeight);
    chartRow->addLayout(scale);
    chartRow->addWidget(chart_);
    saveSignalLog_ = withId(new QPushButton(this), SaveSignalLogId);

    hubGroup_ = withId(new QGroupBox(this), HubGroupId);
    auto* hubLayout = new QHBoxLayout(hubGroup_);
    auto* listenLabel = withId(new QLabel(hubGroup_), HubListenLabelId);
    hubListen_ = withId(new QComboBox(hubGroup_), HubListenId);
    hubRecords_ = withId(new QPushButton(hubGroup_), HubRecordsId);
    hubLayout->addWidget(listenLabel);
    hubLayout->addWidget(hubListen_);
    hubLayout->addWidget(hubRecords_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DialBackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialBackDialog::reject);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(daysRow);
    left->addWidget(hubGroup_);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(counters);
    right->addLayout(chartRow);
    right->addWidget(saveSignalLog_);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addWidget(buttons);

    // activated fires only on a user's choice, so setting the index in fillValues does not reach
    // these slots; the constructor applies both rules itself.
    connect(trigger_, qOverload<int>(&QComboBox::activated), this, &DialBackDialog::onTriggerChosen);
    connect(callType_, qOverload<int>(&QComboBox::activated), this, &DialBackDialog::onCallTypeChosen);
    connect(allDays_, &QPushButton::clicked, this, &DialBackDialog::onAllDays);
    connect(saveSignalLog_, &QPushButton::clicked, this, &DialBackDialog::onSaveSignalLog);
    connect(hubRecords_, &QPushButton::clicked, this, &DialBackDialog::onHubRecords);
}

void DialBackDialog::loadCaptions() {
    setWindowTitle(loadText(strings::DialBackTitle));
    const std::pair<const char*, int> labels[] = {
        {"telLabel", strings::DialBackTelLabel},         {"callTypeLabel", strings::DialBackCallTypeLabel},
        {"fullLabel", strings::DialBackFullLabel},
        {"callInLabel", strings::DialBackCallInLabel},   {"routingLabel", strings::DialBackRoutingLabel},
        {"triggerLabel", strings::DialBackTriggerLabel}, {"callInTimeLabel", strings::DialBackCallInTimeLabel},
        {"randomHoursLabel", strings::DialBackRandomLabel},
    };
    // Each name must match a label made by addRow, since findChild looks the label up by that
    // object name.
    for (const auto& [name, id] : labels) findChild<QLabel*>(QLatin1String(name))->setText(loadText(id));
    timeMaskLabel_->setText(loadText(strings::DialBackTimeMaskLabel));
    sendEveryLabel_->setText(loadText(strings::DialBackSendEveryLabel));
    fullSms_->setText(loadText(strings::FullSmsCheck));
    callIn_->setText(loadText(strings::CallInCheck));
    allDays_->setText(loadText(strings::DialBackAllButton));
    for (int day = 0; day < 7; ++day) days_[std::size_t(day)]->setText(loadText(strings::DialBackDayFirst + day));
    for (int i = 0; i < CounterLabelCount; ++i)
        counterLabels_[std::size_t(i)]->setText(loadText(strings::DialBackCounterLabelFirst + i));
    hubGroup_->setTitle(loadText(strings::HubGroup));
    // The hub listen label has no row name; it is found by its id, which withId set as its object
    // name.
    findChild<QLabel*>(QString::number(HubListenLabelId))->setText(loadText(strings::HubListenLabel));
    hubRecords_->setText(loadText(strings::HubRecordsButton));
}

void DialBackDialog::fillValues() {
    const LoggerWideSettings& w = shown_.values;
    hostNumber_->setText(QString::fromStdString(w.hostNumber));
    fillFromTable(callType_, strings::CallTypeFirst, 2);
    // Stored values outside a list are clamped to its ends; for example, a callType of 5 shows
    // entry 1.
    callType_->setCurrentIndex(std::clamp(w.callType, 0, 1));
    fullSms_->setChecked(w.fullSms != 0);
    callIn_->setChecked(w.callInOn != 0);
    for (int n = 0; n < RoutingCount; ++n) routing_->addItem(QString::asprintf("%2d", n));
    routing_->setCurrentIndex(std::clamp(w.routingNumber, 0, RoutingCount - 1));
    // Firmware above TwoTimesFirmware gets the third trigger, two call-in times. On older firmware
    // a stored trigger of 2 is shown as entry 1.
    const int triggers = shown_.firmware > TwoTimesFirmware ? 3 : 2;
    fillFromTable(trigger_, strings::TriggerFirst, triggers);
    trigger_->setCurrentIndex(std::clamp(w.trigger, 0, triggers - 1));
    fillFromTable(interval_, strings::CallInIntervalFirst, encodings::CallInPeriodCount);
    // The interval entry is derived from the first call-in time through
    // encodings::callInPeriodPosition.
    interval_->setCurrentIndex(encodings::callInPeriodPosition(w.firstCallInTime));
    firstTime_->SetTime(QString::fromStdString(w.firstCallInTime));
    secondTime_->SetTime(QString::fromStdString(w.secondCallInTime));
    messagesLeft_->setText(messagesShown(w.messagesLeft));
    fillFromTable(randomHours_, strings::RandomHoursFirst, RandomHoursCount);
    randomHours_->setCurrentIndex(std::clamp(w.randomHours, 0, RandomHoursCount - 1));
    for (int day = 0; day < 7; ++day) days_[std::size_t(day)]->setChecked(w.callInDays[std::size_t(day)] != 0);
    fillFromTable(hubListen_, strings::HubListenFirst, HubListenCount);
    hubListen_->setCurrentIndex(std::clamp(w.hubListen, 0, HubListenCount - 1));

    // The A and B counts fill the two TX boxes.
    txOk_->setText(QString::number(w.messageCountA));
    txFail_->setText(QString::number(w.messageCountB));
    voiceNumber_->setText(QString::fromStdString(encodings::phoneNumberText(w.voiceNumber)));
    dataNumber_->setText(QString::fromStdString(encodings::phoneNumberText(w.dataNumber)));
    lastError_->setText(QString::fromStdString(encodings::lastErrorText(w.lastError)));
}

// TX counts are always shown. The model carries no receive counters, so the
// RX pair stays hidden; the numbers and the last error are shown with their
// labels when the logger reports them.
void DialBackDialog::showCapabilities() {
    // Hub controls show only when the values report a hub.
    hubGroup_->setVisible(shown_.values.hasHub != 0);
    rxOk_->hide();
    rxFail_->hide();
    counterLabels_[2]->hide();
    counterLabels_[3]->hide();
    voiceNumber_->setVisible(shown_.hasNumbers);
    dataNumber_->setVisible(shown_.hasNumbers);
    counterLabels_[4]->setVisible(shown_.hasNumbers);
    counterLabels_[5]->setVisible(shown_.hasNumbers);
    lastError_->setVisible(shown_.hasCounters);
    counterLabels_[6]->setVisible(shown_.hasCounters);
}

void DialBackDialog::setUpSignalChart() {
    for (std::uint32_t colour : SeriesColours) chart_->AddSeries(fromColourRef(colour), ChartMaximum, 0);
    // The short-term record takes priority. The daily record is used only when there is no
    // short-term record, and neither is used without a signal block.
    const auto shortTerm = shown_.hasSignalBlock ? shown_.values.signalRecord() : std::nullopt;
    const auto daily = shown_.hasSignalBlock && !shortTerm ? shown_.values.dailySignalRecord() : std::nullopt;
    // Each point sets the signal and mark series and then advances the chart one step; series 0 is
    // never set here.
    auto point = [this](int signal, int mark) {
        chart_->SetValue(SignalSeries, signal);
        chart_->SetValue(MarkSeries, mark);
        chart_->Step();
    };
    if (shortTerm) {
        signalKind_ = SignalKind::ShortTerm;
        saveSignalLog_->setText(loadText(strings::SaveShortSignalLogButton));
        // The mark series is held at 8 throughout, giving a poor-signal line beside the samples.
        for (std::uint8_t sample : *shortTerm) point(sample == ShortTermFullMark ? 1 : sample, PoorSignalMark);
    } else if (daily) {
        signalKind_ = SignalKind::Daily;
        saveSignalLog_->setText(loadText(strings::SaveDailySignalLogButton));
        // The daily record is led by four empty steps drawn at NoReading.
        for (int i = 0; i < DailyLeadingGap; ++i) point(NoReading, NoReading);
        const int count = LoggerWideSettings::DailySampleCount;
        for (int k = 1; k <= count; ++k) {
            // The samples are read oldest first: the read starts one past newestIndex and wraps,
            // so k = count lands on newestIndex itself. For example, with 10 samples and
            // newestIndex 7 the order is 8, 9, 0 … 7.
            const std::uint8_t sample = daily->samples[std::size_t((daily->newestIndex + k) % count)];
            const int value = sample == DailyNoSample ? NoReading : sample & 0x7F;
            // Each daily sample spans three steps.
            for (int p = 0; p < DailyPointsPerSample; ++p) point(value, PoorSignalMark);
        }
    } else {
        // Without either record, the chart, its scale and the save button are all hidden.
        chart_->hide();
        for (QLabel* label : scaleLabels_) label->hide();
        saveSignalLog_->hide();
    }
}

void DialBackDialog::applyCallTypeRule() {
    const bool sms = callType_->currentIndex() == CallTypeSms;
    fullSms_->setVisible(sms);
    fullLabel_->setVisible(sms);
    routingLabel_->setVisible(sms);
    routing_->setVisible(sms);
}

void DialBackDialog::applyTriggerRule() {
    const int trigger = chosenTrigger();
    // The interval trigger shows the period and message count. Both time triggers show the first
    // time and the random hours, and only the two-times trigger shows the second time. The label
    // of the value row switches between total messages and random hours.
    const bool interval = trigger == TriggerInterval;
    interval_->setVisible(interval);
    sendEveryLabel_->setVisible(interval);
    messagesLeft_->setVisible(interval);
    timeMaskLabel_->setVisible(!interval);
    firstTime_->setVisible(!interval);
    secondTime_->setVisible(trigger == TriggerTwoTimes);
    randomHours_->setVisible(!interval);
    randomHoursLabel_->setVisible(!interval);
    triggerValueLabel_->setText(loadText(interval ? strings::TotalMessagesLabel : strings::RandomHoursLabel));
}

int DialBackDialog::chosenTrigger() const { return trigger_->currentIndex(); }

void DialBackDialog::onTriggerChosen() { applyTriggerRule(); }

void DialBackDialog::onCallTypeChosen() { applyCallTypeRule(); }

void DialBackDialog::onAllDays() {
    // Works as a group toggle: if every day is checked all are cleared, otherwise all are checked.
    const bool allChecked = std::all_of(days_.begin(), days_.end(), [](QCheckBox* d) { return d->isChecked(); });
    for (QCheckBox* day : days_) day->setChecked(!allChecked);
}

void DialBackDialog::lockForReadOnly() {
    // Text fields are made read-only, so their values can still be selected; lists, boxes and
    // buttons are disabled. The casts give the initializer list one element type.
    for (QLineEdit* edit : {hostNumber_, static_cast<QLineEdit*>(firstTime_), static_cast<QLineEdit*>(secondTime_),
                            messagesLeft_})
        edit->setReadOnly(true);
    for (QWidget* control : std::initializer_list<QWidget*>{callType_, fullSms_, callIn_, routing_, trigger_,
                                                            interval_, randomHours_, allDays_, hubListen_})
        control->setEnabled(false);
    for (QCheckBox* day : days_) day->setEnabled(false);
}

bool DialBackDialog::eventFilter(QObject* watched, QEvent* event) {
    // The count is normalised whenever its field loses focus, so the shown value is corrected
    // before the user moves on.
    if (watched == messagesLeft_ && event->type() == QEvent::FocusOut) normaliseMessagesLeft();
    return QDialog::eventFilter(watched, event);
}

void DialBackDialog::normaliseMessagesLeft() {
    const QString text = messagesLeft_->text();
    // An empty field becomes 0. A count above the upper end of the messagesLeft range is cut to
    // that end; for example, 999 with a range of 0..200 becomes 200. Without a known range the
    // upper end is 0, so any positive count becomes 0.
    if (text.isEmpty())
        messagesLeft_->setText(QStringLiteral("0"));
    else if (const long most = wholeNumberRange("messagesLeft").value_or(std::make_pair(0L, 0L)).second;
             text.toLong() > most)
        messagesLeft_->setText(QString::number(most));
}

bool DialBackDialog::confirmWarnings() {
    // The warnings judge a local copy of the shown values overwritten from the controls, so
    // answering No leaves shown_ untouched and keeps the dialog open.
    LoggerWideSettings entered = shown_.values;
    storeInto(entered);
    return confirmCallInWarnings(this, entered, shown_.firmware);
}

void DialBackDialog::accept() {
    // A read-only dialog never accepts: OK closes it as rejected, so its caller stores nothing.
    if (shown_.readOnly) {
        QDialog::reject();
        return;
    }
    // Normalised first so the warnings see the corrected count. Each failed check returns and
    // keeps the dialog open.
    normaliseMessagesLeft();
    if (!telephoneNumberAccepted(this, QStringLiteral("The host number"), *hostNumber_)) return;
    if (!confirmWarnings()) return;
    QDialog::accept();
}

void DialBackDialog::storeInto(LoggerWideSettings& wide) const {
    wide.setHostNumber(hostNumber_->text().toStdString());
    wide.setCallType(callType_->currentIndex());
    wide.setCallInOn(callIn_->isChecked() ? 1 : 0);
    wide.setRandomHours(randomHours_->currentIndex());
    wide.setRoutingNumber(routing_->currentIndex());
    wide.setTrigger(chosenTrigger());
    wide.setFullSms(fullSms_->isChecked() ? 1 : 0);
    // Both time triggers store "255" as the message count. Only the interval trigger stores the
    // typed count and the chosen period.
    switch (chosenTrigger()) {
    case TriggerTwoTimes:
        wide.setMessagesLeft("255");
        wide.setSecondCallInTime(secondTime_->text().toStdString());
        wide.setFirstCallInTime(firstTime_->text().toStdString());
        break;
    case TriggerTime:
        wide.setMessagesLeft("255");
        wide.setFirstCallInTime(firstTime_->text().toStdString());
        break;
    default:
        wide.setMessagesLeft(messagesLeft_->text().toStdString());
        wide.selectCallInPeriod(interval_->currentIndex());
        break;
    }
    for (int day = 0; day < 7; ++day) wide.setCallInDay(day, days_[std::size_t(day)]->isChecked() ? 1 : 0);
    wide.setHubListen(hubListen_->currentIndex());
}

void DialBackDialog::onSaveSignalLog() {
    const QDateTime now = QDateTime::currentDateTime();
    SignalLogEntry entry;
    entry.loggerId = shown_.loggerId;
    entry.location = shown_.location;
    // The PC's local time at the moment of saving.
    entry.savedAt = CalendarTime::fromParts(now.date().year(), now.date().month(), now.date().day(),
                                            now.time().hour(), now.time().minute(), now.time().second());
    // The button's caption, which setUpSignalChart chose per record, names which record was saved.
    entry.caption = saveSignalLog_->text().toStdString();
    // Only the short-term record carries samples into the entry; a daily save writes the header
    // and caption alone.
    if (signalKind_ == SignalKind::ShortTerm) entry.samples = shown_.values.signalRecord();
    const FileStatus status = appendSignalLog(signalLogPath_, entry);
    // On failure the user sees the failure text and no success message.
    if (!status) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(failureMessage(status)));
        return;
    }
    // The "%s" in the message is replaced by the log's absolute path.
    QMessageBox::information(this, windowTitle(),
                             loadText(strings::SignalLogSavedMessage)
                                 .replace(QLatin1String("%s"), QString::fromStdString(absolutePath(signalLogPath_))));
}

void DialBackDialog::onHubRecords() {
    // Shown modally over this dialog with the hub record lines of the shown values.
    HubRecordsDialog records(shown_.values.hubRecordLines(), this);
    records.exec();
}
