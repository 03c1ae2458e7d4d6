/*
 * Shows and edits one channel's pulse or analogue alarm: the high and low limits, the alarm delay,
 * the alarm number, the on and profiling boxes, and two charts of 24 hourly high and low limits.
 * Init stores the page records and calls readRecords, which turns the stored counts into values
 * under the records lock. It then fills the controls, applies the locks and collapses the chart
 * frame when profiling is off or the profiles were never read. Everything as first shown is kept
 * in m_shown, so store() writes a fresh count only for a value the user changed. accept() checks
 * the alarm number, asks when an armed alarm has none, gives up if answerDropped says so, and only
 * then calls store().
 */
#include "alarm_dialog.h"

#include "answer_dropped.h"
#include "chart_cursors.h"
#include "chart_wnd.h"
#include "dialog_units.h"
#include "edit_questions.h"
#include "encodings.h"
#include "ex_time_edit.h"
#include "firmware.h"
#include "help_tip.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "number_edit.h"
#include "page_pictures.h"
#include "session_data.h"
#include "string_ids.h"
#include "string_table.h"
#include "telephone_entry.h"
#include "validated_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

namespace {

// Loads a string resource by its id as a QString.
QString text(int id) { return QString::fromStdString(strings::loadString(id)); }
// "%g" keeps six significant digits. The same formatting is used to compare texts in leaveHigh,
// leaveLow and store, so an untouched value compares equal to what was shown.
QString gText(double value) { return QString::asprintf("%g", value); }

// ToolOrder, ToolIds and ToolX run in parallel: index i gives a button's tool, help id and x in
// dialog units. The object names' "DFAR" letters follow the same order.
constexpr std::array<ChartTool, 4> ToolOrder{ChartTool::D, ChartTool::F, ChartTool::A, ChartTool::R};
constexpr std::array<int, 4> ToolIds{AlarmDialog::ToolDId, AlarmDialog::ToolFId, AlarmDialog::ToolAId, AlarmDialog::ToolRId};
constexpr std::array<int, 4> ToolX{7, 21, 34, 45};

// Template size in dialog units. WiderLimitUnits is added to the width and to every x that lies
// right of the limit edits.
constexpr int TemplateWidth = 226;
constexpr int TemplateHeight = 220;
constexpr int WiderLimitUnits = 10;
// The collapsed frame keeps this many pixels below the "Profiling" box.
constexpr int CollapsedFrameMargin = 25;
// The tool strip: the pointer at or below the tool buttons and left of this x.
constexpr int ToolStripRightUnits = 66;
// The same y as the tool buttons in placeControls.
constexpr int ToolStripTopUnits = 185;
// Pixels between the bottom of the Profiling box and the "not read" line.
constexpr int ProfilesNotReadGap = 4;
const QString ProfilesNotReadText = QStringLiteral("Alarm profiles: not read");
const QString ProfilesNotReadReason = QStringLiteral(
    "A record file or an archive holds no alarm profiles: they are read over infra-red or the modem.");

}  // namespace

// placeControls must follow buildControls, because it indexes m_labels in creation order. Mouse
// tracking lets mouseMoveEvent run without a button held, so the cursor follows the tool strip.
AlarmDialog::AlarmDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("alarmDialog"));
    buildControls();
    placeControls();
    setMouseTracking(true);
    new HelpKeyFilter(this);
}

