/*
 * Lays out and runs one channel's settings page: the identity fields, then a pulse row and an
 * analogue row with calibration, flow conversion and alarm buttons. Load copies the shared records
 * and mode, reads everything it needs from the channel's record under one lock, and then decides
 * which rows and controls to show from the firmware number and the channel's alarm bits. Each
 * edit, combo choice or dialog writes back into the same record under `m_records.lock()`, shows
 * the stored text again and emits `changed`. Every handler returns early until records are loaded.
 * Focus-out events reach the handlers through `eventFilter`. A partner page can take over the
 * quadrature pulse type.
 */
#include "normal_page.h"

#include "alarm_dialog.h"
#include "analogue.h"
#include "answer_dropped.h"
#include "dialog_units.h"
#include "display_options_dialog.h"
#include "encodings.h"
#include "help_tip.h"
#include "location_entry.h"
#include "logger_setup.h"
#include "logger_wide_settings.h"
#include "number_edit.h"
#include "page_pictures.h"
#include "session_data.h"
#include "string_ids.h"
#include "string_table.h"
#include "validated_edit.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

// Looks up a string-table entry by id and converts it for Qt.
QString text(int id) { return QString::fromStdString(strings::loadString(id)); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Pulse-type codes that make leaving the pulse combo hand quadrature to the partner channel.
constexpr int QuadBiType = 3;
constexpr int QuadRvType = 4;
// Entry of the partner's own pulse choices that `takeQuadratureFromPartner` stores; it needs at
// least four choices.
constexpr int PartnerQuadratureIndex = 3;
// Longest logger ID that `bindIdentity` allows in archive mode; `IdLength` below is the
// live-logger limit.
constexpr int IdLengthArchive = 8;
constexpr int IdLength = 6;
constexpr int FlowFactorLength = 6;

// The channel page's side of a typed location: the defaults question in a
// message box, and the Send Command press noted for the page to pass on.
class PageQuestions : public LocationHost {
public:
    // Keeps a reference to the records, so the object must not outlive them; `storeLocation` uses
    // it only as a local for a single call.
    PageQuestions(QWidget* parent, const PageRecords& records, bool archive)
        : m_parent(parent), m_records(records), m_archive(archive) {}
    bool askYesNo(const std::string& question) override {
        // The guard is taken before the modal box, so a logger read that happens while the user is
        // answering can be detected afterwards.
        const AnswerGuard guard(m_records.loggerGeneration, m_records.dataMutex);
        const bool yes = QMessageBox::question(m_parent, text(strings::ChannelPageTitle), qs(question),
                                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        // An answer given after the logger changed is still returned, but it is reported as not
        // applying through `answerApplies`.
        m_answerApplies = !guard.loggerChanged();
        return yes;
    }
    // Only noted here; `storeLocation` emits `sendCommandRequested` after the location has been
    // stored.
    void pressSendCommand() override { m_sendPressed = true; }
    bool archiveMode() const override { return m_archive; }
    bool answerApplies() const override { return m_answerApplies; }
    bool sendPressed() const { return m_sendPressed; }

private:
    QWidget* m_parent;
    const PageRecords& m_records;
    bool m_archive;
    // Stays true when no question is asked, so an entry without a question counts as applying.
    bool m_answerApplies = true;
    bool m_sendPressed = false;
};

}  // namespace

// Every control exists and has its place from the start, but all except the two frames stay hidden
// until Load picks the rows.
CNormalPage::CNormalPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("channelPage"));
    setWindowTitle(text(strings::ChannelPageTitle));
    buildControls();
    placeControls();
    showAll(false);
}

