/*
 * Shows and edits a controller record's profile points and summer-time dates in two editable
 * lists. The profile_text helpers turn the record's raw point words and date texts into cell text.
 * Load binds a ControllerAccess, reads the controller mode and whether parameter 3 selects a flow
 * profile, and fills both lists. Each finished cell edit is written through the record's setters
 * under the block lock, and the edited row or cell is then refilled from the record. The Time and
 * Flow radios rewrite parameter 3 and switch the first column between times and flows.
 */
#include "profile_panel.h"

#include "dialog_units.h"
#include "editable_list.h"
#include "encodings.h"
#include "help_tip.h"
#include "list_cursor.h"
#include "string_ids.h"
#include "string_table.h"

#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>

namespace {

QString text(int id) { return QString::fromStdString(strings::loadString(id)); }

// A flow word is shown halved, so 7 reads "3.5". A pressure word is shown in tenths, so 25 reads
// "2.5". LargestFlow caps typed flows.
constexpr double FlowScale = 0.5;
constexpr double PressureScale = 0.1;
constexpr double LargestFlow = 32767.0;
constexpr const char* EmptyTimeText = "  :  ";
constexpr const char* EmptyDateCell = "   /   /";
// Valve settings of a mode-1 profile point, as pressures.
constexpr double LowSetting = 0.0;
constexpr double HighSetting = 0.1;
constexpr double VentSetting = 0.2;
constexpr double EmptyPressure = -1.0;  // the setter's empty mark
// Stored pressure words read back as valve settings: LowWord is the first caption, HighWord the
// second, and any other word the third.
constexpr std::uint32_t LowWord = 0;
constexpr std::uint32_t HighWord = 1;
constexpr int SummerDateColumns = 2;
// Second-column mode of the summer-time list: any mode that is not a valve or number.
constexpr int DateColumnMode = 2;

// Looks up a point by its zero-based number.
const LoggerSetup::ProfilePoint& pointOf(const LoggerSetup& r, int point) {
    return r.profilePoints()[std::size_t(point)];
}

// A point is empty when the low 16 bits of its first word equal EmptyWord.
bool firstEmpty(const LoggerSetup& r, int point) {
    return (pointOf(r, point).first & 0xFFFF) == profile_text::EmptyWord;
}

}  // namespace

namespace profile_text {

// An empty point reads blank in flow mode and as the time mask otherwise. A flow prints with one
// decimal from the full first word, and a time uses the record's own text.
QString firstCell(const LoggerSetup& record, int point, bool flowProfile) {
    if (firstEmpty(record, point)) return flowProfile ? QString() : QString::fromLatin1(EmptyTimeText);
    if (flowProfile) return QString::asprintf("%.1f", pointOf(record, point).first * FlowScale);
    return QString::fromStdString(record.profilePointTimeText(point));
}

// The cell is blank when the point or its second word is empty, so clearing the first cell also
// blanks the pressure. In mode 1 a word of 5 maps to ValveSettingFirst + 2.
QString pressureCell(const LoggerSetup& record, int point, int controllerMode) {
    const std::uint32_t word = pointOf(record, point).second & 0xFFFF;
    if (firstEmpty(record, point) || word == EmptyWord) return QString();
    if (controllerMode == 1) {
        const int setting = word == LowWord ? 0 : word == HighWord ? 1 : 2;
        return text(strings::ValveSettingFirst + setting);
    }
    return QString::asprintf("%.01f", word * PressureScale);
}

// The encoding's empty date text is replaced by the blank date mask.
QString dateCell(const LoggerSetup& record, int index) {
    const std::string date = record.controllerDateText(index);
    return date == encodings::EmptyDateText ? QString::fromLatin1(EmptyDateCell) : QString::fromStdString(date);
}

}  // namespace profile_text

ProfilePanel::ProfilePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("profilePanel"));
    buildControls();
}