void AlarmDialog::buildControls() {
    // Every label is appended to m_labels. placeControls reaches them by index: 0 alarm number, 1
    // duration, 2 high, 3 low, 4 scale.
    auto label = [this](int id, const QString& caption) {
        auto* l = new QLabel(caption, this);
        helpTip::setControlId(l, id);
        m_labels.push_back(l);
        return l;
    };
    label(AlarmNumberLabelId, text(strings::AlarmNumberLabel));
    m_alarmNumber = new ValidatedEdit(AlarmNumberId, this);
    m_alarmNumber->setObjectName(QStringLiteral("alarmNumber"));
    m_alarmNumber->setMaxLength(AlarmNumberLength);
    label(DurationLabelId, text(strings::DurationLabel));
    m_duration = new CExTimeEdit(this);
    m_duration->setObjectName(QStringLiteral("duration"));
    helpTip::setControlId(m_duration, DurationId);
    // The filter lets eventFilter see the duration losing focus, so leaveDuration can round the
    // typed delay.
    m_duration->installEventFilter(this);
    label(0, text(strings::AlarmHighLabel));
    label(0, text(strings::AlarmLowLabel));
    m_high = new NumberEdit(HighId, 0, this);
    m_high->setObjectName(QStringLiteral("high"));
    m_low = new NumberEdit(LowId, 0, this);
    m_low->setObjectName(QStringLiteral("low"));
    for (auto* edit : {m_high, m_low}) edit->setAlignment(Qt::AlignRight);
    // Leaving a limit edit clamps its value to the range the scale allows.
    connect(m_high, &NumberEdit::left, this, &AlarmDialog::leaveHigh);
    connect(m_low, &NumberEdit::left, this, &AlarmDialog::leaveLow);
    m_highUnit = new QLabel(this);
    helpTip::setControlId(m_highUnit, HighUnitId);
    m_lowUnit = new QLabel(this);
    helpTip::setControlId(m_lowUnit, LowUnitId);
    m_alarmOn = new QCheckBox(text(strings::AlarmOnCheck), this);
    m_alarmOn->setObjectName(QStringLiteral("alarmOn"));
    helpTip::setControlId(m_alarmOn, AlarmOnId);
    connect(m_alarmOn, &QCheckBox::clicked, this, &AlarmDialog::onAlarmOnClicked);
    m_profiling = new QCheckBox(text(strings::ProfilingCheck), this);
    m_profiling->setObjectName(QStringLiteral("profiling"));
    helpTip::setControlId(m_profiling, ProfilingId);
    // Stays hidden unless fillControls finds profiling or unread profiles, so noteCollapsible
    // skips it until then.
    m_profiling->hide();
    connect(m_profiling, &QCheckBox::clicked, this, &AlarmDialog::onProfilingClicked);
    m_frame = new QGroupBox(this);
    helpTip::setControlId(m_frame, ProfilingFrameId);
    m_highChart = new CChartWnd(this);
    m_highChart->setObjectName(QStringLiteral("highChart"));
    helpTip::setControlId(m_highChart, HighChartId);
    m_lowChart = new CChartWnd(this);
    m_lowChart->setObjectName(QStringLiteral("lowChart"));
    helpTip::setControlId(m_lowChart, LowChartId);
    // Each lambda captures i by value, so each button selects its own tool from ToolOrder.
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("tool%1").arg(QLatin1Char("DFAR"[i])));
        helpTip::setControlId(button, ToolIds[i]);
        connect(button, &QPushButton::clicked, this, [this, i] { selectTool(ToolOrder[i]); });
        m_tools[i] = button;
    }
    label(ScaleLabelId, text(strings::ScaleLabel));
    m_scaleDown = new QPushButton(text(strings::ScaleDownButton), this);
    m_scaleDown->setObjectName(QStringLiteral("scaleDown"));
    helpTip::setControlId(m_scaleDown, ScaleDownId);
    connect(m_scaleDown, &QPushButton::clicked, this, [this] { scaleBy(false); });
    m_scaleUp = new QPushButton(text(strings::ScaleUpButton), this);
    m_scaleUp->setObjectName(QStringLiteral("scaleUp"));
    helpTip::setControlId(m_scaleUp, ScaleUpId);
    connect(m_scaleUp, &QPushButton::clicked, this, [this] { scaleBy(true); });
    m_scaleText = new QLineEdit(this);
    m_scaleText->setObjectName(QStringLiteral("scaleText"));
    // Only showScale writes this text.
    m_scaleText->setReadOnly(true);
    helpTip::setControlId(m_scaleText, ScaleTextId);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    // Connected to this class's accept override, which validates and stores before closing.
    connect(ok, &QPushButton::clicked, this, &AlarmDialog::accept);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &AlarmDialog::reject);
}

