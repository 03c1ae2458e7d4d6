/*
 * Builds the logging page: start now, start time and date, logging and sampling interval lists,
 * memory action, pre-power seconds and a call-in summary. Load copies values out of the shared
 * records under their lock and then fills the widgets. Each edit handler writes one setting back
 * under the lock, shows the stored form or refills what depends on it, and emits changed. The
 * interval lists map list indexes to interval positions through m_positions, which fillIntervals
 * rebuilds whenever the offered intervals may move. Until records are loaded every handler returns
 * without doing anything.
 */
#include "logging_page.h"

#include "dialog_units.h"
#include "encodings.h"
#include "help_tip.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "number_edit.h"
#include "page_pictures.h"
#include "session_data.h"
#include "string_ids.h"
#include "string_table.h"
#include "time_edit.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QString text(int id) { return QString::fromStdString(strings::loadString(id)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
QByteArray utf8(const std::string& s) { return QByteArray::fromStdString(s); }

// The call-in settings the summary shows, copied out under the lock.
struct CallIn {
    int firmware = 0;
    std::array<int, 7> days{};
    std::string host, first, second, messagesLeft;
    int trigger = 0, callType = 0, callInOn = 0, randomHours = 0;
};

// Active needs at least one call-in day and a non-empty host, and trigger 0 with messagesLeft
// "255" or "0" is inactive; for example trigger 1 with messagesLeft "0" is still active.
bool callInActive(const CallIn& c) {
    const bool anyDay = std::any_of(c.days.begin(), c.days.end(), [](int d) { return d != 0; });
    if (!anyDay || c.host.empty()) return false;
    return !(c.trigger == 0 && (c.messagesLeft == "255" || c.messagesLeft == "0"));
}

// Day texts have consecutive ids from SummaryDayFirst; a day that is off becomes one space, so
// days {1,0,0,0,0,0,0} give the first day's text and six spaces.
QString daysLine(const CallIn& c) {
    QString line;
    for (std::size_t k = 0; k < c.days.size(); ++k)
        line += c.days[k] != 0 ? text(strings::SummaryDayFirst + static_cast<int>(k)) : QStringLiteral(" ");
    return line;
}

// The table texts are printf formats whose conversions must match the arguments: two strings for
// trigger 0, a string and an int for 1, and two strings and an int for any other trigger.
QString timesLine(const CallIn& c) {
    switch (c.trigger) {
        case 0:
            return QString::asprintf(utf8(strings::loadString(strings::CallInEveryText)).constData(), c.first.c_str(),
                                     c.messagesLeft.c_str());
        case 1:
            return QString::asprintf(utf8(strings::loadString(strings::CallInTimeText)).constData(), c.first.c_str(),
                                     c.randomHours);
        default:
            return QString::asprintf(utf8(strings::loadString(strings::CallInTwoTimesText)).constData(),
                                     c.first.c_str(), c.second.c_str(), c.randomHours);
    }
}

}  // namespace

// Texts are set in Load, not here, so until then the page is only laid out.
LoggingPage::LoggingPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loggingPage"));
    buildControls();
    placeControls();
}

