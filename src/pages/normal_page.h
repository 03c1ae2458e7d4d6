#pragma once

#include "alarm_values.h"
#include "page_context.h"

#include <QWidget>
#include <string>
#include <vector>

class NumberEdit;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ValidatedEdit;

// The channel page: identity, location, register, the pulse input and the
// analogue input of one channel, each edit stored at once through the
// record's setters. Sends nothing; Send Command turns the change flags into
// commands.
class CNormalPage : public QWidget {
    Q_OBJECT
public:
    enum ControlId : int {
        IdLabelId = 1401,
        IdId = 1402,
        RegisterLabelId = 1403,
        RegisterId = 1404,
        LocationLabelId = 1405,
        LocationId = 1406,
        DisplayId = 1407,
        PulseLabelId = 1408,
        PulseTypeId = 1409,
        PulseValueId = 1410,
        PulseUnitId = 1411,
        PulseAlarmId = 1412,
        AnalogueLabelId = 1413,
        AnalogueTypeId = 1414,
        RangeLowId = 1415,
        RangeDashId = 1416,
        RangeHighId = 1417,
        RangeUnitId = 1418,
        AnalogueAlarmId = 1419,
        OffsetLowId = 1420,
        OffsetDashId = 1421,
        OffsetHighId = 1422,
        OffsetUnitId = 1423,
        FlowConvLabelId = 1424,
        FlowConvId = 1425,
        FlowConvUnitId = 1426,
    };
    static constexpr int TemplateWidth = 215;
    static constexpr int TemplateHeight = 86;
    static constexpr double DefaultPulseValue = 10.0;
    // A stored analogue type that no list offers; the page turns it into Pressure.
    static constexpr int BrokenAnalogueType = 11;
    static constexpr int PressureType = 2;

    explicit CNormalPage(QWidget* parent = nullptr);

    // Fills every control from the channel's record, as the window's load of a
    // read (loadShownSetup) has decoded it, and decides what is shown and enabled. `partner` is the
    // page of the other channel of the first pair (channels 0 and 1), else null.
    // Takes records.dataMutex itself: call it without holding the lock.
    void Load(const PageRecords& records, int channel, CNormalPage* partner, const PageMode& mode);

    int channel() const { return m_channel; }
    const PageRecords& records() const { return m_records; }

signals:
    // A value of the record changed through this page.
    void changed();
    // The location "ZNLTT" put the logger back to its defaults and asks the
    // window to send them.
    void sendCommandRequested();

public:
    // The template's size: the sheet and the window make room for it.
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSizeHint() const override { return minimumSize(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeControls();
    void showAll(bool shown);
    void bindIdentity(const std::string& id, const std::string& location);
    void chooseRows(int firmware, int alarmBits);
    void fillPulseRow();
    void fillAnalogueRow();
    void fillFlowConversion();
    void layOutRanges(int sensorKind, int firmware);
    void applyLocks();
    void showAlarmPicture(QPushButton* button, bool on);

    bool storeIdentity(const std::string& text);
    bool storeLocation(const std::string& text);
    void onRegisterLeft();
    void onPulseValueLeft();
    void onPulseTypeChosen(int index);
    void onPulseTypeLeft();
    void onAnalogueTypeChosen(int index);
    void onRangeLeft(QLineEdit* edit);
    void onFlowConversionLeft();
    void openAlarm(AlarmInput input);
    void openDisplayOptions();
    // The partner's side of the quadrature coupling: its fourth pulse entry.
    void takeQuadratureFromPartner();

    PageRecords m_records;
    int m_channel = 0;
    CNormalPage* m_partner = nullptr;
    PageMode m_mode;
    std::vector<int> m_pulseChoices;
    std::vector<int> m_analogueChoices;
    int m_pulseIndex = 0;
    // The identity and location at load with their change flags: typing back to
    // the loaded text (or Esc) must not send it again.
    std::string m_loadedId;
    int m_loadedIdChanged = 0;
    std::string m_loadedLocation;
    int m_loadedLocationChanged = 0;
    int m_firmwareMajor = 0;
    bool m_pulseRow = false;
    bool m_analogueRow = false;

    QLabel* m_idLabel = nullptr;
    ValidatedEdit* m_id = nullptr;
    QLabel* m_registerLabel = nullptr;
    NumberEdit* m_register = nullptr;
    QLabel* m_locationLabel = nullptr;
    ValidatedEdit* m_location = nullptr;
    QPushButton* m_display = nullptr;
    QLabel* m_pulseLabel = nullptr;
    QComboBox* m_pulseType = nullptr;
    NumberEdit* m_pulseValue = nullptr;
    QLabel* m_pulseUnit = nullptr;
    QPushButton* m_pulseAlarm = nullptr;
    QLabel* m_analogueLabel = nullptr;
    QComboBox* m_analogueType = nullptr;
    QLineEdit* m_rangeLow = nullptr;
    QLabel* m_rangeDash = nullptr;
    QLineEdit* m_rangeHigh = nullptr;
    QLabel* m_rangeUnit = nullptr;
    QPushButton* m_analogueAlarm = nullptr;
    QLabel* m_flowLabel = nullptr;
    QLineEdit* m_flow = nullptr;
    QLabel* m_flowUnit = nullptr;
    QLineEdit* m_offsetLow = nullptr;
    QLabel* m_offsetDash = nullptr;
    QLineEdit* m_offsetHigh = nullptr;
    QLabel* m_offsetUnit = nullptr;
    QFrame* m_pulseFrame = nullptr;
    QFrame* m_analogueFrame = nullptr;
};
