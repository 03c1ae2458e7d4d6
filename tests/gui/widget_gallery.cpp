// Renders each editing widget and chart with realistic data to PNG files so a
// person can check their look. Usage: widget_gallery [output folder]
// (default build/screenshots). Runs offscreen unless a platform is chosen.

#include "chart_wnd.h"
#include "dialog_units.h"
#include "editable_list.h"
#include "ex_time_edit.h"
#include "line_chart.h"
#include "small_time_edit.h"
#include "time_edit.h"
#include "title_tip.h"
#include "screen_look.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <cstdio>

namespace {

// Writes the picture to folder/name; the path goes to standard output when written and to standard
// error when not, and false then lets main end with status 1.
bool save(const QPixmap& picture, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// An unexposed window is only reported, so a picture is still grabbed and saved.
QPixmap shown(QWidget& widget) {
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        std::fprintf(stderr, "window not exposed\n");
    return widget.grab();
}

// The label's rectangle is given in the units of du and converted by du.rect; the label is a child
// of parent.
QLabel* labelAt(QWidget* parent, const DialogUnits& du, const QString& text, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(du.rect(place.x(), place.y(), place.width(), place.height()));
    return label;
}

// Three time edits on one page, each with a label at its left and a preset time: hh:mm, hh:mm:ss,
// and a short one. The page is local, so its child widgets go with it once the picture is taken.
QPixmap maskEdits() {
    QWidget page;
    const DialogUnits du(page.font());
    page.resize(du.toPixelsX(170), du.toPixelsY(62));
    labelAt(&page, du, QStringLiteral("Call in time (hh:mm)"), QRect(7, 5, 78, 10));
    auto* time = new CTimeEdit(&page);
    time->setGeometry(du.rect(90, 4, 30, 12));
    time->SetTime(QStringLiteral("07:30"));
    labelAt(&page, du, QStringLiteral("Duration (hh:mm:ss)"), QRect(7, 23, 80, 10));
    auto* duration = new CExTimeEdit(&page);
    duration->setGeometry(du.rect(90, 22, 34, 12));
    duration->SetTime(QStringLiteral("00:15:00"));
    labelAt(&page, du, QStringLiteral("Flow Av"), QRect(7, 41, 80, 10));
    auto* flowAverage = new CSmallTimeEdit(&page);
    flowAverage->setGeometry(du.rect(90, 40, 24, 12));
    flowAverage->SetTime(QStringLiteral("01:30"));
    return shown(page);
}

// A district meter's pressure limits: lower at night, one hour switched off.
void fillProfiles(ProfileChartModel::Values& high, ProfileChartModel::Values& low) {
    // Each limit follows a sine over the day: (hour - 6) * pi / 12 is -pi/2 at hour 0, 0 at hour 6
    // and pi/2 at hour 12, so high runs 38, 52, 66 and low 15, 24, 33 at those hours, rounded to
    // whole numbers.
    for (int hour = 0; hour < ProfileChartModel::HourCount; ++hour) {
        const double day = std::sin((hour - 6) * 3.14159 / 12.0);
        high[static_cast<std::size_t>(hour)] = static_cast<float>(std::round(52 + 14 * day));
        low[static_cast<std::size_t>(hour)] = static_cast<float>(std::round(24 + 9 * day));
    }
    // Set after the loop so the sine does not overwrite them: hour 3 is off in both profiles, hour
    // 17 in the low one only.
    high[3] = ProfileChartModel::OffValue;
    low[3] = ProfileChartModel::OffValue;
    low[17] = ProfileChartModel::OffValue;
}

// Kept in main so the frame and its charts outlive the first picture; chartWithTip grabs the high
// chart again afterwards.
struct AlarmCharts {
    QGroupBox frame;
    CChartWnd* high = nullptr;
    CChartWnd* low = nullptr;
};

void buildAlarmCharts(AlarmCharts& charts) {
    const DialogUnits du(charts.frame.font());
    charts.frame.resize(du.toPixelsX(218), du.toPixelsY(150));
    charts.high = new CChartWnd(&charts.frame);
    charts.low = new CChartWnd(&charts.frame);
    charts.high->setGeometry(du.rect(2, 5, 213, 69));
    charts.low->setGeometry(du.rect(2, 77, 213, 69));
    ProfileChartModel::Values high;
    ProfileChartModel::Values low;
    fillProfiles(high, low);
    // Each chart is initialised with the other as its first argument and the same numbers and
    // suffix; only role, colour index and values differ.
    charts.high->Init(charts.low, CChartWnd::HighRole, CChartWnd::HighColourIndex, 100.0f, 0.1f,
                      66.0f, QStringLiteral(" m"), high);
    charts.low->Init(charts.high, CChartWnd::LowRole, CChartWnd::LowColourIndex, 100.0f, 0.1f,
                     66.0f, QStringLiteral(" m"), low);
}

// The tip is a window of its own; it is painted over the chart's picture.
QPixmap chartWithTip(CChartWnd& chart, int bar) {
    // For bar 11 the pointer goes to x = 74 + 110 + 4 = 188, y = 40.
    QTest::mouseMove(&chart, QPoint(74 + 10 * bar + 4, 40));
    QPixmap picture = chart.grab();
    const ZTitleTip* tip = chart.titleTip();
    // With no tip or a hidden one the chart alone is returned; otherwise the tip's own grab is
    // drawn at its global position mapped into chart coordinates, and grab is not const, hence the
    // const_cast.
    if (tip != nullptr && tip->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(chart.mapFromGlobal(tip->pos()), const_cast<ZTitleTip*>(tip)->grab());
    }
    return picture;
}

QPixmap signalChart() {
    QWidget dialog;
    const DialogUnits du(dialog.font());
    dialog.resize(du.toPixelsX(150), du.toPixelsY(50));
    auto* chart = new LineChart(&dialog);
    chart->setGeometry(du.rect(5, 5, 140, 40));
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        std::fprintf(stderr, "window not exposed\n");
    chart->AddSeries(QColor(0, 255, 0), 32, 0);
    chart->AddSeries(QColor(255, 255, 0), 32, 0);
    chart->AddSeries(QColor(255, 0, 0), 32, 0);
    // Sample 7 gives 14 + 5 + 1 = 20; from sample 81 nine is taken off, and samples 60 to 65 put
    // NoReading on series 1, while series 2 stays at 8.
    for (int sample = 0; sample < 110; ++sample) {
        const bool lost = sample >= 60 && sample < 66;  // the modem gave no reading
        const int signal = 14 + static_cast<int>(6 * std::sin(sample / 7.0)) + (sample % 3) -
                           (sample > 80 ? 9 : 0);
        chart->SetValue(1, lost ? LineChartData::NoReading : signal);
        chart->SetValue(2, 8);
        chart->Step();
    }
    return dialog.grab();
}

// The list's rectangle is given in the units of du and converted by du.rect.
EditableList* profileList(QWidget* panel, const DialogUnits& du, QRect place, int rows,
                          const QStringList& headers) {
    auto* list = new EditableList(panel);
    list->setGeometry(du.rect(place.x(), place.y(), place.width(), place.height()));
    list->setColumnWidth(0, 77);
    list->setColumnWidth(1, 77);
    list->setHorizontalHeaderLabels(headers);
    list->setRowCount(rows);
    return list;
}

// The controller's profile panel: a time profile with a valve column, and the
// summer-time periods; one cell of each list is being edited.
QPixmap controllerLists(bool summerEdited, int editedColumn) {
    QWidget panel;
    const DialogUnits du(panel.font());
    panel.resize(du.toPixelsX(220), du.toPixelsY(102));
    EditableList* points = profileList(&panel, du, QRect(2, 1, 106, 99), 10,
                                       {QStringLiteral("Time (hh:mm)"), QStringLiteral("Pressure (m)")});
    const char* const times[] = {"00:00", "05:30", "07:00", "09:30", "16:00", "22:00"};
    const char* const valves[] = {"Low", "High", "High", "Vent", "High", "Low"};
    // Rows 0 to 5 take the six times and valve states; rows 6 to 9 show the empty time mask and an
    // empty valve cell.
    for (int row = 0; row < 10; ++row) {
        points->setCellText(row, 0, row < 6 ? QString::fromLatin1(times[row]) : QStringLiteral("  :  "));
        points->setCellText(row, 1, row < 6 ? QString::fromLatin1(valves[row]) : QString());
    }
    points->SetModes(ListCursor::TimeMode, ListCursor::ValveMode, 0);
    EditableList* summer = profileList(&panel, du, QRect(112, 47, 105, 53), 4,
                                       {QStringLiteral("From"), QStringLiteral("To")});
    summer->setCellText(0, 0, QStringLiteral("31/03/24"));
    summer->setCellText(0, 1, QStringLiteral("27/10/24"));
    // Only the first summer period is filled; rows 1 to 3 show the empty date mask in both
    // columns.
    for (int row = 1; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            summer->setCellText(row, column, QStringLiteral("   /   /"));
    summer->SetModes(ListCursor::DateMode, ListCursor::DateMode, 0);
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        std::fprintf(stderr, "window not exposed\n");
    // The editor opens after the panel is exposed and is grabbed at once. main asks for columns 0
    // and 1 of points and column 1 of summer, the time, valve and date columns by SetModes,
    // matching the three file names.
    if (summerEdited)
        summer->OpenEditor(editedColumn, 0);
    else
        points->OpenEditor(editedColumn, 3);
    return panel.grab();
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks the platform when QApplication is built, so the default must be set first; a
    // platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyScreenLook(app);
    const QString folderName = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
    QDir folder;
    if (!folder.mkpath(folderName)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folderName));
        return 1;
    }
    folder.setPath(folderName);

    // Each save runs before && ok is looked at, so every picture is still tried after one fails,
    // and any failure makes the exit status 1.
    bool ok = save(maskEdits(), folder, QStringLiteral("mask_edits.png"));
    AlarmCharts charts;
    buildAlarmCharts(charts);
    ok = save(shown(charts.frame), folder, QStringLiteral("alarm_charts.png")) && ok;
    ok = save(chartWithTip(*charts.high, 11), folder, QStringLiteral("chart_tip.png")) && ok;
    ok = save(signalChart(), folder, QStringLiteral("signal_chart.png")) && ok;
    ok = save(controllerLists(false, 0), folder, QStringLiteral("list_time_editor.png")) && ok;
    ok = save(controllerLists(false, 1), folder, QStringLiteral("list_valve_editor.png")) && ok;
    ok = save(controllerLists(true, 1), folder, QStringLiteral("list_date_picker.png")) && ok;
    return ok ? 0 : 1;
}
