/*
 * Builds the main window's widgets without connecting them. At the left are the property sheet
 * and, under it, the side area whose empty dialog starts hidden. At the right are the logo, the
 * menu button, the six buttons, the firmware and intended-status labels, the logger clock group
 * and the comms status group. Sizes come from dialog-unit template sizes converted with the
 * window's font. Captions are loaded only once every control exists, and the window is resized
 * last.
 */
#include "main_window_controls.h"

#include "control_page.h"
#include "dialog_units.h"
#include "help_tip.h"
#include "hour_up_down.h"
#include "menu_button.h"
#include "normal_page.h"
#include "property_sheet1.h"
#include "status_animation.h"
#include "status_panel.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Size of the window's template in dialog units.
constexpr int TemplateWidth = 297;
constexpr int TemplateHeight = 218;
// The sheet holds the widest page template with room for its frame; the side
// dialogs bring their own template sizes.
constexpr int SheetWidth = std::max(CNormalPage::TemplateWidth, CControlPage::TemplateWidth) + 6;
// The tallest page with the tabs and the sheet's frame.
constexpr int SheetHeight = std::max(CNormalPage::TemplateHeight, CControlPage::TemplateHeight) + 18;

// Every button passes through here, so all of them get an object name, a help-tip control id and
// no auto-default.
QPushButton* makeButton(QWidget* parent, const char* name, int controlId) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Enter typed in an edit of a page must never press a button of the window.
    button->setAutoDefault(false);
    helpTip::setControlId(button, controlId);
    return button;
}

}  // namespace

MainWindowControls::MainWindowControls(QDialog& window) {
    auto* layout = new QHBoxLayout(&window);
    auto* pagesColumn = new QVBoxLayout;
    sheet = new CPropertySheet1(&window);
    const DialogUnits units(window.font());
    // The minimum is converted from dialog units with the window font, so the sheet grows with a
    // larger font.
    sheet->setMinimumSize(units.toPixelsX(SheetWidth), units.toPixelsY(SheetHeight));
    // The pages take the height the window gains, so the logging page below
    // them ends level with the right column and no empty area is left under it.
    pagesColumn->addWidget(sheet, 1);

    side = new QWidget(&window);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // The empty dialog is created hidden. The logging page and profile panel are later inserted
    // above it at index 0, and showSideDialogFor keeps it hidden.
    emptyDialog = new QWidget(side);
    emptyDialog->setObjectName(QStringLiteral("emptyDialog"));
    sideLayout->addWidget(emptyDialog);
    emptyDialog->hide();
    pagesColumn->addWidget(side);
    // Stretch factor 1 gives the pages column the extra width, while the right column keeps its
    // size hint.
    layout->addLayout(pagesColumn, 1);

    layout->addWidget(buildRightColumn(window));
    loadCaptions(window);
    // The template size is a floor, raised to the layout's size hint in each direction. For
    // example, a template of 600x400 pixels with a hint of 650x380 gives 650x400.
    window.resize(QSize(units.toPixelsX(TemplateWidth), units.toPixelsY(TemplateHeight)).expandedTo(window.sizeHint()));
}

QWidget* MainWindowControls::buildRightColumn(QWidget& window) {
    auto* column = new QWidget(&window);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/window/logo.png")));
    logo->setAlignment(Qt::AlignCenter);
    helpTip::setControlId(logo, LogoId);
    auto* top = new QHBoxLayout;
    top->addWidget(logo, 1);
    top->addWidget(makeMenuButton(column, windowMenu), 0, Qt::AlignTop);
    layout->addLayout(top);

    refresh = makeButton(column, "refreshButton", RefreshId);
    sendCommand = makeButton(column, "sendCommandButton", SendCommandId);
    layout->addWidget(refresh);
    layout->addWidget(sendCommand);
    reviewChanges = makeButton(column, "reviewChangesButton", ReviewChangesId);
    saveSetup = makeButton(column, "saveSetupButton", SaveSetupId);
    loadSetup = makeButton(column, "loadSetupButton", LoadSetupId);
    history = makeButton(column, "historyButton", HistoryId);
    // These four buttons start disabled. Refresh and Send Command keep their default enabled state
    // here.
    for (auto* button : {reviewChanges, saveSetup, loadSetup, history}) {
        button->setEnabled(false);
        layout->addWidget(button);
    }

    firmware = new QLabel(column);
    firmware->setObjectName(QStringLiteral("firmwareLabel"));
    helpTip::setControlId(firmware, FirmwareId);
    layout->addWidget(firmware);
    intendedStatus = new QLabel(column);
    intendedStatus->setObjectName(QStringLiteral("intendedStatus"));
    // Word wrap lets a long status line grow downwards instead of widening the right column.
    intendedStatus->setWordWrap(true);
    layout->addWidget(intendedStatus);

    buildClockGroup(*column);
    buildCommsGroup(*column);
    // The stretch after the groups keeps the controls packed at the top when the window grows
    // taller.
    layout->addStretch(1);
    return column;
}

