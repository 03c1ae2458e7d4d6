/*
 * A widget that draws a ProfileChartModel as an axis, a grid and shaded bars, and passes mouse
 * presses and left drags to the model. The model's change handler schedules the repaints, and
 * painting goes through an off-screen pixmap. The hot bar and the chart that set it live in
 * file-level statics shared by every chart, so the partner charts show one tip between them; only
 * the chart that set the hot bar clears it. Init must run before any tip appears, since it sets up
 * the model, creates the tip and turns tooltips on.
 */
#include "chart_wnd.h"

#include "chart_cursors.h"
#include "string_ids.h"
#include "string_table.h"
#include "title_tip.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor Background(255, 255, 212);
const QColor GridColour(0, 128, 0);
constexpr int FontPixelHeight = 14;
constexpr int LabelLeft = 2;
constexpr int LabelRight = 62;
constexpr int LabelHeight = 20;
constexpr int GridLeft = 66;
constexpr int TitleLeft = 4;
constexpr int TitleRight = 74;
constexpr int TitleTopFromBottom = 14;
constexpr int TitleBottomFromBottom = 4;
constexpr int OutlineWidth = 2;

// -1 means no bar's tip is showing, in any chart.
int sharedHotBar = -1;
const CChartWnd* sharedHotChart = nullptr;  // the chart that made the hot bar

QColor toQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace

CChartWnd::CChartWnd(QWidget* parent) : QWidget(parent) {
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPixelSize(FontPixelHeight);
    m_font.setWeight(QFont::Light);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(toolCursor(ChartTool::D));
    // The handler captures this, and the model is a member, so the handler cannot outlive the
    // widget it updates.
    m_model.setChangedHandler([this] { update(); });
}

// Releasing here keeps sharedHotChart from pointing at a chart that no longer exists.
CChartWnd::~CChartWnd() { releaseHotBar(); }

bool CChartWnd::Init(CChartWnd* partner, int role, int colourIndex, float fullScale,
                     float resolution, float initialScale, const QString& unit,
                     const ProfileChartModel::Values& values) {
    // Any role other than HighRole gives a low chart.
    const ChartRole chartRole = role == HighRole ? ChartRole::High : ChartRole::Low;
    // If the model refuses the setup, tooltips stay off and no tip is created.
    if (!m_model.Init(partner != nullptr ? &partner->m_model : nullptr, chartRole, colourIndex,
                      fullScale, resolution, initialScale, unit.toStdString(), values))
        return false;
    m_tooltipsEnabled = true;
    // Init may run again, and the tip is created only on the first call.
    if (m_tip == nullptr)
        m_tip = new ZTitleTip(this);
    // The model needs the client size for its geometry before the first paint.
    m_model.setClientSize(width(), height());
    update();
    return true;
}

void CChartWnd::setTool(ChartTool tool) {
    m_model.setTool(tool);
    setCursor(toolCursor(tool));
}

int CChartWnd::hotBar() { return sharedHotBar; }

void CChartWnd::hideTitleTip() {
    if (m_tip != nullptr)
        m_tip->Hide();
    releaseHotBar();
}

// A chart clears the shared hot bar only if it set it, so a partner that hides its own tip leaves
// the other chart's hot bar in place.
void CChartWnd::releaseHotBar() const {
    if (sharedHotChart != this)
        return;
    sharedHotBar = -1;
    sharedHotChart = nullptr;
}

void CChartWnd::resizeEvent(QResizeEvent* event) {
    m_model.setClientSize(width(), height());
    QWidget::resizeEvent(event);
}

// Drawn off-screen first so the continuous redraws while dragging do not flicker.
void CChartWnd::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The buffer is remade when the widget's size or its pixel ratio changes. At 200×100 and ratio
    // 2, the pixmap is 400×200 with ratio 2, so painting stays in widget coordinates.
    if (m_buffer.size() != size() * ratio) {
        m_buffer = QPixmap(size() * ratio);
        m_buffer.setDevicePixelRatio(ratio);
    }
    {
        QPainter offscreen(&m_buffer);
        paintChart(offscreen);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_buffer);
}

void CChartWnd::paintChart(QPainter& painter) const {
    painter.fillRect(rect(), Background);
    painter.setFont(m_font);
    paintAxis(painter);
    if (!m_model.bars().empty())
        paintBars(painter);
    painter.setPen(Qt::black);
    const QRect titleBox(QPoint(TitleLeft, height() - TitleTopFromBottom),
                         QPoint(TitleRight - 1, height() - TitleBottomFromBottom - 1));
    // At the left of its box: centred, it would touch the "0" of the axis just above.
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(strings::loadString(strings::ChartAxisTitle)));
}