void AlarmDialog::placeControls() {
    // Converts template dialog units to pixels for the dialog's current font.
    const DialogUnits u(font());
    auto labelAt = [&](std::size_t i, int x, int y, int w, int h) { m_labels[i]->setGeometry(u.rect(x, y, w, h)); };
    labelAt(0, 7, 3, 33, 14);
    m_alarmNumber->setGeometry(u.rect(40, 3, 72, 12));
    labelAt(1, 7, 21, 69, 10);
    m_duration->setGeometry(u.rect(78, 20, 34, 12));
    labelAt(2, 114, 3, 18, 12);
    labelAt(3, 114, 19, 18, 12);
    // The limit edits are wider than the template's 31 units, which clip a
    // value such as "0.0111111"; everything right of them moves over.
    m_high->setGeometry(u.rect(133, 3, 31 + WiderLimitUnits, 12));
    m_low->setGeometry(u.rect(133, 20, 31 + WiderLimitUnits, 13));
    m_highUnit->setGeometry(u.rect(166 + WiderLimitUnits, 3, 16, 12));
    m_lowUnit->setGeometry(u.rect(165 + WiderLimitUnits, 20, 17, 12));
    m_alarmOn->setGeometry(u.rect(182 + WiderLimitUnits, 3, 42, 14));
    m_profiling->setGeometry(u.rect(182 + WiderLimitUnits, 21, 42, 10));
    // The frame spans both charts and the tool row, from 39 to 197 units.
    m_frame->setGeometry(u.rect(4, 39, 218 + WiderLimitUnits, 158));
    m_highChart->setGeometry(u.rect(6, 44, 213 + WiderLimitUnits, 69));
    m_lowChart->setGeometry(u.rect(6, 116, 213 + WiderLimitUnits, 69));
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        m_tools[i]->setGeometry(u.rect(ToolX[i], 185, 13, 11));
        // The icon is 4 pixels smaller than its button each way, so the icon is made after the
        // geometry fixes that size.
        m_tools[i]->setIconSize(m_tools[i]->size() - QSize(4, 4));
        m_tools[i]->setIcon(pagePictures::tool(ToolOrder[i], m_tools[i]->iconSize()));
    }
    labelAt(4, 127 + WiderLimitUnits, 187, 21, 8);
    m_scaleDown->setGeometry(u.rect(149 + WiderLimitUnits, 185, 15, 12));
    m_scaleUp->setGeometry(u.rect(164 + WiderLimitUnits, 185, 15, 12));
    m_scaleText->setGeometry(u.rect(180 + WiderLimitUnits, 185, 40, 12));
    findChild<QPushButton*>(QStringLiteral("ok"))->setGeometry(u.rect(185 + WiderLimitUnits, 202, 37, 14));
    findChild<QPushButton*>(QStringLiteral("cancel"))->setGeometry(u.rect(144 + WiderLimitUnits, 202, 37, 14));
    // The uncollapsed height in pixels.
    m_fullHeight = u.toPixelsY(TemplateHeight);
    setFixedSize(u.toPixelsX(TemplateWidth + WiderLimitUnits), m_fullHeight);
    // updateCursor uses only the top and right of this rectangle.
    m_toolStrip = QRect(0, u.toPixelsY(ToolStripTopUnits), u.toPixelsX(ToolStripRightUnits), height());
    // Lowered so the frame draws behind the charts and buttons it encloses.
    m_frame->lower();
}

CChartWnd* AlarmDialog::chart(ChartRole role) const { return role == ChartRole::High ? m_highChart : m_lowChart; }