void CNormalPage::buildControls() {
    auto label = [this](int id, const QString& caption, const char* name) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        helpTip::setControlId(l, id);
        return l;
    };
    // Range, offset and flow conversion are used as numbers: their edits hold nothing else.
    auto edit = [this](int id, const char* name) {
        auto* e = new NumberEdit(id, 0, this);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        e->installEventFilter(this);
        return e;
    };
    auto combo = [this](int id, const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        helpTip::setControlId(c, id);
        return c;
    };
    auto alarmButton = [this](int id, const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        helpTip::setControlId(b, id);
        return b;
    };
    m_pulseFrame = new QFrame(this);
    m_analogueFrame = new QFrame(this);
    for (QFrame* frame : {m_pulseFrame, m_analogueFrame}) frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_pulseFrame->setObjectName(QStringLiteral("pulseFrame"));
    m_analogueFrame->setObjectName(QStringLiteral("analogueFrame"));

    m_idLabel = label(IdLabelId, text(strings::ChannelIdLabel), "idLabel");
    m_id = new ValidatedEdit(IdId, this);
    m_id->setObjectName(QStringLiteral("id"));
    m_registerLabel = label(RegisterLabelId, text(strings::ChannelRegisterLabel), "registerLabel");
    m_register = new NumberEdit(RegisterId, 0, this);
    m_register->setObjectName(QStringLiteral("register"));
    connect(m_register, &NumberEdit::left, this, &CNormalPage::onRegisterLeft);
    m_locationLabel = label(LocationLabelId, text(strings::ChannelLocationLabel), "locationLabel");
    m_location = new ValidatedEdit(LocationId, this);
    m_location->setObjectName(QStringLiteral("location"));
    // The location edit cannot hold more characters than the record's location capacity.
    m_location->setMaxLength(static_cast<int>(LoggerSetup::LocationCapacity));
    m_display = new QPushButton(text(strings::ChannelDisplayButton), this);
    m_display->setObjectName(QStringLiteral("display"));
    helpTip::setControlId(m_display, DisplayId);
    connect(m_display, &QPushButton::clicked, this, &CNormalPage::openDisplayOptions);

    m_pulseLabel = label(PulseLabelId, text(strings::ChannelPulseLabel), "pulseLabel");
    m_pulseType = combo(PulseTypeId, "pulseType");
    // The filter lets leaving the combo run `onPulseTypeLeft`, which is where quadrature passes to
    // the partner.
    m_pulseType->installEventFilter(this);
    // `activated` fires only on a user choice, so the `setCurrentIndex` calls in `fillPulseRow` do
    // not write back into the record.
    connect(m_pulseType, qOverload<int>(&QComboBox::activated), this, &CNormalPage::onPulseTypeChosen);
    // The pulse value edit uses the NumberEdit default `DefaultPulseValue` instead of 0 and is
    // stored through its `left` signal, not the filter.
    m_pulseValue = new NumberEdit(PulseValueId, DefaultPulseValue, this);
    m_pulseValue->setObjectName(QStringLiteral("pulseValue"));
    m_pulseValue->setAlignment(Qt::AlignRight);
    connect(m_pulseValue, &NumberEdit::left, this, &CNormalPage::onPulseValueLeft);
    m_pulseUnit = label(PulseUnitId, QStringLiteral("l/s"), "pulseUnit");
    m_pulseAlarm = alarmButton(PulseAlarmId, "pulseAlarm");
    connect(m_pulseAlarm, &QPushButton::clicked, this, [this] { openAlarm(AlarmInput::Pulse); });

    m_analogueLabel = label(AnalogueLabelId, text(strings::ChannelAnalogueLabel), "analogueLabel");
    m_analogueType = combo(AnalogueTypeId, "analogueType");
    connect(m_analogueType, qOverload<int>(&QComboBox::activated), this, &CNormalPage::onAnalogueTypeChosen);
    m_rangeLow = edit(RangeLowId, "rangeLow");
    m_rangeDash = label(RangeDashId, QStringLiteral("---"), "rangeDash");
    m_rangeHigh = edit(RangeHighId, "rangeHigh");
    m_rangeUnit = label(RangeUnitId, QString(), "rangeUnit");
    m_analogueAlarm = alarmButton(AnalogueAlarmId, "analogueAlarm");
    connect(m_analogueAlarm, &QPushButton::clicked, this, [this] { openAlarm(AlarmInput::Analogue); });
    m_flowLabel = label(FlowConvLabelId, text(strings::ChannelFlowConvLabel), "flowLabel");
    m_flow = edit(FlowConvId, "flowConversion");
    m_flow->setMaxLength(FlowFactorLength);
    m_flowUnit = label(FlowConvUnitId, QString(), "flowUnit");
    m_offsetLow = edit(OffsetLowId, "offsetLow");
    m_offsetDash = label(OffsetDashId, QStringLiteral("---"), "offsetDash");
    m_offsetHigh = edit(OffsetHighId, "offsetHigh");
    m_offsetUnit = label(OffsetUnitId, QString(), "offsetUnit");
}