void LoggingPage::buildControls() {
    auto label = [this](int id, const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        helpTip::setControlId(l, id);
        return l;
    };
    auto combo = [this](int id, const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        helpTip::setControlId(c, id);
        return c;
    };
    m_group = new QGroupBox(this);
    helpTip::setControlId(m_group, GroupId);
    m_startNow = new QPushButton(this);
    // Checkable so that clicked carries the ticked state to onStartNowClicked.
    m_startNow->setCheckable(true);
    m_startNow->setObjectName(QStringLiteral("startNow"));
    helpTip::setControlId(m_startNow, StartNowId);
    connect(m_startNow, &QPushButton::clicked, this, &LoggingPage::onStartNowClicked);
    m_startTimeLabel = label(StartTimeLabelId, "startTimeLabel");
    m_startTime = new CTimeEdit(this);
    m_startTime->setObjectName(QStringLiteral("startTime"));
    helpTip::setControlId(m_startTime, StartTimeId);
    // The start time is stored on focus-out, which eventFilter turns into onStartTimeLeft.
    m_startTime->installEventFilter(this);
    m_startDateLabel = label(StartDateLabelId, "startDateLabel");
    m_startDate = new QDateEdit(this);
    m_startDate->setObjectName(QStringLiteral("startDate"));
    m_startDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_startDate->setCalendarPopup(true);
    helpTip::setControlId(m_startDate, StartDateId);
    connect(m_startDate, &QDateEdit::editingFinished, this, &LoggingPage::onStartDateLeft);
    // A date picked in the calendar pop-up is stored at once, as well as when editing finishes.
    connect(m_startDate->calendarWidget(), &QCalendarWidget::clicked, this, &LoggingPage::onStartDateLeft);
    m_loggingLabel = label(LoggingIntervalLabelId, "loggingLabel");
    m_logging = combo(LoggingIntervalId, "loggingInterval");
    // activated fires only for a user's choice, so the setCurrentIndex calls in fillIntervals do
    // not re-enter this handler.
    connect(m_logging, qOverload<int>(&QComboBox::activated), this, [this] { onIntervalChosen(true); });
    m_samplingLabel = label(SamplingIntervalLabelId, "samplingLabel");
    m_sampling = combo(SamplingIntervalId, "samplingInterval");
    connect(m_sampling, qOverload<int>(&QComboBox::activated), this, [this] { onIntervalChosen(false); });
    // An interval the logger holds that the list does not offer shows as such, not as a blank.
    for (QComboBox* list : {m_logging, m_sampling}) list->setPlaceholderText(QStringLiteral("(other)"));
    m_memActionLabel = label(MemActionLabelId, "memActionLabel");
    m_memAction = combo(MemActionId, "memAction");
    connect(m_memAction, qOverload<int>(&QComboBox::activated), this, &LoggingPage::onMemActionChosen);
    m_prePowerLabel = label(PrePowerLabelId, "prePowerLabel");
    m_prePower = new NumberEdit(PrePowerId, 0, this);
    m_prePower->setObjectName(QStringLiteral("prePower"));
    m_prePower->setMaxLength(PrePowerLength);
    connect(m_prePower, &NumberEdit::left, this, &LoggingPage::onPrePowerLeft);
    m_seconds = label(SecondsLabelId, "secondsLabel");
    m_callType = label(CallTypeId, "callType");
    m_callInTimes = label(CallInTimesId, "callInTimes");
    m_callInDays = label(CallInDaysId, "callInDays");
    m_hostNumber = label(HostNumberId, "hostNumber");
    m_callBack = new QPushButton(this);
    m_callBack->setObjectName(QStringLiteral("callBack"));
    helpTip::setControlId(m_callBack, CallBackId);
    connect(m_callBack, &QPushButton::clicked, this, &LoggingPage::onCallBackClicked);
}

void LoggingPage::placeControls() {
    const DialogUnits u(font());
    // Positions and sizes are in dialog units, converted through the page font.
    const struct {
        QWidget* widget;
        int x, y, w, h;
    } places[] = {
        {m_group, 2, 0, 215, 106},           {m_startNow, 7, 8, 76, 14},
        {m_startTimeLabel, 87, 10, 19, 11}, {m_startTime, 107, 9, 26, 12},
        {m_startDateLabel, 139, 9, 19, 11}, {m_startDate, 158, 8, 56, 12},
        {m_loggingLabel, 7, 34, 62, 12},    {m_logging, 69, 34, 44, 12},
        {m_samplingLabel, 7, 50, 62, 12},   {m_sampling, 69, 50, 44, 12},
        {m_memActionLabel, 117, 35, 46, 11}, {m_memAction, 163, 34, 51, 12},
        {m_prePowerLabel, 117, 49, 50, 12}, {m_prePower, 168, 49, 26, 12},
        {m_seconds, 196, 49, 15, 12},       {m_callType, 7, 71, 80, 9},
        {m_callInTimes, 87, 71, 125, 17},   {m_callInDays, 87, 88, 125, 8},
        {m_hostNumber, 87, 96, 125, 8},     {m_callBack, 3, 82, 80, 14},
    };
    for (const auto& p : places) p.widget->setGeometry(u.rect(p.x, p.y, p.w, p.h));
    // Two times with random hours take more than one line of the summary.
    m_callInTimes->setWordWrap(true);
    m_callInTimes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Set after the geometry, since the icon is sized 4 pixels smaller than the button's height.
    m_callBack->setIconSize(QSize(m_callBack->height() - 4, m_callBack->height() - 4));
    auto* intervalFrame = new QFrame(this);
    intervalFrame->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    intervalFrame->setGeometry(u.rect(4, 26, 211, 2));
    auto* summaryFrame = new QFrame(this);
    summaryFrame->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    summaryFrame->setGeometry(u.rect(4, 67, 211, 2));
    // Lowered so the frames and controls drawn inside its rectangle stay above it.
    m_group->lower();
    setMinimumSize(u.toPixelsX(TemplateWidth), u.toPixelsY(TemplateHeight));
}