void CChartWnd::paintAxis(QPainter& painter) const {
    // This draws GridIntervals + 1 lines, from 0 up to the full scale. With a scale of 100 and
    // five intervals, the labels read 0, 20, 40, 60, 80 and 100; "%g" drops any trailing zeros.
    for (int k = 0; k <= ProfileChartModel::GridIntervals; ++k) {
        const double y = m_model.gridY(k);
        const double value = m_model.scale() / ProfileChartModel::GridIntervals * k;
        painter.setPen(Qt::black);
        const QRectF labelBox(LabelLeft, y - LabelHeight / 2.0, LabelRight - LabelLeft, LabelHeight);
        painter.drawText(labelBox, Qt::AlignRight | Qt::AlignVCenter,
                         QString::asprintf("%g", value));
        painter.setPen(QPen(GridColour, 1, Qt::SolidLine));
        painter.drawLine(QPointF(GridLeft, y), QPointF(width(), y));
    }
}

// Each bar is shaded from white at its edges to its colour in the middle and
// outlined in its colour; OFF bars leave their column empty.
void CChartWnd::paintBars(QPainter& painter) const {
    const int baseline = m_model.baseline();
    const QRect band(0, height() - ProfileChartModel::BottomBand, width(),
                     ProfileChartModel::BottomBand);
    for (int i = 0; i < static_cast<int>(m_model.bars().size()); ++i) {
        const ChartBar& bar = m_model.bars()[static_cast<std::size_t>(i)];
        // OFF bars skip their label too, so the bottom band stays empty under them.
        if (bar.value == ProfileChartModel::OffValue)
            continue;
        const int left = m_model.barLeft(i);
        const int right = m_model.barRight(i);
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, band.top(), right - left, band.height()), Qt::AlignCenter,
                         QString::fromStdString(bar.label));

        const QColor colour = toQColor(bar.colour);
        // The box rises from the baseline by the bar's height.
        const QRectF box(left, baseline - m_model.barHeight(i), right - left,
                         m_model.barHeight(i));
        QLinearGradient shade(box.left(), 0, box.right(), 0);
        shade.setColorAt(0.0, Qt::white);
        shade.setColorAt(0.5, colour);
        shade.setColorAt(1.0, Qt::white);
        painter.fillRect(box, shade);
        painter.setPen(QPen(colour, OutlineWidth));
        // The pen is centred on the path, so an inset of half its width keeps the whole outline
        // inside the shaded box.
        const qreal inset = OutlineWidth / 2.0;
        painter.drawRect(box.adjusted(inset, inset, -inset, -inset));
    }
}

void CChartWnd::mousePressEvent(QMouseEvent* event) {
    // Every press hides the tip first, whichever button it is.
    hideTitleTip();
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        m_model.press(pos.x(), pos.y());
    }
}

void CChartWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The test requires the left button alone: a drag with two buttons held does not edit the
    // bars.
    if (event->buttons() == Qt::LeftButton)
        m_model.dragTo(pos.x(), pos.y());
    followPointerWithTip(pos);
}

void CChartWnd::keyPressEvent(QKeyEvent* event) {
    hideTitleTip();
    QWidget::keyPressEvent(event);
}

void CChartWnd::leaveEvent(QEvent* event) {
    hideTitleTip();
    QWidget::leaveEvent(event);
}

void CChartWnd::hideEvent(QHideEvent* event) {
    hideTitleTip();
    QWidget::hideEvent(event);
}

void CChartWnd::followPointerWithTip(const QPoint& pos) {
    if (!m_tooltipsEnabled || m_tip == nullptr)
        return;
    // With no hot bar in any chart, the bar under the pointer becomes hot for this chart. Its tip
    // is shown over the bottom band, in global coordinates.
    if (sharedHotBar < 0) {
        const int bar = m_model.barAt(pos.x());
        if (bar < 0)
            return;
        sharedHotBar = bar;
        sharedHotChart = this;
        const QRect box = tipBox();
        m_tip->Show(QRect(mapToGlobal(box.topLeft()), box.size()), tipTextOf(bar), m_font);
        return;
    }
    // Once a bar is hot, even one made hot by the partner chart, this chart's tip follows it while
    // the pointer stays in that bar's column or in the tip box. Leaving both hides the tip.
    const int hot = sharedHotBar;
    const bool inColumn = pos.x() >= m_model.barLeft(hot) && pos.x() < m_model.barRight(hot);
    if (inColumn || tipBox().contains(pos))
        m_tip->setTipText(tipTextOf(hot));
    else
        hideTitleTip();
}

QString CChartWnd::tipTextOf(int bar) const {
    return QString::fromStdString(m_model.tooltipText(bar));
}

QRect CChartWnd::tipBox() const {
    // The tip box starts where the bars begin and runs to the right edge, across the bottom
    // TitleTopFromBottom pixels.
    const int left = ProfileChartModel::LeftMargin + ProfileChartModel::BarInset;
    return QRect(QPoint(left, height() - TitleTopFromBottom), QPoint(width() - 1, height() - 1));
}