void CNormalPage::placeControls() {
    // Positions are in dialog units scaled from the page font, so the layout follows the font
    // size.
    const DialogUnits u(font());
    const struct {
        QWidget* widget;
        int x, y, w, h;
    } places[] = {
        {m_pulseFrame, 1, 32, 213, 19},  {m_analogueFrame, 1, 50, 213, 33},
        {m_idLabel, 3, 3, 32, 12},       {m_id, 36, 3, 45, 12},
        {m_registerLabel, 90, 3, 28, 12}, {m_register, 121, 3, 87, 12},
        {m_locationLabel, 3, 18, 32, 12}, {m_location, 36, 18, 119, 12},
        {m_display, 177, 17, 33, 14},    {m_pulseLabel, 3, 35, 34, 13},
        {m_pulseType, 37, 35, 55, 13},   {m_pulseValue, 98, 35, 36, 13},
        {m_pulseUnit, 135, 38, 40, 8},   {m_pulseAlarm, 177, 35, 33, 13},
        {m_analogueLabel, 3, 52, 34, 13}, {m_analogueType, 37, 53, 55, 13},
        {m_rangeLow, 98, 53, 18, 13},    {m_rangeDash, 117, 53, 9, 13},
        {m_rangeHigh, 126, 53, 29, 12},  {m_rangeUnit, 156, 55, 20, 8},
        {m_analogueAlarm, 177, 53, 33, 13}, {m_flowLabel, 3, 68, 36, 8},
        {m_flow, 40, 67, 26, 12},        {m_flowUnit, 68, 69, 28, 8},
        {m_offsetLow, 98, 67, 18, 12},   {m_offsetDash, 117, 67, 9, 11},
        {m_offsetHigh, 126, 67, 29, 13}, {m_offsetUnit, 156, 70, 20, 8},
    };
    for (const auto& p : places) p.widget->setGeometry(u.rect(p.x, p.y, p.w, p.h));
    // The bell icon is sized from the button's geometry, so this must run after `setGeometry`;
    // `showAlarmPicture` then draws at that size.
    for (QPushButton* button : {m_pulseAlarm, m_analogueAlarm}) button->setIconSize(button->size() - QSize(6, 4));
    // The template size, 219 by 107 units, becomes the page's minimum in pixels.
    setMinimumSize(u.toPixelsX(TemplateWidth), u.toPixelsY(TemplateHeight));
}

void CNormalPage::showAll(bool shown) {
    // Only direct children are touched, and the frames are skipped; their visibility is set by
    // `chooseRows`.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != m_pulseFrame && child != m_analogueFrame) child->setVisible(shown);
}

void CNormalPage::Load(const PageRecords& records, int channel, CNormalPage* partner, const PageMode& mode) {
    // Records, channel, partner and mode are kept even when nothing is loaded, so later handlers
    // see them; with no records the widgets stay as they were.
    m_records = records;
    m_channel = channel;
    m_partner = partner;
    m_mode = mode;
    if (!records.loaded()) return;
    std::string id, location, registerText, pulseValue;
    int firmware = 0;
    int alarmBits = 0;
    bool pulseAlarmOn = false;
    bool analogueAlarmOn = false;
    {
        // Everything is read inside one lock and copied out, so no widget call happens while the
        // mutex is held.
        auto guard = m_records.lock();
        LoggerSetup& r = *m_records.record;
        const LoggerSetup& r0 = *m_records.record0;
        const LoggerWideSettings& w = m_records.session->wide;
        // The type choice lists depend on record 0 and the logger-wide settings, so they are
        // rebuilt before being copied out.
        r.rebuildChoices(channel, r0, w);
        m_pulseChoices = r.pulseTypeChoices();
        m_analogueChoices = r.analogueTypeChoices();
        id = r.loggerIdText();
        // The loaded ID, location and their changed flags are kept so that `storeIdentity` and
        // `storeLocation` can restore the flags when typing returns to the loaded text.
        m_loadedId = id;
        m_loadedIdChanged = r.flags().idChanged;
        location = r.locationText();
        m_loadedLocation = location;
        m_loadedLocationChanged = r.flags().locationChanged;
        registerText = encodings::meterTotalText(r, encodings::pulseDivisor(r));
        pulseValue = r.pulseValueText();
        firmware = r0.firmwareNumber(w);
        alarmBits = r0.channelAlarmBits(channel, w);
        pulseAlarmOn = r.pulseAlarmMode() != 0;
        analogueAlarmOn = r.analogueAlarmMode() != 0;
    }
    // Everything is hidden first; `bindIdentity` and `chooseRows` then show only what this channel
    // uses.
    showAll(false);
    bindIdentity(id, location);
    m_pulseValue->setText(qs(pulseValue));
    m_register->setText(qs(registerText));
    showAlarmPicture(m_pulseAlarm, pulseAlarmOn);
    showAlarmPicture(m_analogueAlarm, analogueAlarmOn);
    chooseRows(firmware, alarmBits);
    // Locks are applied last, over whichever rows were filled.
    applyLocks();
}