// Holds the records lock throughout. r is this channel's record and r0 is record 0, which gives
// the firmware number and the profile slots. Profiling counts only once the profiles were read:
// hasProfiling 1 with profilesRead 0 gives hasProfiling false and profilesUnread true.
AlarmDialog::Limits AlarmDialog::readRecords() {
    Limits limits;
    Shown& shown = m_shown;
    auto guard = m_records.lock();
    const LoggerSetup& r = *m_records.record;
    const LoggerSetup& r0 = *m_records.record0;
    const LoggerWideSettings& w = m_records.session->wide;
    limits.firmware = r0.firmwareNumber(w);
    // Profiles that were never read (a record file, an archive) are shown as
    // not read and locked: no hour of them is ever written or sent.
    limits.hasProfiling = w.hasProfiling != 0 && w.profilesRead != 0;
    limits.profilesUnread = w.hasProfiling != 0 && w.profilesRead == 0;
    // The logging interval converts delay codes to text and back, here and in leaveDuration and
    // store.
    m_intervalMs = w.intervalMs();
    const bool pulse = m_input == AlarmInput::Pulse;
    if (pulse) {
        limits.caption = encodings::pulseTypeName(r.pulseType());
        limits.unit = encodings::pulseUnitPerSecond(r.pulseType());
    } else {
        limits.caption = encodings::analogueTypeName(r.analogueType());
        limits.unit = encodings::analogueTypeUnit(r.analogueType(), limits.firmware);
    }
    limits.scale = alarmScale(r, w, m_input);
    // Full scale and resolution bound the leaveHigh clamp and both charts.
    m_fullScale = static_cast<float>(limits.scale.fullScale);
    m_resolution = static_cast<float>(limits.scale.resolution);
    shown.highCount = pulse ? r.pulseValueA() : r.analogueValueA();
    shown.lowCount = pulse ? r.pulseValueB() : r.analogueValueB();
    shown.delay = pulse ? r.pulseDelay() : r.analogueDelay();
    limits.high = alarmValueOfCount(r, w, m_input, shown.highCount);
    limits.low = alarmValueOfCount(r, w, m_input, shown.lowCount);
    limits.duration = encodings::alarmDelayText(shown.delay, m_intervalMs);
    limits.mode = pulse ? r.pulseAlarmMode() : r.analogueAlarmMode();
    limits.alarmNumber = w.alarmNumber;
    // Slot argument 0 is the high profile and 1 the low, the same choice store writes back.
    shown.highCounts = profileCounts(w, profileSlot(r0, w, m_channel, m_input, 0));
    shown.lowCounts = profileCounts(w, profileSlot(r0, w, m_channel, m_input, 1));
    for (std::size_t h = 0; h < 24; ++h) {
        limits.highValues[h] = alarmValueOfCount(r, w, m_input, shown.highCounts[h]);
        limits.lowValues[h] = alarmValueOfCount(r, w, m_input, shown.lowCounts[h]);
        limits.highProfile[h] = static_cast<float>(limits.highValues[h]);
        limits.lowProfile[h] = static_cast<float>(limits.lowValues[h]);
    }
    // store compares each chart hour against these floats to tell which hours were edited.
    shown.highValues = limits.highProfile;
    shown.lowValues = limits.lowProfile;
    return limits;
}

// With records not loaded it returns before anything is filled, and accept then only closes.
// m_answer keeps the logger generation and data mutex for answerDropped. fillControls must come
// before applyLocks, which overrides its enable states. noteCollapsible follows them because it
// skips hidden children.
void AlarmDialog::Init(int channel, AlarmInput input, const PageRecords& records, const PageMode& mode) {
    m_channel = channel;
    m_input = input;
    m_records = records;
    m_mode = mode;
    if (!records.loaded()) return;
    m_answer.emplace(records.loggerGeneration, records.dataMutex);
    const Limits limits = readRecords();
    // Up to this firmware the alarms are shown without letting them change,
    // unless the logger is reached over the modem.
    m_viewOnly = limits.firmware <= firmware::AlarmsViewOnly && !mode.modem;
    m_hasProfiling = limits.hasProfiling;
    m_unit = limits.unit;
    // The caption format takes the type name and the channel numbered from 1.
    setWindowTitle(QString::asprintf(strings::loadString(strings::AlarmCaption).c_str(), limits.caption.c_str(),
                                     channel + 1));
    m_initialScale =
        static_cast<float>(initialProfileScale(limits.scale, m_input, limits.highValues, limits.lowValues));
    fillControls(limits);
    selectTool(ChartTool::D);
    applyLocks();
    noteCollapsible();
    // The not-read line is placed after collapsing, in the room left below the Profiling box. It
    // was hidden during noteCollapsible, so a collapse neither hides nor moves it.
    setCollapsed(m_profilesUnread || !m_profiling->isChecked());
    if (m_profilesUnread) placeProfilesUnread();
}

