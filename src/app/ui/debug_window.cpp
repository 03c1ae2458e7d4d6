#include "debug_window.h"

#include "colour_ref.h"
#include "menu_button.h"
#include "string_ids.h"
#include "ui_text.h"

#include <QAbstractListModel>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

// Beside the owner's right edge when it fits on the owner's screen, otherwise
// against the screen's right edge (over the owner), never off the screen.
QPoint besideOnScreen(const QRect& ownerFrame, const QSize& size, const QScreen* screen) {
    QPoint at(ownerFrame.right() + 1, ownerFrame.top());
    if (screen == nullptr) return at;
    const QRect area = screen->availableGeometry();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return at;
}

// "Text Files (*.txt)|*.txt" written the way this toolkit's file dialog reads filters.
QString fileDialogFilter() { return loadText(strings::DebugSaveFilter).section(QLatin1Char('|'), 0, 0); }

// Each item: the window background, the highlight when selected, the text in
// the colour of its kind on a transparent background, and the focus frame.
class DebugLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QPen focus(option.palette.color(QPalette::Text), 1, Qt::DotLine);
            painter->setPen(focus);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

}  // namespace

// The lines as the list shows them: a copy taken on the user-interface thread.
class DebugLineModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(std::vector<DebugLine> lines) {
        beginResetModel();
        lines_ = std::move(lines);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(lines_.size())) return {};
        const DebugLine& line = lines_[std::size_t(index.row())];
        if (role == Qt::DisplayRole) return QString::fromStdString(line.text);
        if (role == Qt::ForegroundRole) return fromColourRef(debugLineColour(line.kind));
        return {};
    }

private:
    std::vector<DebugLine> lines_;
};

DebugWindow::DebugWindow(QWidget* owner, const QString& settingsFile)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      log_(settingsFile.toStdString()), model_(new DebugLineModel(this)), list_(new QListView(this)),
      clear_(new QPushButton(this)), pause_(new QPushButton(this)), trace_(std::getenv(TraceVariable) != nullptr) {
    setObjectName(QStringLiteral("debugWindow"));
    setModal(false);
    setWindowTitle(loadText(strings::DebugWindowTitle));
    list_->setObjectName(QStringLiteral("debugLines"));
    list_->setModel(model_);
    list_->setItemDelegate(new DebugLineDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setUniformItemSizes(true);
    // The line colours are chosen for a white ground: keep it under a dark palette too.
    QPalette linesPalette = list_->palette();
    linesPalette.setColor(QPalette::Base, Qt::white);
    linesPalette.setColor(QPalette::Text, Qt::black);
    list_->setPalette(linesPalette);
    clear_->setObjectName(QStringLiteral("debugClear"));
    clear_->setText(loadText(strings::DebugClearButton));
    pause_->setObjectName(QStringLiteral("debugPause"));
    pause_->setText(loadText(strings::DebugPauseButton));
    pause_->setCheckable(true);
    connect(clear_, &QPushButton::clicked, this, &DebugWindow::clear);
    connect(pause_, &QPushButton::toggled, this, [this](bool down) { log_.setPaused(down); });
    log_.setOnChange([this] { scheduleRefresh(); });

    QMenu* windowMenu = nullptr;
    QToolButton* menuButton = makeMenuButton(this, windowMenu);
    fillWindowMenu(*windowMenu);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clear_);
    buttons->addWidget(pause_);
    buttons->addStretch(1);
    buttons->addWidget(menuButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    resize(440, 320);
}

DebugWindow::~DebugWindow() { log_.setOnChange(nullptr); }

void DebugWindow::addLine(const std::string& text, LineKind kind) {
    if (trace_) std::fprintf(stderr, "%s\n", text.c_str());
    log_.addLine(text, static_cast<int>(kind));
}

// Called on whichever thread changed the log: one queued refresh at a time, so
// a burst of lines from the link thread costs one redraw.
void DebugWindow::scheduleRefresh() {
    if (refreshPending_.exchange(true)) return;
    QMetaObject::invokeMethod(this, "refreshLines", Qt::QueuedConnection);
}

void DebugWindow::refreshLines() {
    refreshPending_ = false;
    model_->setLines(log_.lines());
    const QSignalBlocker blocker(pause_);
    pause_->setChecked(log_.isPaused());
}

void DebugWindow::showBeside(const QWidget* owner) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QRect frame = owner->frameGeometry();
    move(besideOnScreen(frame, frameGeometry().size(), owner->screen()));
    show();
    // The frame's size is known once the window is shown.
    const QPoint fitted = besideOnScreen(frame, frameGeometry().size(), owner->screen());
    if (fitted != pos()) move(fitted);
}

bool DebugWindow::save() { return log_.save(); }

bool DebugWindow::saveAs(const QString& path) { return log_.saveAs(path.toStdString(), std::time(nullptr)).written; }

QString DebugWindow::savePath() const { return QString::fromStdString(log_.savePath()); }

void DebugWindow::setPortName(const QString& device) {
    const QString title = loadText(strings::DebugWindowTitle);
    setWindowTitle(device.isEmpty() ? title : title + QStringLiteral(" - ") + device);
}

QStringList DebugWindow::lines() const {
    QStringList texts;
    for (int row = 0; row < model_->rowCount(); ++row) texts << model_->index(row).data().toString();
    return texts;
}

QColor DebugWindow::lineColour(int row) const { return model_->index(row).data(Qt::ForegroundRole).value<QColor>(); }

bool DebugWindow::paused() const { return pause_->isChecked(); }

void DebugWindow::clear() { log_.clear(); }

void DebugWindow::chooseAndSaveAs() {
    const QString path = QFileDialog::getSaveFileName(this, QString(), QString(), fileDialogFilter());
    if (!path.isEmpty()) saveAs(path);
}

void DebugWindow::fillWindowMenu(QMenu& menu) {
    menu.addAction(loadText(strings::DebugSaveMenuItem), this, [this] { save(); });
    menu.addAction(loadText(strings::DebugSaveAsMenuItem), this, [this] { chooseAndSaveAs(); });
}

void DebugWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The system menu items of the window, offered where this platform has no
    // system menu of the application's own.
    QMenu menu(this);
    fillWindowMenu(menu);
    menu.exec(event->globalPos());
}