void CNormalPage::bindIdentity(const std::string& id, const std::string& location) {
    for (QWidget* w : {static_cast<QWidget*>(m_idLabel), static_cast<QWidget*>(m_id),
                       static_cast<QWidget*>(m_locationLabel), static_cast<QWidget*>(m_location)})
        w->show();
    // An archive ID may be 8 characters and may hold any character; a live one is limited to 6.
    m_id->setMaxLength(m_mode.archive ? IdLengthArchive : IdLength);
    ValidatedEdit::Rules idRules;
    idRules.anyCharacter = m_mode.archive;
    // The edit calls back with each text and keeps it only when `storeIdentity` returns true.
    m_id->bind(qs(id), idRules, [this](const std::string& t) { return storeIdentity(t); });
    ValidatedEdit::Rules locationRules;
    locationRules.spacesAllowed = true;
    locationRules.anyCharacter = true;
    m_location->bind(qs(location), locationRules, [this](const std::string& t) { return storeLocation(t); });
}

void CNormalPage::chooseRows(int firmware, int alarmBits) {
    // The high byte is the major number: firmware 0x102 gives major 1, and 0x357 gives major 3.
    m_firmwareMajor = firmware >> 8;
    m_display->setVisible(m_firmwareMajor == 2);
    // Majors 1 and 2 show exactly one row, analogue when the record is set up for it and pulse
    // otherwise.
    if (m_firmwareMajor == 1 || m_firmwareMajor == 2) {
        {
            auto guard = m_records.lock();
            m_analogueRow = analogue::analogueRowConfigured(*m_records.record);
        }
        m_pulseRow = !m_analogueRow;
    } else {
        // Other majors go by the alarm bits: 1 gives the pulse row only, 3 gives both rows, and 2
        // or 0 give the analogue row only.
        m_pulseRow = alarmBits == 3 || alarmBits == 1;
        m_analogueRow = alarmBits != 1;
    }
    // Bit 0 allows a pulse alarm and bit 1 an analogue alarm; the fill methods read this property
    // to decide whether the alarm buttons are shown.
    m_pulseAlarm->setProperty("alarms", (alarmBits & 1) != 0);
    m_analogueAlarm->setProperty("alarms", (alarmBits & 2) != 0);
    if (m_pulseRow) fillPulseRow();
    if (m_analogueRow) fillAnalogueRow();
    // A row the channel does not have leaves no empty frame behind.
    m_pulseFrame->setVisible(m_pulseRow);
    m_analogueFrame->setVisible(m_analogueRow);
}

void CNormalPage::fillPulseRow() {
    // The pulse row is filled from the record's current pulse type, so it can be called again
    // after a choice.
    int type = 0;
    {
        auto guard = m_records.lock();
        type = m_records.record->pulseType();
    }
    m_pulseLabel->show();
    m_pulseType->show();
    m_pulseType->clear();
    for (int code : m_pulseChoices) m_pulseType->addItem(qs(encodings::pulseTypeName(code)));
    const auto found = std::find(m_pulseChoices.begin(), m_pulseChoices.end(), type);
    // A stored type missing from the choices shows the first entry, but the record is left
    // unchanged.
    m_pulseIndex = found == m_pulseChoices.end() ? 0 : static_cast<int>(found - m_pulseChoices.begin());
    m_pulseType->setCurrentIndex(m_pulseIndex);
    // Type 0 means no pulse input: the value, register and unit are hidden, and so is the alarm
    // button.
    const bool shown = type != 0;
    // The register follows the pulse type here; on major 2 `fillAnalogueRow` sets its visibility
    // again from the analogue type.
    for (QWidget* w : {static_cast<QWidget*>(m_pulseValue), static_cast<QWidget*>(m_registerLabel),
                       static_cast<QWidget*>(m_register), static_cast<QWidget*>(m_pulseUnit)})
        w->setVisible(shown);
    m_pulseUnit->setText(qs(encodings::pulseUnitPerPulse(type)));
    m_pulseAlarm->setVisible(shown && m_pulseAlarm->property("alarms").toBool());
}