// The stored mode is known, the hours are not: the box shows the mode, locked,
// and a line says why there are no charts.
void AlarmDialog::showProfilesUnread(bool profilingOn) {
    // The box is checked for stored mode 2 and disabled. m_hasProfiling stays false, so the single
    // limit edits stay usable.
    m_profilesUnread = true;
    m_profiling->show();
    m_profiling->setChecked(profilingOn);
    m_profiling->setEnabled(false);
    m_profiling->setToolTip(ProfilesNotReadReason);
    // Created hidden so noteCollapsible leaves it out; placeProfilesUnread shows it.
    m_profilesNotRead = new QLabel(ProfilesNotReadText, this);
    m_profilesNotRead->setObjectName(QStringLiteral("profilesNotRead"));
    m_profilesNotRead->setToolTip(ProfilesNotReadReason);
    m_profilesNotRead->hide();
}

// Below the Profiling box, in the room the collapsed frame leaves.
void AlarmDialog::placeProfilesUnread() {
    // Left-aligned with the first label, with the same margin on the right.
    const int top = m_profiling->geometry().bottom() + ProfilesNotReadGap;
    const int left = m_labels.front()->x();
    m_profilesNotRead->setGeometry(left, top, width() - 2 * left,
                                   m_profilesNotRead->sizeHint().height());
    m_profilesNotRead->show();
}

// The shown texts are taken from the edits after setText, so store compares against the exact
// formatted strings.
void AlarmDialog::fillControls(const Limits& limits) {
    Shown& shown = m_shown;
    const QString unit = QString::fromStdString(limits.unit);
    m_highUnit->setText(unit);
    m_lowUnit->setText(unit);
    m_high->setText(gText(limits.high));
    m_low->setText(gText(limits.low));
    m_duration->SetTime(QString::fromStdString(limits.duration));
    ValidatedEdit::Rules rules;
    rules.digitsOnly = true;
    rules.plusAllowed = true;
    m_alarmNumber->bind(QString::fromStdString(limits.alarmNumber), rules, nullptr);
    shown.high = m_high->text();
    shown.low = m_low->text();
    shown.duration = m_duration->GetText();
    // Mode 0 is off, 2 is profiling, and any other value is armed without a profile.
    const bool armed = limits.mode != 0;
    m_alarmOn->setChecked(armed);
    if (limits.profilesUnread) showProfilesUnread(limits.mode == 2);
    if (m_hasProfiling) {
        m_profiling->show();
        m_profiling->setChecked(limits.mode == 2);
        // Profiling can be ticked only while the alarm is on. While it is ticked, the hours on the
        // charts replace the single limits, so those edits are disabled.
        m_profiling->setEnabled(armed);
        m_high->setEnabled(!m_profiling->isChecked());
        m_low->setEnabled(!m_profiling->isChecked());
    }
    // Each chart's Init is passed the other chart first.
    m_highChart->Init(m_lowChart, CChartWnd::HighRole, CChartWnd::HighColourIndex, m_fullScale, m_resolution,
                      m_initialScale, unit, limits.highProfile);
    m_lowChart->Init(m_highChart, CChartWnd::LowRole, CChartWnd::LowColourIndex, m_fullScale, m_resolution,
                     m_initialScale, unit, limits.lowProfile);
    showScale();
}

// Locked for firmware that is view-only, a read-only mode or an archive.
bool AlarmDialog::lockedForEdits() const { return m_viewOnly || m_mode.readOnly || m_mode.archive; }