void LoggingPage::Load(const PageRecords& records, const PageMode& mode) {
    // Stored even when not loaded, so every handler later sees the unloaded records and returns
    // early.
    m_records = records;
    m_mode = mode;
    if (!records.loaded()) return;
    m_group->setTitle(text(strings::LoggingStartGroup));
    m_startNow->setText(text(strings::StartNowButton));
    m_startTimeLabel->setText(text(strings::StartTimeLabel));
    m_startDateLabel->setText(text(strings::StartDateLabel));
    m_loggingLabel->setText(text(strings::LoggingIntervalLabel));
    m_samplingLabel->setText(text(strings::SamplingIntervalLabel));
    m_memActionLabel->setText(text(strings::MemActionLabel));
    m_prePowerLabel->setText(text(strings::PrePowerLabel));
    m_seconds->setText(text(strings::SecondsLabel));
    m_callBack->setText(text(strings::CallBackButton));

    // Values are copied while the lock is held; the widgets are filled only after it is released.
    std::string startTime, prePower;
    CalendarTime startDate;
    bool startStop = false;
    int memAction = 0;
    bool prePowerShown = false;
    {
        auto guard = m_records.lock();
        const LoggerSetup& r0 = *m_records.record0;
        const LoggerWideSettings& w = m_records.session->wide;
        m_firmware = r0.firmwareNumber(w);
        startTime = w.startTimeText;
        startDate = w.startDate;
        startStop = w.allowsStartStop != 0;
        // Any non-zero start/stop mode selects the second memory action.
        memAction = w.startStopMode != 0 ? 1 : 0;
        // Pre-power is offered only with an alarm input and firmware above PrePowerAbove.
        prePowerShown = r0.hasAlarmInput(w) && m_firmware > PrePowerAbove;
        prePower = encodings::prePowerText(w.prePowerCode);
    }
    // applyLocks only ever disables, so each Load first shows and enables these again; otherwise a
    // lock from an earlier Load would remain.
    for (QWidget* w : {static_cast<QWidget*>(m_startNow), static_cast<QWidget*>(m_startTimeLabel),
                       static_cast<QWidget*>(m_startTime), static_cast<QWidget*>(m_startDateLabel),
                       static_cast<QWidget*>(m_startDate), static_cast<QWidget*>(m_loggingLabel),
                       static_cast<QWidget*>(m_logging), static_cast<QWidget*>(m_memActionLabel),
                       static_cast<QWidget*>(m_memAction), static_cast<QWidget*>(m_group)}) {
        w->show();
        w->setEnabled(true);
    }
    // Start now is unticked on every Load, matching the time and date just enabled.
    m_startNow->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(m_sampling), static_cast<QWidget*>(m_prePower)}) w->setEnabled(true);
    m_startDate->setDate(QDate(startDate.year, startDate.month, startDate.day));
    m_startTime->SetTime(qs(startTime));

    m_memAction->clear();
    m_memAction->addItem(text(strings::MemActionFirst));
    // The second action exists only when start/stop is allowed; without it, index 0 is chosen
    // whatever the stored mode.
    if (startStop) m_memAction->addItem(text(strings::MemActionFirst + 1));
    m_memAction->setCurrentIndex(startStop ? memAction : 0);

    for (QWidget* w : {static_cast<QWidget*>(m_prePowerLabel), static_cast<QWidget*>(m_prePower),
                       static_cast<QWidget*>(m_seconds)})
        w->setVisible(prePowerShown);
    m_prePower->setText(qs(prePower));

    // Locks run last so they override the enabling done above.
    refreshCallInSummary();
    fillIntervals();
    applyLocks();
}

void LoggingPage::applyLocks() {
    // Read-only mode disables all seven editable controls, archive mode all but the logging list,
    // and SMS mode only the start controls and the memory action.
    const bool offline = m_mode.readOnly || m_mode.archive;
    for (QWidget* w : {static_cast<QWidget*>(m_startNow), static_cast<QWidget*>(m_startTime),
                       static_cast<QWidget*>(m_startDate), static_cast<QWidget*>(m_memAction)})
        if (offline || m_mode.sms) w->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(m_sampling), static_cast<QWidget*>(m_prePower)})
        if (offline) w->setEnabled(false);
    if (m_mode.readOnly) m_logging->setEnabled(false);
}

int LoggingPage::positionOfListIndex(int index) const {
    // Gives -1 for any index outside the list, such as the -1 of a combo box with nothing chosen.
    return index >= 0 && index < static_cast<int>(m_positions.size()) ? m_positions[static_cast<std::size_t>(index)]
                                                                         : -1;
}