void CNormalPage::fillAnalogueRow() {
    int type = 0;
    {
        auto guard = m_records.lock();
        type = m_records.record->analogueType();
    }
    // A stored analogue type marked as broken is replaced by pressure, but only after the user has
    // seen the warning.
    if (type == BrokenAnalogueType) {
        const AnswerGuard answer(m_records.loggerGeneration, m_records.dataMutex);
        QMessageBox::warning(this, text(strings::ChannelPageTitle), text(strings::AnalogueTypeChangedWarning),
                             QMessageBox::Ok);
        // The pages are shown again for the logger read meanwhile.
        if (answer.loggerChanged()) return;
        // The lock is taken only after the box has closed, and only if the logger was not replaced
        // meanwhile.
        auto guard = m_records.lock();
        m_records.record->setAnalogueType(PressureType);
        type = PressureType;
    }
    m_analogueLabel->show();
    m_analogueType->show();
    m_analogueType->clear();
    for (int code : m_analogueChoices) m_analogueType->addItem(qs(encodings::analogueTypeName(code)));
    const auto found = std::find(m_analogueChoices.begin(), m_analogueChoices.end(), type);
    // As with the pulse row, an unknown type selects the first entry without storing it.
    m_analogueType->setCurrentIndex(found == m_analogueChoices.end() ? 0 : static_cast<int>(found - m_analogueChoices.begin()));
    fillFlowConversion();
    const bool shown = type != 0;
    m_analogueAlarm->setVisible(shown && m_analogueAlarm->property("alarms").toBool());
    if (m_firmwareMajor == 2) {
        m_registerLabel->setVisible(shown);
        m_register->setVisible(shown);
    }
    // The sensor kind chooses how the range and offset rows are laid out; 1 is only an initial
    // value and is overwritten under the lock.
    int kind = 1;
    int firmware = 0;
    {
        auto guard = m_records.lock();
        kind = m_records.record->sensorKind();
        firmware = m_records.record0->firmwareNumber(m_records.session->wide);
    }
    // With no analogue type, the range and offset controls are hidden instead of filled.
    if (shown) {
        layOutRanges(kind, firmware);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(m_rangeLow), static_cast<QWidget*>(m_rangeDash),
                           static_cast<QWidget*>(m_rangeHigh), static_cast<QWidget*>(m_rangeUnit),
                           static_cast<QWidget*>(m_offsetLow), static_cast<QWidget*>(m_offsetDash),
                           static_cast<QWidget*>(m_offsetHigh), static_cast<QWidget*>(m_offsetUnit)})
            w->hide();
    }
}

void CNormalPage::fillFlowConversion() {
    std::string factor;
    int type = 0;
    {
        auto guard = m_records.lock();
        factor = m_records.record->flowFactorText();
        type = m_records.record->analogueType();
    }
    // An empty factor text means the type has no flow conversion, and the label, edit and unit are
    // hidden.
    const bool shown = !factor.empty();
    for (QWidget* w : {static_cast<QWidget*>(m_flowLabel), static_cast<QWidget*>(m_flow),
                       static_cast<QWidget*>(m_flowUnit)})
        w->setVisible(shown);
    if (!shown) return;
    // Analogue type 5 gets the depth unit label; every other type gets the pitot label.
    constexpr int DepthType = 5;
    m_flowUnit->setText(text(type == DepthType ? strings::FlowConvDepthLabel : strings::FlowConvPitotLabel));
    m_flow->setText(qs(factor));
    // Cleared so a focus-out without typing is not taken as an edit.
    m_flow->setModified(false);
}