// Locked: every edit becomes read-only and the boxes, charts and scale buttons are disabled. In
// SMS mode the limits become writable, and an unticked Profiling box is disabled with the limits
// enabled. Otherwise all four edits become writable and the alarm box is enabled, and Profiling
// keeps the state fillControls gave it.
void AlarmDialog::applyLocks() {
    if (lockedForEdits()) {
        for (QLineEdit* edit : {static_cast<QLineEdit*>(m_alarmNumber), static_cast<QLineEdit*>(m_high),
                                static_cast<QLineEdit*>(m_low), static_cast<QLineEdit*>(m_duration)})
            edit->setReadOnly(true);
        for (QWidget* w : {static_cast<QWidget*>(m_alarmOn), static_cast<QWidget*>(m_highChart),
                           static_cast<QWidget*>(m_lowChart), static_cast<QWidget*>(m_scaleDown),
                           static_cast<QWidget*>(m_scaleUp), static_cast<QWidget*>(m_profiling)})
            w->setEnabled(false);
        return;
    }
    if (m_mode.sms) {
        m_high->setReadOnly(false);
        m_low->setReadOnly(false);
        if (!m_profiling->isChecked()) {
            m_profiling->setEnabled(false);
            m_high->setEnabled(true);
            m_low->setEnabled(true);
        }
        return;
    }
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_alarmNumber), static_cast<QLineEdit*>(m_high),
                            static_cast<QLineEdit*>(m_low), static_cast<QLineEdit*>(m_duration)})
        edit->setReadOnly(false);
    m_alarmOn->setEnabled(true);
}

// Sorts the visible direct children: those wholly inside the frame are hidden on collapse, those
// at or below its bottom are moved, and the rest stay. The frame shrinks until its bottom is
// CollapsedFrameMargin pixels below the Profiling box. For example, a frame bottom of 400 and a
// box bottom of 70 give a collapse of 305.
void AlarmDialog::noteCollapsible() {
    m_frameRect = m_frame->geometry();
    m_inside.clear();
    m_below.clear();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == m_frame || child->isHidden() || child->isWindow()) continue;
        if (m_frameRect.contains(child->geometry()))
            m_inside.push_back(child);
        else if (child->geometry().top() >= m_frameRect.bottom())
            m_below.push_back(child);
    }
    m_collapseBy = m_frameRect.bottom() - m_profiling->geometry().bottom() - CollapsedFrameMargin;
    m_collapsed = false;
}

void AlarmDialog::setCollapsed(bool collapse) {
    // Nothing is done when the state already matches, or when the layout leaves nothing to
    // collapse.
    if (collapse == m_collapsed || m_collapseBy <= 0) return;
    const int d = collapse ? -m_collapseBy : m_collapseBy;
    for (QWidget* w : m_inside) w->setVisible(!collapse);
    m_frame->resize(m_frame->width(), m_frame->height() + d);
    // Collapsed, the frame would only be an empty bar across the dialog.
    m_frame->setVisible(!collapse);
    // The widgets below, such as OK and Cancel, move by the same d the dialog height changes, so
    // they keep their distance from the bottom.
    for (QWidget* w : m_below) w->move(w->x(), w->y() + d);
    setFixedSize(width(), height() + d);
    m_collapsed = collapse;
    if (!collapse)
        for (QWidget* w : m_inside) w->update();
}

// The current tool's button is disabled so it reads as pressed. Both charts always get the same
// tool.
void AlarmDialog::selectTool(ChartTool tool) {
    for (std::size_t i = 0; i < m_tools.size(); ++i) m_tools[i]->setEnabled(ToolOrder[i] != tool);
    m_highChart->setTool(tool);
    m_lowChart->setTool(tool);
}

// Both charts are scaled in separate statements, so neither call is skipped. The button for this
// direction is disabled once either chart can go no further, and the opposite button is enabled
// again.
void AlarmDialog::scaleBy(bool up) {
    const bool highMore = up ? m_highChart->ScaleUp() : m_highChart->ScaleDown();
    const bool lowMore = up ? m_lowChart->ScaleUp() : m_lowChart->ScaleDown();
    QPushButton* same = up ? m_scaleUp : m_scaleDown;
    QPushButton* other = up ? m_scaleDown : m_scaleUp;
    other->setEnabled(true);
    if (!highMore || !lowMore) same->setEnabled(false);
    showScale();
}

// The text comes from the high chart's scale alone, followed by the unit.
void AlarmDialog::showScale() {
    m_scaleText->setText(m_highChart->GetScaleText() + QString::fromStdString(m_unit));
}