void ProfilePanel::buildControls() {
    const DialogUnits u(font());
    profile_ = new EditableList(this);
    profile_->setObjectName(QString::number(ProfileListId));
    profile_->setGeometry(u.rect(2, 1, 106, 99));
    profile_->setRowCount(LoggerSetup::ProfilePointCount);
    time_ = new QRadioButton(this);
    time_->setObjectName(QString::number(TimeRadioId));
    time_->setGeometry(u.rect(109, 13, 28, 12));
    flow_ = new QRadioButton(this);
    flow_->setObjectName(QString::number(FlowRadioId));
    flow_->setGeometry(u.rect(109, 26, 27, 12));
    summerLabel_ = new QLabel(this);
    summerLabel_->setObjectName(QString::number(SummerLabelId));
    // Right-aligned to the template's place, so a wider font grows it to the left.
    summerLabel_->setGeometry(u.rect(140, 38, 77, 8));
    summerLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    summer_ = new EditableList(this);
    summer_->setObjectName(QString::number(SummerListId));
    summer_->setGeometry(u.rect(112, 47, 105, 53));
    summer_->setRowCount(SummerRows);
    summer_->SetModes(ListCursor::DateMode, DateColumnMode, 0);
    summer_->setHorizontalHeaderLabels({text(strings::SummerFromColumn), text(strings::SummerToColumn)});
    // The help-tip id is read back from the object name set above.
    for (QWidget* control : std::initializer_list<QWidget*>{profile_, time_, flow_, summerLabel_, summer_})
        helpTip::setControlId(control, control->objectName().toInt());
    // Two equal columns filling the list (77 pixels each in the template's font).
    for (EditableList* list : {profile_, summer_})
        list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setMinimumSize(u.toPixelsX(TemplateWidth), u.toPixelsY(TemplateHeight));

    connect(time_, &QRadioButton::clicked, this, &ProfilePanel::onTime);
    connect(flow_, &QRadioButton::clicked, this, &ProfilePanel::onFlow);
    connect(profile_, &EditableList::editEnded, this, &ProfilePanel::onProfileEdited);
    connect(summer_, &EditableList::editEnded, this, &ProfilePanel::onSummerEdited);
}

void ProfilePanel::Load(LinkBlock& block, int recordIndex, bool locked) {
    access_ = ControllerAccess(block, recordIndex);
    time_->setText(text(strings::ProfileTimeRadio));
    flow_->setText(text(strings::ProfileFlowRadio));
    summerLabel_->setText(text(strings::SummerTimeLabel));
    const auto [mode, flow] = access_.edit(
        [](LoggerSetup& r, int controllerMode) { return std::pair{controllerMode, r.controllerParam(3) == 1}; });
    mode_ = mode;
    flowProfile_ = flow;
    flow_->setChecked(flowProfile_);
    time_->setChecked(!flowProfile_);
    showSummerTime();
    showProfile();
    for (QWidget* control : std::initializer_list<QWidget*>{profile_, summer_, time_, flow_})
        control->setEnabled(!locked);
    // When locked, every control stays disabled. When unlocked, the summer-time list is editable
    // only for a time profile, and onTime and onFlow keep that rule in step.
    if (locked) return;
    summer_->setEnabled(!flowProfile_);
}

void ProfilePanel::showProfile() {
    // In a flow profile the first column takes numbers, otherwise times. In mode 1 the second
    // column takes valve settings.
    profile_->SetModes(flowProfile_ ? ListCursor::NumberMode : ListCursor::TimeMode,
                       mode_ == 1 ? ListCursor::ValveMode : ListCursor::SecondNumberMode, 0);
    profile_->setHorizontalHeaderLabels({text(flowProfile_ ? strings::FlowColumn : strings::TimeColumn),
                                         text(strings::PressureColumn)});
    // All rows are filled under a single lock.
    access_.edit([this](LoggerSetup& r, int) {
        for (int row = 0; row < LoggerSetup::ProfilePointCount; ++row) {
            profile_->setCellText(row, 0, profile_text::firstCell(r, row, flowProfile_));
            profile_->setCellText(row, 1, profile_text::pressureCell(r, row, mode_));
        }
    });
}