void CNormalPage::layOutRanges(int kind, int firmware) {
    std::string range, offset;
    int type = 0;
    {
        auto guard = m_records.lock();
        range = m_records.record->rangeText();
        offset = m_records.record->offsetText();
        type = m_records.record->analogueType();
    }
    const QString zero = QStringLiteral("0.0");
    auto setRow = [](QLineEdit* low, QLineEdit* high, const QString& lowText, bool lowEditable, const QString& highText,
                     bool highEditable) {
        low->setText(lowText);
        low->setReadOnly(!lowEditable);
        high->setText(highText);
        high->setReadOnly(!highEditable);
        low->setModified(false);
        high->setModified(false);
    };
    for (QWidget* w : {static_cast<QWidget*>(m_rangeLow), static_cast<QWidget*>(m_rangeDash),
                       static_cast<QWidget*>(m_rangeHigh), static_cast<QWidget*>(m_rangeUnit)})
        w->show();
    // The range always starts at a fixed, read-only 0.0; its top can be edited except for sensor
    // kind 1.
    setRow(m_rangeLow, m_rangeHigh, zero, false, qs(range), kind != 1);
    // Kind 2 ranges are in millibar; other kinds take the unit of the analogue type for this
    // firmware.
    m_rangeUnit->setText(kind == 2 ? text(strings::MilliBarUnit) : qs(encodings::analogueTypeUnit(type, firmware)));
    const bool secondRow = kind != 1;
    for (QWidget* w : {static_cast<QWidget*>(m_offsetLow), static_cast<QWidget*>(m_offsetDash),
                       static_cast<QWidget*>(m_offsetHigh), static_cast<QWidget*>(m_offsetUnit)})
        w->setVisible(secondRow);
    // Kind 0 is a current input with an editable low end and a fixed 20.0 mA top. Kind 2 is
    // millivolt with a fixed 0.0 and an editable top. Kind 3 is voltage with an editable low end
    // and a fixed 10.0 V top. Kind 1 has no offset row.
    switch (kind) {
        case 0:
            setRow(m_offsetLow, m_offsetHigh, qs(offset), true, QStringLiteral(" 20.0"), false);
            m_offsetUnit->setText(text(strings::MilliAmpUnit));
            break;
        case 2:
            setRow(m_offsetLow, m_offsetHigh, zero, false, qs(offset), true);
            m_offsetUnit->setText(text(strings::MilliVoltUnit));
            break;
        case 3:
            setRow(m_offsetLow, m_offsetHigh, qs(offset), true, QStringLiteral(" 10.0"), false);
            m_offsetUnit->setText(text(strings::VoltUnit));
            break;
        default:
            break;
    }
}

void CNormalPage::applyLocks() {
    // Archive mode counts as offline for calibration, types and register, but it still allows the
    // ID, location and pulse value to be edited; read-only mode locks all of them.
    const bool offline = m_mode.readOnly || m_mode.archive;
    for (QWidget* w : {static_cast<QWidget*>(m_register), static_cast<QWidget*>(m_pulseType),
                       static_cast<QWidget*>(m_analogueType), static_cast<QWidget*>(m_rangeLow),
                       static_cast<QWidget*>(m_rangeHigh), static_cast<QWidget*>(m_offsetLow),
                       static_cast<QWidget*>(m_offsetHigh), static_cast<QWidget*>(m_flow)})
        w->setEnabled(!offline);
    for (QWidget* w : {static_cast<QWidget*>(m_id), static_cast<QWidget*>(m_location),
                       static_cast<QWidget*>(m_pulseValue)})
        w->setEnabled(!m_mode.readOnly);
}

void CNormalPage::showAlarmPicture(QPushButton* button, bool on) {
    button->setIcon(pagePictures::alarm(on, button->iconSize()));
    // The on state is also kept as a property on the button.
    button->setProperty("alarmOn", on);
    // The bell is the button's only face: its words go to the tooltip and to screen readers.
    const QString input = button == m_pulseAlarm ? QStringLiteral("Pulse") : QStringLiteral("Analogue");
    const QString words = input + (on ? QStringLiteral(" alarm on: click to change it")
                                      : QStringLiteral(" alarm off: click to set it"));
    button->setToolTip(words);
    button->setAccessibleName(words);
}

bool CNormalPage::storeIdentity(const std::string& typed) {
    // With nothing loaded the text is accepted, so the edit does not block typing.
    if (!m_records.loaded()) return true;
    bool accepted = false;
    {
        auto guard = m_records.lock();
        LoggerSetup& r = *m_records.record;
        accepted = r.setLoggerIdText(typed, m_mode.archive);
        // Typing passes through partial identities; coming back to the loaded
        // one must not send it again.
        if (accepted && r.loggerIdText() == m_loadedId) r.flags().idChanged = m_loadedIdChanged;
    }
    // Only an accepted text marks the page changed.
    if (accepted) emit changed();
    return accepted;
}

