#pragma once

#include "debug_log.h"
#include "traffic_log.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>

class QListView;
class QMenu;
class QPushButton;
class DebugLineModel;

// The debug window (dialog 126): the link's traffic, newest line at the top,
// each line in the colour of its kind. Lines may be added from any thread; the
// list is redrawn on the user-interface thread. With LOGGERCONFIG_TRACE set in
// the environment every line also goes to standard error.
class DebugWindow : public QDialog, public TrafficLog {
    Q_OBJECT
public:
    static constexpr const char* TraceVariable = "LOGGERCONFIG_TRACE";

    // `settingsFile` remembers the path of the last Save As.
    explicit DebugWindow(QWidget* owner, const QString& settingsFile = QStringLiteral("setup.obj"));
    ~DebugWindow() override;

    void addLine(const std::string& text, LineKind kind) override;

    // Shows the window with its top-left corner at the owner's top-right
    // corner (moved onto the screen where that would leave it), keeping its
    // size, without taking the focus.
    void showBeside(const QWidget* owner);

    bool save();
    // Writes the lines to the path, which becomes the save path and is
    // recorded with the time in the settings file.
    bool saveAs(const QString& path);
    QString savePath() const;

    // Names the serial device in the title, so the traffic shown is known to
    // be that port's; an empty name leaves the plain title.
    void setPortName(const QString& device);

    QStringList lines() const;
    QColor lineColour(int row) const;
    bool paused() const;
    void clear();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void refreshLines();

private:
    void chooseAndSaveAs();
    // Save and Save As: the window menu, from its menu button or a right click.
    void fillWindowMenu(QMenu& menu);
    void scheduleRefresh();

    DebugLog log_;
    DebugLineModel* model_;
    QListView* list_;
    QPushButton* clear_;
    QPushButton* pause_;
    const bool trace_;
    std::atomic<bool> refreshPending_{false};
};
