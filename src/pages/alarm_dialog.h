/*
 * Declares a Qt dialog for the alarm settings of one input of one channel. The constructor builds
 * the controls once through buildControls and placeControls, and Init takes the channel, the input
 * and copies of the page records and mode. Private helpers divide the work: readRecords gathers
 * everything into a Limits value and fillControls shows it. Tool, scale, alarm-on and profiling
 * handlers react to clicks, and leaveHigh, leaveLow and leaveDuration react to leaving fields. On
 * loggers with profiling, two chart widgets sit in a frame that setCollapsed can fold away, with
 * the widgets inside and below it kept in lists. Public getters expose the view-only, collapsed
 * and unread-profile states and the chart scale values.
 */
#pragma once

#include "alarm_values.h"
#include "answer_guard.h"
#include "page_context.h"
#include "profile_chart_model.h"

#include <QDialog>
#include <QRect>
#include <QString>
#include <cstdint>
#include <array>
#include <optional>
#include <vector>

class CChartWnd;
class CExTimeEdit;
class NumberEdit;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ValidatedEdit;

// The alarm of one input of one channel: alarm number, high and low limits,
// duration, armed, and on loggers with profiling the two 24-hour profile
// charts with their tools and scale. Reads the records at Init and writes them
// only on OK.
class AlarmDialog : public QDialog {
    Q_OBJECT
public:
    // Fixed numeric identifiers for the dialog's controls, consecutive from 1301 to 1320, with the
    // alarm-number label apart at 1913.
    enum ControlId : int {
        AlarmNumberId = 1301,
        HighId = 1302,
        LowId = 1303,
        LowUnitId = 1304,
        HighUnitId = 1305,
        AlarmOnId = 1306,
        ProfilingId = 1307,
        ProfilingFrameId = 1308,
        HighChartId = 1309,
        LowChartId = 1310,
        ToolAId = 1311,
        ToolFId = 1312,
        ToolDId = 1313,
        ToolRId = 1314,
        ScaleDownId = 1315,
        ScaleUpId = 1316,
        ScaleTextId = 1317,
        DurationId = 1318,
        ScaleLabelId = 1319,
        DurationLabelId = 1320,
        AlarmNumberLabelId = 1913,
    };
    static constexpr int AlarmNumberLength = 16;

    explicit AlarmDialog(QWidget* parent = nullptr);

    // The channel (zero-based), which input, the records and the run mode.
    void Init(int channel, AlarmInput input, const PageRecords& records, const PageMode& mode);

    bool viewOnly() const { return m_viewOnly; }
    bool collapsed() const { return m_collapsed; }
    bool profilesUnread() const { return m_profilesUnread; }
    float fullScale() const { return m_fullScale; }
    float resolution() const { return m_resolution; }
    CChartWnd* chart(ChartRole role) const;

    void accept() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Everything readRecords returns for fillControls: both limits as numbers, the duration and
    // alarm number as text, both profiles in model form and as plain values, the scale, the
    // profiling flags, the firmware value, the caption and the unit.
    struct Limits {
        double high = 0;
        double low = 0;
        std::string duration;
        int mode = 0;
        std::string alarmNumber;
        ProfileChartModel::Values highProfile{};
        ProfileChartModel::Values lowProfile{};
        // One plain value per hour of the 24-hour profile, one array for the high chart and one
        // for the low.
        std::array<double, 24> highValues{}, lowValues{};
        AlarmScale scale;
        bool hasProfiling = false;
        bool profilesUnread = false;
        int firmware = 0;
        std::string caption;
        std::string unit;
    };

    // What the dialog showed at open, so that OK stores only what was edited.
    struct Shown {
        QString high, low, duration;
        // Besides the texts above, the limits are kept as 16-bit counts and the delay as one byte,
        // plus one count per hour for each profile.
        std::uint16_t highCount = 0, lowCount = 0;
        std::uint8_t delay = 0;
        std::array<std::uint16_t, 24> highCounts{}, lowCounts{};
        ProfileChartModel::Values highValues{}, lowValues{};
    };

    void buildControls();
    void placeControls();
    Limits readRecords();
    void fillControls(const Limits& limits);
    void applyLocks();
    void showProfilesUnread(bool profilingOn);
    void placeProfilesUnread();
    void noteCollapsible();
    void setCollapsed(bool collapsed);
    void selectTool(ChartTool tool);
    void scaleBy(bool up);
    void showScale();
    void onAlarmOnClicked();
    void onProfilingClicked();
    void leaveHigh();
    void leaveLow();
    void leaveDuration();
    bool lockedForEdits() const;
    void store();
    void updateCursor(const QPoint& pos);

    int m_channel = 0;
    AlarmInput m_input = AlarmInput::Pulse;
    PageRecords m_records;
    PageMode m_mode;
    bool m_viewOnly = false;
    bool m_hasProfiling = false;
    bool m_profilesUnread = false;
    int m_intervalMs = 1000;
    float m_fullScale = 0;
    float m_resolution = 0;
    float m_initialScale = 0;
    std::string m_unit;
    Shown m_shown;
    // Held as an optional so the guard can be created after construction; answerDropped decides on
    // a guard by its loggerChanged.
    std::optional<AnswerGuard> m_answer;

    ValidatedEdit* m_alarmNumber = nullptr;
    CExTimeEdit* m_duration = nullptr;
    NumberEdit* m_high = nullptr;
    NumberEdit* m_low = nullptr;
    QLabel* m_highUnit = nullptr;
    QLabel* m_lowUnit = nullptr;
    QCheckBox* m_alarmOn = nullptr;
    QCheckBox* m_profiling = nullptr;
    QGroupBox* m_frame = nullptr;
    CChartWnd* m_highChart = nullptr;
    CChartWnd* m_lowChart = nullptr;
    std::array<QPushButton*, 4> m_tools{};
    QPushButton* m_scaleDown = nullptr;
    QPushButton* m_scaleUp = nullptr;
    QLineEdit* m_scaleText = nullptr;
    QLabel* m_profilesNotRead = nullptr;
    std::vector<QWidget*> m_labels;

    // The collapsible frame: its full rectangle, what lies inside and below it.
    QRect m_frameRect;
    // m_inside and m_below are filled separately, so the widgets inside the frame and those below
    // it can be handled apart when the frame folds.
    std::vector<QWidget*> m_inside;
    std::vector<QWidget*> m_below;
    int m_collapseBy = 0;
    bool m_collapsed = false;
    int m_fullHeight = 0;
    QRect m_toolStrip;
};