bool CNormalPage::storeLocation(const std::string& typed) {
    if (!m_records.loaded()) return true;
    // The host lives only for this call and carries the archive mode and any Send Command press
    // out of `enterLocationText`.
    PageQuestions host(this, m_records, m_mode.archive);
    std::string idBefore;
    {
        auto guard = m_records.lock();
        // The ID is read first because the answer to the defaults question may change it as well.
        idBefore = m_records.record->loggerIdText();
    }
    // No guard is held across this call: it is given the mutex itself and may wait on a question
    // to the user.
    if (!enterLocationText(*m_records.record, m_records.session->wide, m_records.dataMutex, typed, host)) {
        // A dropped answer is reported to the user, and the text is still accepted so the edit
        // does not keep it marked as wrong.
        tellAnswerDropped(this);
        return true;
    }
    std::string stored;
    std::string id;
    {
        auto guard = m_records.lock();
        LoggerSetup& r = *m_records.record;
        // As with the ID, returning to the loaded location restores its loaded changed flag.
        if (r.locationText() == m_loadedLocation) r.flags().locationChanged = m_loadedLocationChanged;
        stored = r.locationText();
        id = r.loggerIdText();
    }
    // The answer to the defaults question may store other texts than the ones
    // shown ("Res" for "ZNLTT"); the edits show what is stored, so that the
    // next key release in them does not ask again or undo the defaults.
    if (stored != typed) m_location->setText(qs(stored));
    if (id != idBefore) m_id->setText(qs(id));
    emit changed();
    // The send request follows `changed`, so the new location is already marked before the command
    // goes out.
    if (host.sendPressed()) emit sendCommandRequested();
    return true;
}

void CNormalPage::onRegisterLeft() {
    // A hidden register, such as on a pulse-type-0 channel, is never stored.
    if (!m_records.loaded() || m_register->isHidden()) return;
    const std::string typed = m_register->text().toStdString();
    bool same = false;
    {
        auto guard = m_records.lock();
        LoggerSetup& r = *m_records.record;
        // The typed number is formatted the same way as the stored total. For example, "12"
        // becomes "12.000000", which equals a stored "12.000000", so nothing is written and the
        // text is only selected.
        same = encodings::formatText("%.6f", encodings::leadingNumber(typed)) ==
               encodings::meterTotalText(r, encodings::pulseDivisor(r));
        if (!same) r.setMeterTotalText(typed);
    }
    if (same)
        m_register->selectAll();
    else
        emit changed();
}

void CNormalPage::onPulseValueLeft() {
    if (!m_records.loaded() || m_pulseValue->isHidden()) return;
    std::string shown;
    {
        auto guard = m_records.lock();
        // The record may normalise or refuse the text; the edit then shows what it kept.
        m_records.record->setPulseValueText(m_pulseValue->text().toStdString());
        shown = m_records.record->pulseValueText();
    }
    m_pulseValue->setText(qs(shown));
    emit changed();
}

void CNormalPage::onPulseTypeChosen(int index) {
    // The index is checked against the choice list because the combo can be empty or out of step.
    if (!m_records.loaded() || index < 0 || index >= static_cast<int>(m_pulseChoices.size())) return;
    {
        auto guard = m_records.lock();
        m_records.record->setPulseType(m_pulseChoices[static_cast<std::size_t>(index)]);
    }
    // The row is refilled so that values, units and alarm visibility follow the new type.
    fillPulseRow();
    emit changed();
}

void CNormalPage::onPulseTypeLeft() {
    const int index = m_pulseType->currentIndex();
    if (!m_records.loaded() || index < 0 || index >= static_cast<int>(m_pulseChoices.size())) return;
    const int type = m_pulseChoices[static_cast<std::size_t>(index)];
    // Only the two quadrature types involve the partner channel.
    if (type != QuadBiType && type != QuadRvType) return;
    if (m_partner != nullptr) m_partner->takeQuadratureFromPartner();
    // After the partner has changed, this channel's own choice is stored again and its row
    // refilled.
    onPulseTypeChosen(index);
}

void CNormalPage::takeQuadratureFromPartner() {
    // It does nothing when there is no quadrature entry in this channel's choices.
    if (!m_records.loaded() || m_pulseChoices.size() <= PartnerQuadratureIndex) return;
    {
        auto guard = m_records.lock();
        m_records.record->setPulseType(m_pulseChoices[PartnerQuadratureIndex]);
    }
    fillPulseRow();
    emit changed();
}

