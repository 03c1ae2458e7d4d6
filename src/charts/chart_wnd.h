#pragma once

#include "profile_chart_model.h"

#include <QPixmap>
#include <QWidget>

class ZTitleTip;

// The 24-hour alarm profile as vertical bars that the user edits with the
// mouse and the active tool. The alarm dialog couples a high and a low chart
// as partners and reads the values back with GetValue; the chart sends
// nothing to its owner.
class CChartWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int HighRole = 1;
    static constexpr int LowRole = 0;
    static constexpr int HighColourIndex = 6;  // red
    static constexpr int LowColourIndex = 1;   // blue

    explicit CChartWnd(QWidget* parent = nullptr);
    ~CChartWnd() override;

    bool Init(CChartWnd* partner, int role, int colourIndex, float fullScale, float resolution,
              float initialScale, const QString& unit, const ProfileChartModel::Values& values);
    float GetValue(int index) const { return m_model.GetValue(index); }
    void SetValue(int index, float value) { m_model.SetValue(index, value); }
    bool ScaleUp() { return m_model.ScaleUp(); }
    bool ScaleDown() { return m_model.ScaleDown(); }
    QString GetScaleText() const { return QString::fromStdString(m_model.GetScaleText()); }

    void setTool(ChartTool tool);
    ChartTool tool() const { return m_model.tool(); }

    // The dialog hides the tip when it moves or the pointer crosses it.
    void hideTitleTip();
    const ZTitleTip* titleTip() const { return m_tip; }

    // The bar whose tip is showing, shared by every chart; -1 for none.
    static int hotBar();

    const ProfileChartModel& model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintChart(QPainter& painter) const;
    void paintAxis(QPainter& painter) const;
    void paintBars(QPainter& painter) const;
    void followPointerWithTip(const QPoint& pos);
    void releaseHotBar() const;
    QRect tipBox() const;
    QString tipTextOf(int bar) const;

    ProfileChartModel m_model;
    ZTitleTip* m_tip = nullptr;
    bool m_tooltipsEnabled = false;
    QFont m_font;
    QPixmap m_buffer;
};