// Does nothing without profiling or in SMS mode. Turning the alarm on with Profiling unticked
// offers the Profiling box. Any other click clears it, collapses the charts and disables it. The
// single limits are enabled in both cases.
void AlarmDialog::onAlarmOnClicked() {
    if (!m_hasProfiling || m_mode.sms) return;
    if (m_alarmOn->isChecked() && !m_profiling->isChecked()) {
        m_profiling->show();
        m_profiling->setEnabled(true);
    } else {
        m_profiling->setChecked(false);
        setCollapsed(true);
        m_profiling->setEnabled(false);
    }
    m_high->setEnabled(true);
    m_low->setEnabled(true);
}

// In SMS mode Profiling cannot be ticked: a click unticks it, collapses the charts and leaves both
// limits writable. Otherwise ticking it opens the charts and disables the single limits.
void AlarmDialog::onProfilingClicked() {
    if (m_mode.sms) {
        m_profiling->setChecked(false);
        setCollapsed(true);
        m_profiling->setEnabled(false);
        for (NumberEdit* edit : {m_high, m_low}) {
            edit->setEnabled(true);
            edit->setReadOnly(false);
        }
        return;
    }
    const bool ticked = m_profiling->isChecked();
    setCollapsed(!ticked);
    m_high->setEnabled(!ticked);
    m_low->setEnabled(!ticked);
}

// Clamped to the range from resolution to full scale. With resolution 0.01 and full scale 100, "0"
// becomes "0.01" and "250" becomes "100". A text that is not a number reads as 0, so it becomes
// the resolution.
void AlarmDialog::leaveHigh() {
    if (m_viewOnly || m_mode.readOnly || m_high->isReadOnly()) return;
    const double value = std::clamp(m_high->text().toDouble(), static_cast<double>(m_resolution),
                                    static_cast<double>(m_fullScale));
    // The text is rewritten only when the formatting differs, so a value left alone still matches
    // m_shown.
    if (gText(value) != m_high->text()) m_high->setText(gText(value));
}

void AlarmDialog::leaveLow() {
    if (m_viewOnly || m_mode.readOnly || m_low->isReadOnly()) return;
    // Only an upper bound applies here; the low limit has no floor.
    const double value = std::min(m_low->text().toDouble(), static_cast<double>(m_fullScale));
    if (gText(value) != m_low->text()) m_low->setText(gText(value));
}

void AlarmDialog::leaveDuration() {
    if (m_viewOnly || m_mode.readOnly || m_duration->isReadOnly()) return;
    // Rounds the typed delay to a delay code and shows that code's text. A text that cannot be
    // read stays as typed.
    const auto delay = encodings::alarmDelayFromText(m_duration->GetText().toStdString(), m_intervalMs);
    if (delay) m_duration->SetTime(QString::fromStdString(encodings::alarmDelayText(*delay, m_intervalMs)));
}

bool AlarmDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only focus-out on the duration is handled, and the event always goes on to QDialog.
    if (watched == m_duration && event->type() == QEvent::FocusOut) leaveDuration();
    return QDialog::eventFilter(watched, event);
}