void MainWindowControls::buildClockGroup(QWidget& column) {
    clockGroup = new QGroupBox(&column);
    clockGroup->setObjectName(QStringLiteral("loggerTimeGroup"));
    auto* clockLayout = new QVBoxLayout(clockGroup);
    syncClock = makeButton(clockGroup, "syncClockButton", SyncClockId);
    // Checkable, so the sync request stays ticked until it is cleared. A ticked sync counts as an
    // unsent change for the window.
    syncClock->setCheckable(true);
    clockLayout->addWidget(syncClock);
    auto* clockRow = new QHBoxLayout;
    auto* clockFields = new QVBoxLayout;
    loggerDate = new QLineEdit(clockGroup);
    loggerDate->setObjectName(QStringLiteral("loggerDate"));
    loggerTime = new QLineEdit(clockGroup);
    loggerTime->setObjectName(QStringLiteral("loggerTime"));
    for (auto* field : {loggerDate, loggerTime}) {
        // The date and time only show the logger's clock and cannot be typed into.
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignCenter);
        clockFields->addWidget(field);
    }
    helpTip::setControlId(loggerDate, LoggerDateId);
    helpTip::setControlId(loggerTime, LoggerTimeId);
    clockRow->addLayout(clockFields);
    hourUpDown = new HourUpDown(clockGroup);
    hourUpDown->setObjectName(QStringLiteral("hourUpDown"));
    helpTip::setControlId(hourUpDown, HourUpDownId);
    // The hour up-down starts hidden and takes no room until it is shown.
    hourUpDown->hide();
    clockRow->addWidget(hourUpDown);
    clockLayout->addLayout(clockRow);
    // column.layout() is the vertical layout created at the top of buildRightColumn, so this call
    // must come after that layout exists. The group lands after the intended-status label and
    // before the stretch.
    column.layout()->addWidget(clockGroup);
}

void MainWindowControls::buildCommsGroup(QWidget& column) {
    commsGroup = new QGroupBox(&column);
    commsGroup->setObjectName(QStringLiteral("commsGroup"));
    helpTip::setControlId(commsGroup, CommsGroupId);
    auto* commsLayout = new QVBoxLayout(commsGroup);
    statusPicture = new QLabel(commsGroup);
    statusPicture->setObjectName(QStringLiteral("statusPicture"));
    statusPicture->setAlignment(Qt::AlignCenter);
    // The still picture is shown until the status animation changes it.
    statusPicture->setPixmap(status_picture::pixmap(status_picture::Still));
    helpTip::setControlId(statusPicture, StatusPictureId);
    status = new StatusPanel(commsGroup);
    commsLayout->addWidget(statusPicture);
    commsLayout->addWidget(status);
    column.layout()->addWidget(commsGroup);
}

// Dereferences every control, so this must run after all the build steps. The title and texts come
// from the string table, not from object names.
void MainWindowControls::loadCaptions(QDialog& window) {
    window.setWindowTitle(loadText(strings::MainCaption));
    refresh->setText(loadText(strings::RefreshButton));
    sendCommand->setText(loadText(strings::SendCommandButton));
    reviewChanges->setText(loadText(strings::ReviewChangesButton));
    saveSetup->setText(loadText(strings::SaveSetupButton));
    loadSetup->setText(loadText(strings::LoadSetupButton));
    history->setText(loadText(strings::HistoryButton));
    syncClock->setText(loadText(strings::SyncClockButton));
    firmware->setText(loadText(strings::FirmwareLabel));
    clockGroup->setTitle(loadText(strings::LoggerTimeGroup));
    commsGroup->setTitle(loadText(strings::CommsGroup));
}