int LoggingPage::listIndexOfPosition(int position) const {
    // Gives -1 when the position was skipped or is not offered, which leaves the combo box on its
    // placeholder.
    const auto found = std::find(m_positions.begin(), m_positions.end(), position);
    return found == m_positions.end() ? -1 : static_cast<int>(found - m_positions.begin());
}

void LoggingPage::fillIntervals() {
    std::vector<int> offered;
    int startStopMode = 0;
    int loggingPosition = 0;
    int samplingPosition = 0;
    bool samplingShown = false;
    {
        auto guard = m_records.lock();
        LoggerSetup& r0 = *m_records.record0;
        const LoggerWideSettings& w = m_records.session->wide;
        // The offered intervals are rebuilt from the current wide settings before they are read.
        r0.rebuildChoices(0, r0, w);
        offered = r0.intervalChoices();
        startStopMode = w.startStopMode;
        // Codes map to list positions through the start/stop mode, so the same code can sit at a
        // different position after the mode changes.
        loggingPosition = encodings::intervalPositionOfCode(w.loggingIntervalCode, startStopMode);
        samplingPosition = encodings::intervalPositionOfCode(w.samplingIntervalCode, startStopMode);
        samplingShown = samplingListShown(w);
    }
    m_positions.clear();
    m_logging->clear();
    m_sampling->clear();
    // List indexes and positions part after a skipped entry: if the gap sat at position 3,
    // m_positions would hold 0, 1, 2, 4 and onward, and list index 3 would mean position 4.
    for (std::size_t position = 0; position < offered.size(); ++position) {
        const int p = static_cast<int>(position);
        // This firmware has no interval of code 7: its entry is left out.
        if (m_firmware == IntervalGapFirmware && encodings::intervalCodeAtPosition(p, startStopMode) == GapIntervalCode)
            continue;
        m_positions.push_back(p);
        const QString caption = qs(encodings::intervalListText(offered[position]));
        // Both lists get the same captions, so one m_positions serves both.
        m_logging->addItem(caption);
        m_sampling->addItem(caption);
    }
    m_logging->setCurrentIndex(listIndexOfPosition(loggingPosition));
    m_samplingLabel->setVisible(samplingShown);
    m_sampling->setVisible(samplingShown);
    if (samplingShown) m_sampling->setCurrentIndex(listIndexOfPosition(samplingPosition));
}

void LoggingPage::onIntervalChosen(bool logging) {
    // Both indexes are read before the lock is taken; a sampling choice is ignored while that list
    // is hidden.
    if (!m_records.loaded()) return;
    const int loggingIndex = m_logging->currentIndex();
    const int samplingIndex = m_sampling->currentIndex();
    // isVisibleTo reports the list's own visibility even while the page itself is not shown.
    const bool samplingShown = m_sampling->isVisibleTo(this);
    {
        auto guard = m_records.lock();
        LoggerWideSettings& w = m_records.session->wide;
        if (logging) w.selectLoggingInterval(positionOfListIndex(loggingIndex));
        else if (samplingShown) w.selectSamplingInterval(positionOfListIndex(samplingIndex));
    }
    // Refilled because a new interval can change the offered choices and where the stored codes
    // sit.
    fillIntervals();
    emit changed();
}

void LoggingPage::onMemActionChosen(int index) {
    if (!m_records.loaded()) return;
    {
        auto guard = m_records.lock();
        LoggerWideSettings& w = m_records.session->wide;
        m_records.record0->setMemoryAction(w, index);
    }
    // The memory action is read from the start/stop mode, which also places the intervals, so both
    // lists are refilled.
    fillIntervals();
    emit changed();
}

void LoggingPage::onStartNowClicked(bool ticked) {
    if (!m_records.loaded()) return;
    {
        auto guard = m_records.lock();
        m_records.session->wide.setStartNow(ticked);
    }
    // While ticked, time and date are disabled, and their handlers, which check isEnabled, store
    // nothing.
    m_startTime->setEnabled(!ticked);
    m_startDate->setEnabled(!ticked);
    emit changed();
}

void LoggingPage::onStartTimeLeft() {
    if (!m_records.loaded() || !m_startTime->isEnabled()) return;
    std::string shown;
    {
        auto guard = m_records.lock();
        LoggerWideSettings& w = m_records.session->wide;
        w.setStartTimeText(m_startTime->text().toStdString());
        shown = w.startTimeText;
    }
    // The field shows the text the setter stored, not what was typed.
    m_startTime->SetTime(qs(shown));
    emit changed();
}