void AlarmDialog::accept() {
    // Nothing can have been changed in a locked dialog, so nothing is stored.
    if (lockedForEdits() || !m_records.loaded()) {
        QDialog::accept();
        return;
    }
    // A refused number keeps the dialog open with nothing stored.
    if (!telephoneNumberAccepted(this, QStringLiteral("The alarm number"), *m_alarmNumber)) return;
    if (alarmNumberMissing(m_alarmOn->isChecked() ? 1 : 0, m_alarmNumber->text().toStdString())) {
        // The default is No. Any answer but Yes keeps the dialog open.
        const auto answer = QMessageBox::warning(this, windowTitle(), text(strings::NoAlarmNumberWarning),
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    // When answerDropped gives true the dialog is rejected and nothing is written.
    if (answerDropped(*m_answer, this)) {
        QDialog::reject();
        return;
    }
    store();
    QDialog::accept();
}

// Writes under the records lock. The counts, the delay and the profiles go to the channel record;
// the alarm number goes to the logger-wide settings.
void AlarmDialog::store() {
    const Shown& shown = m_shown;
    auto guard = m_records.lock();
    LoggerSetup& r = *m_records.record;
    LoggerWideSettings& w = m_records.session->wide;
    const bool pulse = m_input == AlarmInput::Pulse;
    // A text left as it was shown keeps its stored count: the shown value is rounded.
    auto countOf = [&](const NumberEdit* edit, const QString& before, std::uint16_t count) {
        // Example: a stored count shown as "0.0111111" could convert back to a different count, so
        // an untouched text keeps the original count.
        return edit->text() == before ? count : alarmCountOfValue(r, w, m_input, edit->text().toDouble());
    };
    const std::uint16_t high = countOf(m_high, shown.high, shown.highCount);
    const std::uint16_t low = countOf(m_low, shown.low, shown.lowCount);
    std::uint8_t delay = shown.delay;
    if (m_duration->GetText() != shown.duration)
        delay = encodings::alarmDelayFromText(m_duration->GetText().toStdString(), m_intervalMs).value_or(delay);
    if (pulse) {
        r.setPulseValueA(high);
        r.setPulseValueB(low);
        r.setPulseDelay(delay);
    } else {
        r.setAnalogueValueA(high);
        r.setAnalogueValueB(low);
        r.setAnalogueDelay(delay);
    }
    // Read before the new mode is written, for the no-profiling case below.
    const int oldMode = pulse ? r.pulseAlarmMode() : r.analogueAlarmMode();
    int mode = 0;
    if (m_hasProfiling) {
        // Only hours whose chart value differs from the float first shown get a new count. Every
        // other hour keeps its stored count.
        auto countsOf = [&](const CChartWnd* chart, const ProfileChartModel::Values& before,
                            const std::array<std::uint16_t, 24>& counts) {
            std::array<std::uint16_t, 24> result = counts;
            for (std::size_t h = 0; h < 24; ++h)
                if (chart->GetValue(static_cast<int>(h)) != before[h])
                    result[h] = alarmCountOfValue(r, w, m_input, chart->GetValue(static_cast<int>(h)));
            return result;
        };
        const LoggerSetup& r0 = *m_records.record0;
        // Pulse inputs use profiles A1 and A2, analogue inputs B1 and B2. Slot 0 is the high
        // profile and 1 the low, as readRecords read them.
        r.setAlarmProfile(pulse ? LoggerSetup::Profile::A1 : LoggerSetup::Profile::B1, w,
                          profileSlot(r0, w, m_channel, m_input, 0), countsOf(m_highChart, shown.highValues, shown.highCounts));
        r.setAlarmProfile(pulse ? LoggerSetup::Profile::A2 : LoggerSetup::Profile::B2, w,
                          profileSlot(r0, w, m_channel, m_input, 1), countsOf(m_lowChart, shown.lowValues, shown.lowCounts));
        mode = !m_alarmOn->isChecked() ? 0 : m_profiling->isChecked() ? 2 : 1;
    } else {
        // Without profiling a stored non-zero mode is kept. For example, stored 2 stays 2 while
        // the alarm is on, and stored 0 becomes 1.
        mode = !m_alarmOn->isChecked() ? 0 : oldMode == 0 ? 1 : oldMode;
    }
    if (pulse)
        r.setPulseAlarmMode(mode);
    else
        r.setAnalogueAlarmMode(mode);
    // setAlarmNumber raises alarmNumberChanged only when the text differs from the stored one.
    w.setAlarmNumber(m_alarmNumber->text().toStdString());
}

void AlarmDialog::updateCursor(const QPoint& pos) {
    // The tool cursor shows below the strip top and left of its right edge. The high chart's tool
    // is used because selectTool sets both charts alike.
    const bool inToolStrip = pos.y() >= m_toolStrip.top() && pos.x() < m_toolStrip.right();
    setCursor(chartCursor(inToolStrip ? toolCursorId(m_highChart->tool()) : DialogCursorId));
}

// Any mouse move over the dialog itself hides both charts' title tips, and so does moving the
// dialog.
void AlarmDialog::mouseMoveEvent(QMouseEvent* event) {
    updateCursor(event->position().toPoint());
    m_highChart->hideTitleTip();
    m_lowChart->hideTitleTip();
    QDialog::mouseMoveEvent(event);
}

void AlarmDialog::moveEvent(QMoveEvent* event) {
    m_highChart->hideTitleTip();
    m_lowChart->hideTitleTip();
    QDialog::moveEvent(event);
}