void CNormalPage::onAnalogueTypeChosen(int index) {
    if (!m_records.loaded() || index < 0 || index >= static_cast<int>(m_analogueChoices.size())) return;
    {
        auto guard = m_records.lock();
        m_records.record->setAnalogueType(m_analogueChoices[static_cast<std::size_t>(index)]);
    }
    fillAnalogueRow();
    // Locks are applied again over the refilled analogue row.
    applyLocks();
    emit changed();
}

void CNormalPage::onRangeLeft(QLineEdit* edit) {
    // Only typed text in an editable end is stored, so the fixed 0.0, 10.0 and 20.0 ends are never
    // written.
    if (!m_records.loaded() || !edit->isModified() || edit->isReadOnly()) return;
    const std::string typed = edit->text().toStdString();
    std::string shown;
    {
        auto guard = m_records.lock();
        LoggerSetup& r = *m_records.record;
        // The range top goes to the range text; whichever offset end is editable for the sensor
        // kind goes to the offset text.
        if (edit == m_rangeHigh) {
            r.setRangeText(typed);
            shown = r.rangeText();
        } else {
            r.setOffsetText(typed);
            shown = r.offsetText();
        }
    }
    // A text the calibration cannot encode is refused: the stored one comes back.
    edit->setText(qs(shown));
    edit->setModified(false);
    emit changed();
}

void CNormalPage::onFlowConversionLeft() {
    // An emptied factor is ignored, so the stored factor remains.
    if (!m_records.loaded() || m_flow->text().isEmpty()) return;
    std::string shown;
    {
        auto guard = m_records.lock();
        m_records.record->setFlowFactorText(m_flow->text().toStdString());
        shown = m_records.record->flowFactorText();
    }
    m_flow->setText(qs(shown));
    emit changed();
}

bool CNormalPage::eventFilter(QObject* watched, QEvent* event) {
    // Focus-out events are dispatched by the watched control; every event is then passed on to the
    // base class, so none is consumed.
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_pulseType) onPulseTypeLeft();
        if (watched == m_rangeHigh || watched == m_offsetLow || watched == m_offsetHigh)
            onRangeLeft(static_cast<QLineEdit*>(watched));
        if (watched == m_flow) onFlowConversionLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void CNormalPage::openAlarm(AlarmInput input) {
    if (!m_records.loaded()) return;
    AlarmDialog dialog(this);
    dialog.Init(m_channel, input, m_records, m_mode);
    // A cancelled dialog leaves the bell and the changed state alone.
    if (dialog.exec() != QDialog::Accepted) return;
    bool on = false;
    {
        auto guard = m_records.lock();
        const LoggerSetup& r = *m_records.record;
        const int mode = input == AlarmInput::Pulse ? r.pulseAlarmMode() : r.analogueAlarmMode();
        // The bell shows on only when the input's alarm mode is set and a logger-wide alarm number
        // exists.
        on = mode != 0 && !m_records.session->wide.alarmNumber.empty();
    }
    showAlarmPicture(input == AlarmInput::Pulse ? m_pulseAlarm : m_analogueAlarm, on);
    emit changed();
}

void CNormalPage::openDisplayOptions() {
    if (!m_records.loaded()) return;
    // The guard is taken before the dialog so that a logger read during it can be detected when it
    // closes.
    const AnswerGuard answer(m_records.loggerGeneration, m_records.dataMutex);
    std::uint8_t flags = 0;
    bool analogueLogger = false;
    int kind = 0;
    {
        auto guard = m_records.lock();
        flags = m_records.record->displayOptions();
        // The logger counts as analogue when channel 0's alarm bits are exactly 2.
        analogueLogger = m_records.record0->channelAlarmBits(0, m_records.session->wide) == 2;
        kind = m_records.record->sensorKind();
    }
    // SMS mode locks display options as well as read-only and archive modes.
    const bool locked = m_mode.readOnly || m_mode.archive || m_mode.sms;
    DisplayOptionsDialog dialog(flags, analogueLogger, kind, locked, this);
    // The dialog still opens when locked, but nothing is stored then, nor after a cancel or a
    // dropped answer.
    if (dialog.exec() != QDialog::Accepted || locked || answerDropped(answer, this)) return;
    {
        auto guard = m_records.lock();
        // The new flags are passed together with record 0 and the record count.
        setSharedDisplayOptions(*m_records.record, dialog.flags(), m_records.record0, m_records.recordCount);
    }
    emit changed();
}