void LoggingPage::onStartDateLeft() {
    if (!m_records.loaded() || !m_startDate->isEnabled()) return;
    const QDate date = m_startDate->date();
    {
        auto guard = m_records.lock();
        // Stored as that day at 00:00:00.
        m_records.session->wide.setStartDate(CalendarTime::fromParts(date.year(), date.month(), date.day(), 0, 0, 0));
    }
    emit changed();
}

void LoggingPage::onPrePowerLeft() {
    // A hidden pre-power field is never stored.
    if (!m_records.loaded() || m_prePower->isHidden()) return;
    std::string shown;
    {
        auto guard = m_records.lock();
        LoggerWideSettings& w = m_records.session->wide;
        w.setPrePowerText(m_prePower->text().toStdString());
        // The text goes through the stored code and back, so the field shows the form the code
        // gives.
        shown = encodings::prePowerText(w.prePowerCode);
    }
    m_prePower->setText(qs(shown));
    emit changed();
}

// Builds the call-in summary from a copy of the settings; which lines appear depends on firmware
// thresholds.
void LoggingPage::refreshCallInSummary() {
    if (!m_records.loaded()) return;
    CallIn c;
    {
        auto guard = m_records.lock();
        const LoggerWideSettings& w = m_records.session->wide;
        c.firmware = m_records.record0->firmwareNumber(w);
        c.days = w.callInDays;
        c.host = w.hostNumber;
        c.first = w.firstCallInTime;
        c.second = w.secondCallInTime;
        c.messagesLeft = w.messagesLeft;
        c.trigger = w.trigger;
        c.callType = w.callType;
        c.callInOn = w.callInOn;
        c.randomHours = w.randomHours;
    }
    // Below CallInSummaryFrom all five summary widgets are hidden and nothing else is set.
    const bool summary = c.firmware >= CallInSummaryFrom;
    for (QWidget* w : {static_cast<QWidget*>(m_callBack), static_cast<QWidget*>(m_callType),
                       static_cast<QWidget*>(m_callInTimes), static_cast<QWidget*>(m_callInDays),
                       static_cast<QWidget*>(m_hostNumber)})
        w->setVisible(summary);
    if (!summary) return;
    m_callBack->setIcon(pagePictures::callBack(callInActive(c), m_callBack->iconSize()));
    m_callBack->setProperty("callInActive", callInActive(c));
    // Narrows the visibility set above: the call-back button shows only below CallBackButtonBelow.
    m_callBack->setVisible(c.firmware < CallBackButtonBelow);
    m_callInDays->setText(daysLine(c));
    // An empty number would leave "Host No." standing alone.
    const bool noHost = c.host.find_first_not_of(' ') == std::string::npos;
    const std::string host = noHost ? std::string("not set") : c.host;
    m_hostNumber->setText(QString::asprintf(utf8(strings::loadString(strings::SummaryHostText)).constData(),
                                            host.c_str()));
    // Above HostLineUpTo the host line is filled but hidden.
    if (c.firmware > HostLineUpTo) m_hostNumber->hide();
    // Firmware below DataCallsOnlyBelow shows a fixed data call type and only the first call-in
    // time.
    if (c.firmware < DataCallsOnlyBelow) {
        m_callType->setText(text(strings::SummaryCallTypeData));
        m_callInTimes->setText(
            QString::asprintf(utf8(strings::loadString(strings::SummaryCallInTime)).constData(), c.first.c_str()));
        return;
    }
    // Call type 1 is SMS; any other value reads as data, and any non-zero callInOn reads as on.
    const std::string callType = strings::loadString(c.callType == 1 ? strings::SummarySms : strings::SummaryData);
    const std::string onOff = strings::loadString(c.callInOn != 0 ? strings::SummaryOn : strings::SummaryOff);
    m_callType->setText(QString::asprintf(utf8(strings::loadString(strings::SummaryCallType)).constData(),
                                          callType.c_str(), onOff.c_str()));
    m_callInTimes->setText(timesLine(c));
}

// The argument is true only for firmware below SimpleDialBackBelow.
void LoggingPage::onCallBackClicked() { emit dialBackRequested(m_firmware < SimpleDialBackBelow); }

bool LoggingPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_startTime && event->type() == QEvent::FocusOut) onStartTimeLeft();
    // The event is passed on, not consumed, so the time edit still handles its own focus-out.
    return QWidget::eventFilter(watched, event);
}