void ProfilePanel::showSummerTime() {
    access_.edit([this](LoggerSetup& r, int) {
        // Row r shows dates 2r and 2r + 1, so row 2 shows dates 4 and 5.
        for (int row = 0; row < SummerRows; ++row)
            for (int column = 0; column < SummerDateColumns; ++column)
                summer_->setCellText(row, column, profile_text::dateCell(r, 2 * row + column));
    });
}

// Switches to a time profile: parameter 3 becomes 0, the summer list opens, and the profile list
// is refilled with the new modes.
void ProfilePanel::onTime() {
    flow_->setChecked(false);
    flowProfile_ = false;
    access_.edit([](LoggerSetup& r, int) { r.setControllerParam(3, 0); });
    summer_->setEnabled(true);
    showProfile();
}

void ProfilePanel::onFlow() {
    time_->setChecked(false);
    flowProfile_ = true;
    access_.edit([](LoggerSetup& r, int) { r.setControllerParam(3, 1); });
    summer_->setEnabled(false);
    showProfile();
}

void ProfilePanel::storeFirstCell(LoggerSetup& r, int row, const QString& typed) const {
    if (!flowProfile_) {
        r.setProfilePointTime(row, typed.toStdString());
    } else if (typed.trimmed().isEmpty()) {
        r.setProfilePointFlow(row, EmptyPressure);
    } else {
        r.setProfilePointFlow(row, std::min(typed.toDouble(), LargestFlow));
    }
}

// In mode 1 the trimmed text is matched against the three valve captions and stored as 0.0, 0.1 or
// 0.2, and any other text stores the empty mark. In other modes a blank stores the empty mark, and
// a number is capped at the record's pressure ceiling.
void ProfilePanel::storePressureCell(LoggerSetup& r, int row, const QString& typed) const {
    if (mode_ == 1) {
        const QString trimmed = typed.trimmed();
        double setting = EmptyPressure;
        if (trimmed == text(strings::ValveSettingFirst)) setting = LowSetting;
        if (trimmed == text(strings::ValveSettingFirst + 1)) setting = HighSetting;
        if (trimmed == text(strings::ValveSettingFirst + 2)) setting = VentSetting;
        r.setProfilePointPressure(row, setting);
    } else if (typed.trimmed().isEmpty()) {
        r.setProfilePointPressure(row, EmptyPressure);
    } else {
        r.setProfilePointPressure(row, std::min(typed.toDouble(), r.controllerPressureCeiling()));
    }
}

void ProfilePanel::onProfileEdited(int row, int column, const QString& typed, bool cancelled) {
    // Cancelled edits and rows outside the point range change nothing.
    if (cancelled || row < 0 || row >= LoggerSetup::ProfilePointCount) return;
    // Both cells of the row are read back, because storing one can change how the other reads, for
    // example an empty first word blanks the pressure.
    const auto [first, pressure] = access_.edit([&](LoggerSetup& r, int) {
        if (column == 0) storeFirstCell(r, row, typed);
        else storePressureCell(r, row, typed);
        return std::pair{profile_text::firstCell(r, row, flowProfile_),
                         profile_text::pressureCell(r, row, mode_)};
    });
    profile_->setCellText(row, 0, first);
    profile_->setCellText(row, 1, pressure);
}

void ProfilePanel::onSummerEdited(int row, int column, const QString& typed, bool cancelled) {
    if (cancelled || row < 0 || row >= SummerRows) return;
    // Row 1, column 1 edits date 3.
    const int index = 2 * row + column;
    summer_->setCellText(row, column, access_.edit([&](LoggerSetup& r, int) {
        r.setControllerDateText(index, typed.toStdString());
        return profile_text::dateCell(r, index);
    }));
}
