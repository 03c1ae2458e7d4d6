#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QRadioButton;

// "Display Options": what the logger's own display shows. Edits a copy of the
// channel's display option flags; the page stores them after OK.
class DisplayOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum ControlId : int {
        TwelveDigitsId = 1350,
        EightDigitsId = 1351,
        SixDigitsId = 1352,
        TimeId = 1353,
        LogValuesId = 1354,
        RegisterOrMilliampId = 1355,
    };
    // Flag bits and register-digit field values.
    static constexpr std::uint8_t TimeFlag = 0x01;
    static constexpr std::uint8_t LogValuesFlag = 0x20;
    static constexpr std::uint8_t MilliampFlag = 0x10;
    static constexpr std::uint8_t DigitsField = 0x0E;
    static constexpr std::uint8_t SixDigits = 2;
    static constexpr std::uint8_t EightDigits = 12;
    static constexpr std::uint8_t TwelveDigits = 14;

    // An analogue logger shows "Pressure" and, with sensor kind 0, "mA Value";
    // a pulse logger shows "Flow", "Register" and the digit choice.
    DisplayOptionsDialog(std::uint8_t flags, bool analogueLogger, int sensorKind, bool locked,
                       QWidget* parent = nullptr);

    std::uint8_t flags() const;

private:
    void onRegisterClicked(bool ticked);

    bool m_analogue;
    QCheckBox* m_time = nullptr;
    QCheckBox* m_logValues = nullptr;
    QCheckBox* m_registerOrMilliamp = nullptr;
    QRadioButton* m_six = nullptr;
    QRadioButton* m_eight = nullptr;
    QRadioButton* m_twelve = nullptr;
};
