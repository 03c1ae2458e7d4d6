#pragma once

class CPropertySheet1;
class HourUpDown;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class StatusPanel;

// The controls of the main window (dialog 102) as its template lays them out:
// the property sheet with the side dialog under it, and at the right the
// logo, the buttons, the firmware, the logger clock and the comms status.
struct MainWindowControls {
    // Control ids of the window; a control's help text has the same id.
    enum ControlId : int {
        LogoId = 1901,
        RefreshId = 1902,
        SendCommandId = 1903,
        FirmwareId = 1904,
        SyncClockId = 1905,
        StatusPictureId = 1906,
        LoggerDateId = 1907,
        CommsGroupId = 1908,
        HourUpDownId = 1909,
        LoggerTimeId = 1910,
        SaveSetupId = 1911,
        LoadSetupId = 1912,
        ReviewChangesId = 1913,
        HistoryId = 1914,
    };

    // Builds the controls into `window`, sized from its template, with their
    // captions from the string table. Nothing is connected yet.
    explicit MainWindowControls(QDialog& window);

    CPropertySheet1* sheet = nullptr;
    QWidget* side = nullptr;         // holds the logging page or the profile panel
    QWidget* emptyDialog = nullptr;  // dialog 139
    QMenu* windowMenu = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* sendCommand = nullptr;
    QPushButton* reviewChanges = nullptr;
    QPushButton* saveSetup = nullptr;
    QPushButton* loadSetup = nullptr;
    QPushButton* history = nullptr;
    QLabel* intendedStatus = nullptr;  // the shown logger against its intended setup
    QLabel* firmware = nullptr;
    QGroupBox* clockGroup = nullptr;
    QPushButton* syncClock = nullptr;
    QLineEdit* loggerDate = nullptr;
    QLineEdit* loggerTime = nullptr;
    HourUpDown* hourUpDown = nullptr;
    QGroupBox* commsGroup = nullptr;
    QLabel* statusPicture = nullptr;
    StatusPanel* status = nullptr;

private:
    QWidget* buildRightColumn(QWidget& window);
    void buildClockGroup(QWidget& column);
    void buildCommsGroup(QWidget& column);
    void loadCaptions(QDialog& window);
};
